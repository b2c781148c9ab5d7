// The PC keyboard's keys as the program's key codes.
#include <gtest/gtest.h>

#include "platform/frontend/sdl/key_map.h"
#include "platform/input/keyboard.h"

namespace dxv {
namespace {

using Kind = KeyAction::Kind;

// One row of the table. `name` ends up in the test's name, so googletest needs it to be unique in
// the table and made of letters, digits and underscores only. An `expected` of `{}` stands for a
// key that gives the program nothing.
struct KeyCase {
    const char* name;
    SDL_Keycode key;
    Uint16 modifiers;
    KeyAction expected;
};

// Takes a std::string because the function keys' codes start with a zero byte, which a plain C
// string would end at. F1 is the two bytes 0 and 59, and F5 is 0 and 59 + 4 = 63.
KeyAction Key(const std::string& code) {
    return {Kind::Key, code};
}

// Makes a test of each row, so one wrong key is reported by name and the other rows still run.
class KeyMapping : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyMapping, GivesTheProgramsCode) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(MapKey(c.key, c.modifiers), c.expected);
}

// The modifiers matter only in places: Alt turns either Enter into the full-screen switch and Num
// Lock silences the keypad's movement keys, while Shift on Tab, Caps Lock on Right and Num Lock on
// the keypad's Enter change nothing.
const KeyCase kCases[] = {
    {"Return", SDLK_RETURN, KMOD_NONE, Key(keys::kReturn)},
    {"KeypadEnter", SDLK_KP_ENTER, KMOD_NUM, Key(keys::kReturn)},
    {"Escape", SDLK_ESCAPE, KMOD_NONE, Key(keys::kEscape)},
    {"Backspace", SDLK_BACKSPACE, KMOD_NONE, Key(keys::kBackspace)},
    {"Tab", SDLK_TAB, KMOD_NONE, Key(keys::kTab)},
    {"ShiftTab", SDLK_TAB, KMOD_LSHIFT, Key(keys::kTab)},
    {"Up", SDLK_UP, KMOD_NONE, Key(keys::kUp)},
    {"Down", SDLK_DOWN, KMOD_NONE, Key(keys::kDown)},
    {"Left", SDLK_LEFT, KMOD_NONE, Key(keys::kLeft)},
    {"Right", SDLK_RIGHT, KMOD_CAPS, Key(keys::kRight)},
    {"Home", SDLK_HOME, KMOD_NONE, Key(keys::kHome)},
    {"End", SDLK_END, KMOD_NONE, Key(keys::kEnd)},
    {"PageUp", SDLK_PAGEUP, KMOD_NONE, Key(keys::kPageUp)},
    {"PageDown", SDLK_PAGEDOWN, KMOD_NONE, Key(keys::kPageDown)},
    {"Insert", SDLK_INSERT, KMOD_NONE, Key(keys::kInsert)},
    {"Delete", SDLK_DELETE, KMOD_NONE, Key(keys::kDelete)},
    {"F1", SDLK_F1, KMOD_NONE, Key(std::string{'\0', 59})},
    {"F5", SDLK_F5, KMOD_NONE, Key(std::string{'\0', 63})},
    {"F10", SDLK_F10, KMOD_NONE, Key(std::string{'\0', 68})},
    {"F11IsHelp", SDLK_F11, KMOD_NONE, {Kind::Help, {}}},
    {"HelpKey", SDLK_HELP, KMOD_NONE, {Kind::Help, {}}},
    {"F13IsNothing", SDLK_F13, KMOD_NONE, {}},
    {"AltReturnTogglesFullScreen", SDLK_RETURN, KMOD_LALT, {Kind::ToggleFullScreen, {}}},
    {"F12TogglesSpeech", SDLK_F12, KMOD_NONE, {Kind::ToggleSpeech, {}}},
    {"AltKeypadEnterToo", SDLK_KP_ENTER, KMOD_RALT, {Kind::ToggleFullScreen, {}}},
    // The keypad moves while Num Lock is off and types digits (as text) while it is on.
    {"Keypad8MovesUp", SDLK_KP_8, KMOD_NONE, Key(keys::kUp)},
    {"Keypad3IsPageDown", SDLK_KP_3, KMOD_NONE, Key(keys::kPageDown)},
    {"KeypadPeriodIsDelete", SDLK_KP_PERIOD, KMOD_NONE, Key(keys::kDelete)},
    {"Keypad8WithNumLockTypes", SDLK_KP_8, KMOD_NUM, {}},
    // Printable keys come as text, not as key presses.
    {"LetterIsText", SDLK_a, KMOD_NONE, {}},
    {"SpaceIsText", SDLK_SPACE, KMOD_NONE, {}},
    {"ShiftIsNothing", SDLK_LSHIFT, KMOD_LSHIFT, {}},
};

// The last argument names the tests after their rows; without it googletest would number them, and
// a failure would have to be counted out in the table.
INSTANTIATE_TEST_SUITE_P(Keys, KeyMapping, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<KeyCase>& testParam) {
                             return std::string(testParam.param.name);
                         });

} // namespace
} // namespace dxv
