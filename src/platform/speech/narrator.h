#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/keyboard.h"
#include "platform/speech/screen_reading.h"
#include "platform/speech/speech_sink.h"
#include "platform/text/text_plane.h"

namespace dxv {

// Turns what the player would see into short utterances, in reading order: at every input
// wait, the rows of the text plane that changed since they were last said; in between, what
// the program announces because only a colour, a sound or the list cursor shows it. They go
// to every sink (a transcript, the headless log) and to the voice, the desktop's speech
// service, while it is on. With no sink and no voice it does nothing at all.
class Narrator {
public:
    // Makes the voice's sink; nullptr with `error` set when there is no speech service.
    using VoiceStarter = std::function<std::unique_ptr<SpeechSink>(std::string& error)>;

    Narrator(const TextPlane& text, const Keyboard& keys) : text_(text), keys_(keys) {}

    void AddSink(std::unique_ptr<SpeechSink> sink);
    // How the voice is made; without one the voice cannot be switched on.
    void SetVoiceStarter(VoiceStarter start) { startVoice_ = std::move(start); }
    // Switches the voice on or off (a key in the window, or DXV_SPEECH=1 at start). Switched
    // on, it reads the whole screen at the next wait. When it cannot start, standard error
    // says why, once a run.
    void SwitchVoice(bool on);
    // The same from a key: the voice says that it goes off, or that it came on.
    void ToggleVoice();
    bool VoiceOn() const { return voiceOn_; }

    // The program's announcements (Shift-JIS), said at once.
    void Say(std::string_view text);
    // Says the rows that changed now, for a screen that shows only during a pause.
    void SayChangedRows();
    // The row under a cursor that only a colour shows: the rows that changed first, then it.
    void SayCursorRow(int row);
    // Rows first … last count as said as they stand (their changes are announced otherwise).
    void Heard(int first, int last);
    // A character typed into a line at `row`, or rubbed out of it: said alone (a blank as
    // 空白, a rubbed-out one after 削除); the line's row as it stands at the next wait is not
    // read again for it.
    void Typed(int row, std::string_view character, bool rubbedOut);
    // Whether the voice is still speaking what it was given.
    bool Speaking();

    // The machine calls this whenever the program waits for input.
    void OnInputWait();

private:
    bool Listening() const { return !sinks_.empty() || voiceOn_; }
    void Utter(const std::string& text);

    const TextPlane& text_;
    const Keyboard& keys_;
    ScreenReading reading_;
    std::vector<std::unique_ptr<SpeechSink>> sinks_;
    VoiceStarter startVoice_;
    std::unique_ptr<SpeechSink> voice_;
    bool voiceOn_ = false;
    bool voiceFailureTold_ = false;
    std::uint64_t revisionRead_ = ~std::uint64_t{0};
    std::uint64_t pressesAtLastUtterance_ = 0;
    int typedRow_ = 0; // the row of a line being typed, 0 for none
};

} // namespace dxv
