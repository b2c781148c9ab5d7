// The browser's key names as the program's key codes: the window's map, named as a page
// hears it.
#include <gtest/gtest.h>

#include "platform/frontend/web/web_key_map.h"
#include "platform/input/keyboard.h"

namespace dxv {
namespace {

using Kind = WebKey::Kind;

WebKey Key(const std::string& code) {
    return {Kind::Key, code};
}

TEST(WebKeyMap, GivesTheProgramsCode) {
    const struct {
        const char* key;
        bool shift;
        WebKey expected;
    } cases[] = {
        {"Enter", false, Key(keys::kReturn)},
        {"Escape", false, Key(keys::kEscape)},
        {"Backspace", false, Key(keys::kBackspace)},
        {"Tab", true, Key(keys::kTab)},
        {"ArrowUp", false, Key(keys::kUp)},
        {"ArrowRight", false, Key(keys::kRight)},
        {"PageUp", false, Key(keys::kPageUp)},
        {"Insert", false, Key(keys::kInsert)},
        {"Delete", false, Key(keys::kDelete)},
        {"F1", false, Key(keys::Function(1))},
        {"F5", false, Key(keys::Function(5))}, // the game's, not the browser's reload
        {"F10", false, Key(keys::Function(10))},
        {"F11", false, {Kind::Help, {}}},
        {"Help", false, {Kind::Help, {}}},
        {"F1", true, {Kind::Help, {}}},
        {"F12", false, {Kind::ToggleSpeech, {}}}, // the page's, not the browser's tools
        // Characters come as text; keys the old keyboard lacked are the browser's.
        {"a", false, {}},
        {" ", false, {}},
        {"F0", false, {}},
        {"F01", false, {}},
        {"Fx", false, {}},
        {"F", false, {}},
        {"Shift", true, {}},
        {"Process", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.shift ? " with Shift" : ""));
        EXPECT_EQ(MapWebKey(c.key, c.shift), c.expected);
    }
}

} // namespace
} // namespace dxv
