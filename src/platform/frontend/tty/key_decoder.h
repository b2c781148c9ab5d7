#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dxv {

// A mouse report of the terminal, in its own 1-based cells.
struct TerminalMouse {
    enum class Button { Left, Middle, Right, None };
    int column = 1;
    int row = 1;
    Button button = Button::None;
    bool press = false;   // a button went down (false: released, or the pointer moved)
    bool release = false; // a button went up (Button::None: whichever were down)
    bool motion = false;  // the pointer moved (with the button held, or none)
};

// One thing the user did at the terminal.
struct TerminalInput {
    enum class Kind {
        Key,       // `key` is a key code as the keyboard buffer holds it
        Help,      // the HELP key (F11, or a terminal's Help key)
        Interrupt, // Ctrl-C: the user breaks off the program
        Mouse,
    };
    Kind kind = Kind::Key;
    std::string key;
    TerminalMouse mouse;
};

// Turns the bytes a terminal sends into keys, as a person typed them:
// - cursor and editing keys from their escape sequences, in xterm's, VT220's and the Linux
//   console's forms (modifiers are ignored): arrows ESC [ A-D / ESC O A-D; Home ESC [ H,
//   ESC O H, ESC [ 1~, ESC [ 7~; End ESC [ F, ESC O F, ESC [ 4~, ESC [ 8~; Ins 2~; Del 3~;
//   PgUp 5~; PgDn 6~; F1-F4 ESC O P-S, ESC [ 11~-14~, ESC [ [ A-D;
//   F5 15~, ESC [ [ E; F6-F10 17~-21~; F11 23~ and Help 28~ are HELP; others are dropped;
// - RETURN from CR or LF (and keypad Enter, ESC O M), TAB (and back-tab, ESC [ Z), BS from
//   0x7F or 0x08; ESC alone once no sequence follows it in time (Flush);
// - Ctrl-C as the interrupt (see the frontend); other control bytes are dropped;
// - xterm mouse reports, SGR (ESC [ < b ; x ; y M/m) and the older ESC [ M b x y;
// - UTF-8 text, an input method's committed text included, one key per character in
//   Shift-JIS; a character CP932 lacks is dropped.
// Bytes that end in the middle of a sequence wait for the next Feed; Flush gives them up.
class KeyDecoder {
public:
    // Decodes what `bytes` completes; a sequence cut off at the end stays pending.
    std::vector<TerminalInput> Feed(std::string_view bytes);
    // Nothing more came in time: a pending ESC is the ESC key and what followed it is typed
    // as it stands; a cut-off UTF-8 character is dropped.
    std::vector<TerminalInput> Flush();
    bool Pending() const { return !pending_.empty(); }

private:
    void Decode(std::vector<TerminalInput>& out, bool flushing);

    std::string pending_;
    // Inside a sequence too long to be a key: its parameter bytes are dropped as they come.
    bool droppingOverlong_ = false;
};

} // namespace dxv
