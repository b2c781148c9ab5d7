#pragma once

#include <string>
#include <string_view>

namespace dxv {

// Half-width and full-width forms of one Shift-JIS character: the single-byte characters
// (ASCII blank to "~", half-width katakana) and their double-byte counterparts. A character
// without a counterpart comes back unchanged.
std::string ToFullWidth(std::string_view character);
std::string ToHalfWidth(std::string_view character);

} // namespace dxv
