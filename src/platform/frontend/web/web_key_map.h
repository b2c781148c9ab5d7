#pragma once

#include <string>
#include <string_view>

namespace dxv {

// What a key the browser reports (its KeyboardEvent.key name) means to the program. Printable
// characters are not here: they arrive as text in the page's text field (through the input
// method when one is on).
struct WebKey {
    enum class Kind { None, Key, Help, ToggleSpeech };
    Kind kind = Kind::None;
    std::string code; // the key code for Kind::Key, as the key read returns it
    bool operator==(const WebKey&) const = default;
};

// The window's key map in the browser: RETURN, ESC, BS, TAB, the cursor keys, Home, End,
// Page Up/Down (ROLL DOWN/UP), Ins, Del, F1-F10; HELP on F11 and the Help key, and on
// Shift+F1 for a browser that keeps F11 for full screen; F12 switches the speech, as in the
// window. The browser names the keypad's navigation keys as these when Num Lock is off.
WebKey MapWebKey(std::string_view key, bool shift);

} // namespace dxv
