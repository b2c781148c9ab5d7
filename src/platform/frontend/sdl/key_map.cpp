/*
 * Turns an SDL key press and its modifiers into the action it stands for. MapKey tries the
 * full-screen, speech and Help keys first, then F1 to F10, then the fixed table, and last the
 * keypad table; the first match wins.
 */
#include "platform/frontend/sdl/key_map.h"

#include "platform/input/keyboard.h"

namespace dxv {

namespace {

struct Binding {
    SDL_Keycode key;
    // A pointer, so building the tables takes only addresses and does not depend on the strings
    // being initialised first.
    const std::string* code;
};

const Binding kBindings[] = {
    {SDLK_RETURN, &keys::kReturn},
    {SDLK_KP_ENTER, &keys::kReturn},
    {SDLK_RETURN2, &keys::kReturn},
    {SDLK_ESCAPE, &keys::kEscape},
    {SDLK_BACKSPACE, &keys::kBackspace},
    {SDLK_TAB, &keys::kTab},
    {SDLK_UP, &keys::kUp},
    {SDLK_DOWN, &keys::kDown},
    {SDLK_LEFT, &keys::kLeft},
    {SDLK_RIGHT, &keys::kRight},
    {SDLK_HOME, &keys::kHome},
    {SDLK_END, &keys::kEnd},
    {SDLK_PAGEUP, &keys::kPageUp},
    {SDLK_PAGEDOWN, &keys::kPageDown},
    {SDLK_INSERT, &keys::kInsert},
    {SDLK_DELETE, &keys::kDelete},
};

// The keypad's second meaning, used while Num Lock is off (with it on they type digits).
const Binding kKeypadBindings[] = {
    {SDLK_KP_8, &keys::kUp},          {SDLK_KP_2, &keys::kDown},     {SDLK_KP_4, &keys::kLeft},
    {SDLK_KP_6, &keys::kRight},       {SDLK_KP_7, &keys::kHome},     {SDLK_KP_1, &keys::kEnd},
    {SDLK_KP_9, &keys::kPageUp},      {SDLK_KP_3, &keys::kPageDown}, {SDLK_KP_0, &keys::kInsert},
    {SDLK_KP_PERIOD, &keys::kDelete},
};

const std::string* Find(const auto& bindings, SDL_Keycode key) {
    for (const Binding& binding : bindings) {
        if (binding.key == key) {
            return binding.code;
        }
    }
    return nullptr;
}

} // namespace

KeyAction MapKey(SDL_Keycode key, Uint16 modifiers) {
    using Kind = KeyAction::Kind;
    const bool alt = (modifiers & KMOD_ALT) != 0;
    // Must come before the table lookup, which would turn both keys into a plain RETURN.
    if (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER)) {
        return {Kind::ToggleFullScreen, {}};
    }
    if (key == SDLK_F12) {
        return {Kind::ToggleSpeech, {}};
    }
    if (key == SDLK_F11 || key == SDLK_HELP) {
        return {Kind::Help, {}};
    }
    // SDL numbers these keys consecutively, so F3 gives 2 + 1 = 3.
    if (key >= SDLK_F1 && key <= SDLK_F10) {
        return {Kind::Key, keys::Function(key - SDLK_F1 + 1)};
    }
    if (const std::string* code = Find(kBindings, key)) {
        return {Kind::Key, *code};
    }
    // With Num Lock on, the keypad digits fall through to None here and arrive as text instead.
    if ((modifiers & KMOD_NUM) == 0) {
        if (const std::string* code = Find(kKeypadBindings, key)) {
            return {Kind::Key, *code};
        }
    }
    return {};
}

} // namespace dxv
