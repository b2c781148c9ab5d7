#pragma once

// The page's side of the canvas frontend, in web_frontend.js (its comment holds the hooks'
// contract with the page).
extern "C" {
// 1 when the page holds the canvas; it is then taken: 640 x 400, scaled by CSS in whole steps.
int dxv_web_open();
// Sleeps until an input event or `milliseconds` have passed (0: only lets the page run).
void dxv_web_sleep(int milliseconds);
// Ends the current sleep (or the next one at once): input arrived.
void dxv_web_wake();
// Draws `rows` rows from `firstRow` of the 640 x 400 RGBA picture at `rgba` on the canvas.
void dxv_web_present(const unsigned char* rgba, int firstRow, int rows);
// Places the text field over the dots `x`, `y`, `width`, `height` of the picture, with the
// input method allowed (`frontEnd` 1) or kept off (0).
void dxv_web_place_field(int x, int y, int width, int height, int frontEnd);
// The next text from the field: 0 none, 1 committed text, 2 the text being composed, with
// the selection (`start`, `length`, in characters). The text goes to `buffer` as UTF-8.
int dxv_web_take_text(char* buffer, int size, int* start, int* length);
// Sound through WebAudio at `rate` samples a second: `fill(self, out, count)` gives the next
// samples whenever the output needs them. The output starts at the first key or click on
// the page and runs only while `running` (the mixer has something to play).
void dxv_web_audio_open(int rate, void (*fill)(void* self, float* out, int count), void* self);
void dxv_web_audio_run(int running);
// Shows the screen's text (UTF-8, a line a row) as the canvas's text alternative.
void dxv_web_screen_text(const char* utf8);
// What the page's speech switch asks since the last call: -1 nothing, 0 off, 1 on.
int dxv_web_take_speech_switch();
// Tells the page whether the speech is on.
void dxv_web_speech_switched(int on);
// Tells the page that the files changed on disk, and that the program ended.
void dxv_web_files_changed();
void dxv_web_program_ended(int status);
}
