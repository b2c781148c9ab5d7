#include "platform/render/jis_code.h"

#include <stdexcept>
#include <string>

#include "platform/sjis.h"

namespace dxv::jis {

namespace {

// Decodes one UTF-8 sequence at `pos` and moves past it.
char32_t NextCodePoint(const std::string& utf8, std::size_t& pos) {
    auto byte = [&](std::size_t at) { return static_cast<unsigned char>(utf8[at]); };
    unsigned char first = byte(pos);
    int extra = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : first >= 0xC0 ? 1 : 0;
    char32_t cp = extra == 0 ? first : first & (0x3F >> extra);
    for (int i = 1; i <= extra && pos + static_cast<std::size_t>(i) < utf8.size(); ++i) {
        cp = cp << 6 | (byte(pos + static_cast<std::size_t>(i)) & 0x3F);
    }
    pos += static_cast<std::size_t>(extra) + 1;
    return cp;
}

} // namespace

std::vector<char32_t> Cp932Characters(const std::vector<std::uint16_t>& codes) {
    std::string sjis;
    sjis.reserve(codes.size() * 2);
    for (std::uint16_t code : codes) {
        sjis.push_back(static_cast<char>(code >> 8));
        sjis.push_back(static_cast<char>(code & 0xFF));
    }
    // Every pair converts to one character, an undefined one to U+FFFD, so the output lines up
    // with the input.
    std::string utf8 = sjis::ToUtf8(sjis);
    std::vector<char32_t> characters;
    characters.reserve(codes.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        char32_t cp = NextCodePoint(utf8, pos);
        characters.push_back(cp == 0xFFFD ? 0 : cp);
    }
    if (characters.size() != codes.size()) {
        throw std::runtime_error("CP932 conversion did not keep one character per code");
    }
    return characters;
}

} // namespace dxv::jis
