#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace dxv {

// Key codes as the non-waiting key read returns them: one character, or two for the special
// keys (code 0 followed by the key's number).
namespace keys {
inline const std::string kReturn = "\r";
inline const std::string kEscape = "\x1b";
inline const std::string kBackspace = "\b";
inline const std::string kTab = "\t";
inline const std::string kUp{'\0', 72};
inline const std::string kDown{'\0', 80};
inline const std::string kLeft{'\0', 75};
inline const std::string kRight{'\0', 77};
inline const std::string kHome{'\0', 71};
inline const std::string kEnd{'\0', 79};
inline const std::string kPageUp{'\0', 73};
inline const std::string kPageDown{'\0', 81};
inline const std::string kInsert{'\0', 82};
inline const std::string kDelete{'\0', 83};
// F1-F10: code 0 followed by 59-68.
std::string Function(int number);
} // namespace keys

// How an event trap stands: off (events are dropped), on (the handler runs), held (events are
// remembered and the handler runs once the trap is switched on again).
enum class TrapState { Off, On, Held };

// The keyboard buffer, the HELP key trap and the state of the kana-kanji front end. Frontends
// press keys; the program takes them. A double-byte character typed through the front end is
// one key of two bytes.
class Keyboard {
public:
    static constexpr std::size_t kCapacity = 64;

    // Frontend side. A key pressed into a full buffer is dropped, as the old BIOS did.
    void Press(std::string_view code);
    void PressHelp();
    // How many keys have been pressed so far (the narrator's sign that the player moved on).
    std::uint64_t Presses() const { return presses_; }

    // Program side.
    bool HasKey() const { return !buffer_.empty(); }
    // The next key, or "" when none is waiting.
    std::string Take();
    void Discard() { buffer_.clear(); }

    // The HELP key trap: the handler runs at the next point where the machine services events.
    void SetHelpHandler(std::function<void()> handler) { helpHandler_ = std::move(handler); }
    void SetHelpTrap(TrapState state) { helpTrap_ = state; }
    TrapState HelpTrap() const { return helpTrap_; }
    // Runs a pending HELP event if the trap is on; the trap is held while the handler runs.
    void ServiceHelp();

    // The kana-kanji front end: on while the program wants Japanese input.
    void SetFrontEnd(bool on) { frontEnd_ = on; }
    bool FrontEnd() const { return frontEnd_; }

private:
    std::deque<std::string> buffer_;
    std::function<void()> helpHandler_;
    TrapState helpTrap_ = TrapState::Off;
    bool helpPending_ = false;
    std::uint64_t presses_ = 0;
    bool frontEnd_ = false;
};

} // namespace dxv
