#pragma once

#include <cstddef>
#include <cstdint>

// The CP932 conversion tables, generated at build time from the C library's iconv "CP932"
// (tools/make_cp932_table) and checked against it by the tests.
namespace dxv::sjis::cp932 {

// A byte or pair that is no character.
inline constexpr char16_t kNone = 0xFFFF;

// The character of each single byte; kNone for a lead byte and for a byte that is none.
extern const char16_t kSingle[256];

// The character of each pair by lead byte (0x81-0x9F, then 0xE0-0xFC) and second byte.
inline constexpr std::size_t kLeadCount = 60;
constexpr std::size_t LeadIndex(unsigned char lead) {
    return lead < 0xE0 ? lead - 0x81u : lead - 0xE0u + 31;
}
extern const char16_t kDouble[kLeadCount][256];

// The bytes of a code point CP932 holds: `length` of them (0 to 2), high byte first.
struct Encoding {
    char32_t codePoint;
    std::uint16_t bytes;
    std::uint8_t length;
};
// Sorted by code point.
extern const Encoding kEncodings[];
extern const std::size_t kEncodingCount;

} // namespace dxv::sjis::cp932
