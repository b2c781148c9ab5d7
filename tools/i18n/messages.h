#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace dxv::i18n {

// Sets up the tools' messages in the user's language: the catalogue "dxv" is looked for beside
// the program (a build folder's locale/, an install's share/locale/). Where the user's
// LC_MESSAGES (or LC_ALL, LANG) asks for Japanese and its locale is installed, the messages are
// Japanese, in UTF-8; elsewhere they stay English. Call once at the start of main.
void StartMessages();

// The message `english` in the user's language (a catalogue entry, or `english` itself).
const char* Tr(const char* english);

// The message for `count` things: `one` or `many` in English, the catalogue's form for `count`
// in the user's language.
const char* TrCount(const char* one, const char* many, unsigned long count);

// The messages `english`, each in the user's language, joined as the language lists things
// ("; " in English).
std::string TrJoined(std::span<const std::string_view> english);

// `pattern` with %1 … %9 replaced by the arguments, in any order a translation puts them;
// %% is one %.
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> arguments);

} // namespace dxv::i18n
