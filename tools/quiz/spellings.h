#pragma once

#include <string>
#include <vector>

namespace dxv::quiz {

// Spellings of a typed answer a player is likely to type that `answers` (Shift-JIS) lacks,
// likeliest first, in Shift-JIS: katakana for hiragana and back, the other width of digits and
// Latin letters, half-width katakana for full-width and back. The game judges byte for byte, so
// each is a separate accepted answer.
std::vector<std::string> MissingSpellings(const std::vector<std::string>& answers);

} // namespace dxv::quiz
