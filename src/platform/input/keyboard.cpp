/*
 * Queues key codes from the frontend for the program to take in order, and latches HELP presses
 * apart from that queue until ServiceHelp finds the trap on and a handler set.
 */
#include "platform/input/keyboard.h"

namespace dxv {

std::string keys::Function(int number) {
    return std::string{'\0', static_cast<char>(58 + number)};
}

void Keyboard::Press(std::string_view code) {
    ++presses_;
    if (buffer_.size() < kCapacity && !code.empty()) {
        buffer_.emplace_back(code);
    }
}

void Keyboard::PressHelp() {
    ++presses_;
    // A held trap remembers the press too; several presses before the next service make one event.
    if (helpTrap_ != TrapState::Off) {
        helpPending_ = true;
    }
}

std::string Keyboard::Take() {
    if (buffer_.empty()) {
        return {};
    }
    std::string key = std::move(buffer_.front());
    buffer_.pop_front();
    return key;
}

void Keyboard::ServiceHelp() {
    if (!helpPending_ || helpTrap_ != TrapState::On || !helpHandler_) {
        return;
    }
    helpPending_ = false;
    // The handler runs with the trap held, so a HELP press inside it waits for its end.
    helpTrap_ = TrapState::Held;
    // The destructor runs even when the handler throws, and a trap the handler switched off stays
    // off.
    struct Restore {
        Keyboard& keyboard;
        ~Restore() {
            if (keyboard.helpTrap_ == TrapState::Held) {
                keyboard.helpTrap_ = TrapState::On;
            }
        }
    } restore{*this};
    helpHandler_();
}

} // namespace dxv
