#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

// Shift-JIS (CP932) text. Everything the program stores, compares and cuts is Shift-JIS bytes;
// the texts it shows are written in UTF-8 in the source and converted once at first use:
//     "何かキーを押して下さい"_sj
namespace dxv::sjis {

// True for a byte that starts a double-byte character (0x81-0x9F, 0xE0-0xFC).
constexpr bool IsLeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Byte length of the character that starts at `pos` (1 or 2; 1 for a lead byte at the end).
std::size_t CharLength(std::string_view text, std::size_t pos);

// Number of characters, a double-byte character counting as one.
std::size_t CharCount(std::string_view text);

// The first `maxBytes` bytes, one less when the cut would split a double-byte character.
std::string_view CutBytes(std::string_view text, std::size_t maxBytes);

// UTF-8 to CP932; throws std::invalid_argument for text CP932 cannot hold.
std::string FromUtf8(std::string_view utf8);

// CP932 to UTF-8; a byte sequence CP932 does not define becomes U+FFFD.
std::string ToUtf8(std::string_view cp932);

template <std::size_t N> struct Literal {
    char text[N];
    constexpr Literal(const char (&s)[N]) { std::copy_n(s, N, text); }
};

} // namespace dxv::sjis

namespace dxv::literals {

// A UTF-8 literal as Shift-JIS bytes, converted once per literal.
template <sjis::Literal L> const std::string& operator""_sj() {
    static const std::string converted =
        sjis::FromUtf8(std::string_view(L.text, sizeof(L.text) - 1));
    return converted;
}

} // namespace dxv::literals
