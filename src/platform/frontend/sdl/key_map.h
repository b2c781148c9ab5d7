#pragma once

#include <SDL_keyboard.h>

#include <string>

namespace dxv {

// What a key pressed on the PC keyboard means to the program. Printable characters are not
// here: they arrive as text (through the input method when one is on).
struct KeyAction {
    enum class Kind { None, Key, Help, ToggleFullScreen, ToggleSpeech };
    Kind kind = Kind::None;
    std::string code; // the key code for Kind::Key, as the key read returns it
    bool operator==(const KeyAction&) const = default;
};

// The old machine's keys on a PC keyboard: RETURN (and the keypad's Enter), ESC, BS, TAB, the
// cursor keys, Home, End, Page Up/Down (ROLL DOWN/UP), Ins, Del, F1-F10; HELP on F11 and the
// Help key; the keypad's navigation keys while Num Lock is off. Alt+Enter toggles full screen,
// F12 the speech.
KeyAction MapKey(SDL_Keycode key, Uint16 modifiers);

} // namespace dxv
