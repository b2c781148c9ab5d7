/*
 * Turns a browser key name into a program key by trying the special keys, then F-numbers, then a
 * table of exact names; whatever matches nothing comes back as Kind::None.
 */
#include "platform/frontend/web/web_key_map.h"

#include "platform/input/keyboard.h"

namespace dxv {

namespace {

struct Binding {
    std::string_view key;
    // Only the address is taken here and the string is read at lookup, so the table does not need
    // the key strings constructed before it.
    const std::string* code;
};

const Binding kBindings[] = {
    {"Enter", &keys::kReturn},   {"Escape", &keys::kEscape},    {"Backspace", &keys::kBackspace},
    {"Tab", &keys::kTab},        {"ArrowUp", &keys::kUp},       {"ArrowDown", &keys::kDown},
    {"ArrowLeft", &keys::kLeft}, {"ArrowRight", &keys::kRight}, {"Home", &keys::kHome},
    {"End", &keys::kEnd},        {"PageUp", &keys::kPageUp},    {"PageDown", &keys::kPageDown},
    {"Insert", &keys::kInsert},  {"Delete", &keys::kDelete},
};

} // namespace

WebKey MapWebKey(std::string_view key, bool shift) {
    using Kind = WebKey::Kind;
    // Tested before the F-number branch, which would turn Shift+F1 into plain F1 and F11 into
    // nothing.
    if (key == "F11" || key == "Help" || (shift && key == "F1")) {
        return {Kind::Help, {}};
    }
    if (key == "F12") {
        return {Kind::ToggleSpeech, {}};
    }
    // A lone "F" is a typed letter and fails the length test.
    if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F') {
        int number = 0;
        for (const char digit : key.substr(1)) {
            if (digit < '0' || digit > '9') {
                return {};
            }
            number = number * 10 + (digit - '0');
        }
        // "F10" gives 1, then 10; "F01" also reaches 1, so the leading zero is refused separately.
        if (number >= 1 && number <= 10 && key[1] != '0') {
            return {Kind::Key, keys::Function(number)};
        }
        return {};
    }
    for (const Binding& binding : kBindings) {
        if (binding.key == key) {
            return {Kind::Key, *binding.code};
        }
    }
    return {};
}

} // namespace dxv
