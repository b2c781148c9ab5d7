/*
 * Converts text between CP932 and UTF-8 and steps through CP932 by whole characters. Both
 * directions decode one character at a time through a helper that moves the position only on
 * success, so the caller decides about bad input: FromUtf8 throws, while ToUtf8 writes U+FFFD and
 * skips ahead by CharLength. CharCount and CutBytes take their steps from CharLength as well.
 */
#include "platform/sjis.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "platform/cp932_table.h"

namespace dxv::sjis {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The code point that starts at `pos` of well-formed UTF-8, advancing `pos` past it; nullopt
// for a byte sequence that is no character (overlong forms and surrogates included).
std::optional<char32_t> NextCodePoint(std::string_view utf8, std::size_t& pos) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(utf8[at]); };
    const unsigned char first = byte(pos);
    if (first < 0x80) {
        ++pos;
        return first;
    }
    std::size_t length = 0;
    char32_t c = 0;
    char32_t least = 0;
    // Bytes 0x80 to 0xBF cannot start a character, and 0xC0 and 0xC1 could only start overlong
    // forms, so the range begins at 0xC2. E3 81 82 takes the next branch and builds up 3, then
    // 0xC1, then 0x3042.
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2, c = first & 0x1F, least = 0x80;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3, c = first & 0x0F, least = 0x800;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4, c = first & 0x07, least = 0x10000;
    } else {
        return std::nullopt;
    }
    if (pos + length > utf8.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) {
            return std::nullopt;
        }
        c = (c << 6) | (byte(pos + i) & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return std::nullopt;
    }
    pos += length;
    return c;
}

// Writes at most three bytes, so c must not exceed 0xFFFF; ToUtf8 passes only char16_t values and
// U+FFFD.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The character that the bytes at `pos` decode to (advancing `pos`), or nullopt.
std::optional<char16_t> NextCharacter(std::string_view cp932, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(cp932[pos]);
    if (cp932::kSingle[lead] != cp932::kNone) {
        ++pos;
        return cp932::kSingle[lead];
    }
    // A lead byte that ends the text has no partner and falls through to nullopt.
    if (IsLeadByte(lead) && pos + 1 < cp932.size()) {
        const char16_t c =
            cp932::kDouble[cp932::LeadIndex(lead)][static_cast<unsigned char>(cp932[pos + 1])];
        if (c != cp932::kNone) {
            pos += 2;
            return c;
        }
    }
    return std::nullopt;
}

} // namespace

// Judges by the lead byte only: the second byte is not checked, and a lead byte at the very end
// counts as one.
std::size_t CharLength(std::string_view text, std::size_t pos) {
    if (pos + 1 < text.size() && IsLeadByte(static_cast<unsigned char>(text[pos]))) {
        return 2;
    }
    return 1;
}

std::size_t CharCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += CharLength(text, pos)) {
        ++count;
    }
    return count;
}

std::string_view CutBytes(std::string_view text, std::size_t maxBytes) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t len = CharLength(text, pos);
        // A pair that would straddle the limit is left out whole: two double-byte characters cut
        // to 3 bytes give 2.
        if (pos + len > maxBytes) {
            break;
        }
        pos += len;
    }
    return text.substr(0, pos);
}

std::string FromUtf8(std::string_view utf8) {
    std::string out;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::optional<char32_t> c = NextCodePoint(utf8, pos);
        const cp932::Encoding* const end = cp932::kEncodings + cp932::kEncodingCount;
        // The binary search relies on kEncodings ascending by codePoint. Malformed input yields
        // end, so it meets the same throw as a character without an encoding, and *c is read only
        // when it holds a value.
        const cp932::Encoding* const found =
            c ? std::lower_bound(
                    cp932::kEncodings, end, *c,
                    [](const cp932::Encoding& e, char32_t v) { return e.codePoint < v; })
              : end;
        if (found == end || found->codePoint != *c) {
            throw std::invalid_argument("text not representable: " + std::string(utf8));
        }
        if (found->length == 2) {
            out += static_cast<char>(found->bytes >> 8);
        }
        if (found->length >= 1) {
            out += static_cast<char>(found->bytes & 0xFF);
        }
    }
    return out;
}

std::string ToUtf8(std::string_view cp932) {
    std::string out;
    for (std::size_t pos = 0; pos < cp932.size();) {
        const std::optional<char16_t> c = NextCharacter(cp932, pos);
        if (c) {
            AppendUtf8(out, *c);
            continue;
        }
        // Skip one bad unit: a whole double-byte pair when it starts one, else one byte.
        pos += CharLength(cp932, pos);
        // An undefined pair yields one replacement, not two, which Cp932Characters needs to keep
        // its output in step with its codes.
        AppendUtf8(out, kReplacement);
    }
    return out;
}

} // namespace dxv::sjis
