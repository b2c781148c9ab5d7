/*
 * Encodes RGB dots as a PNG without compressing them: the rows become raw bytes, those are wrapped
 * in a zlib stream of stored deflate blocks, and that stream goes into the IDAT chunk between IHDR
 * and IEND. Two checksums are computed here, an Adler-32 over the raw rows for zlib and a CRC-32
 * for each chunk.
 */
#include <array>
#include <cstdint>

#include "platform/render/png.h"

namespace dxv {

namespace {

// A stored deflate block holds at most this many bytes.
constexpr std::size_t kStoredBlock = 65'535;

const std::array<std::uint32_t, 256>& CrcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                // The register shifts towards its low bit, so the polynomial stands in
                // bit-reversed form.
                c = (c & 1) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    return table;
}

std::uint32_t Crc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFU;
    for (const char byte : bytes) {
        crc = CrcTable()[(crc ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFU;
}

std::uint32_t Adler32(std::string_view bytes) {
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const char byte : bytes) {
        // Reducing at each byte keeps both sums below 65521, so neither overflows and b fits the
        // upper 16 bits of the result.
        a = (a + static_cast<unsigned char>(byte)) % 65'521;
        b = (b + a) % 65'521;
    }
    return b << 16 | a;
}

void PutBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>(value >> shift & 0xFF));
    }
}

void PutChunk(std::string& out, const char* type, std::string_view data) {
    PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
    // The length field counts the data alone, while the CRC also covers the four type bytes, hence
    // the joined body.
    std::string body(type, 4);
    body.append(data);
    out.append(body);
    PutBigEndian(out, Crc32(body));
}

// The zlib stream of `raw` in stored blocks.
std::string StoredZlib(std::string_view raw) {
    std::string out = "\x78\x01";
    std::size_t at = 0;
    // Testing at the end gives empty input one block too, since a deflate stream needs a block
    // marked last. A 640 x 400 picture has 400 * 1921 = 768400 raw bytes: eleven full blocks and a
    // last one of 47515.
    do {
        const std::size_t length = std::min(kStoredBlock, raw.size() - at);
        const bool last = at + length == raw.size();
        out.push_back(last ? '\x01' : '\x00');
        const auto size = static_cast<std::uint16_t>(length);
        const auto complement = static_cast<std::uint16_t>(~size);
        out.push_back(static_cast<char>(size & 0xFF));
        out.push_back(static_cast<char>(size >> 8));
        out.push_back(static_cast<char>(complement & 0xFF));
        out.push_back(static_cast<char>(complement >> 8));
        out.append(raw.substr(at, length));
        at += length;
    } while (at < raw.size());
    PutBigEndian(out, Adler32(raw));
    return out;
}

} // namespace

std::string EncodeStoredPng(const Rgb* pixels, int width, int height) {
    std::string header;
    PutBigEndian(header, static_cast<std::uint32_t>(width));
    PutBigEndian(header, static_cast<std::uint32_t>(height));
    // The explicit length keeps the zero bytes, at the first of which a plain literal would end.
    header += std::string("\x08\x02\x00\x00\x00", 5); // 8-bit RGB, no interlace
    std::string raw;
    raw.reserve(static_cast<std::size_t>(height) * (1 + 3 * static_cast<std::size_t>(width)));
    for (int y = 0; y < height; ++y) {
        raw.push_back('\0'); // no filter
        for (int x = 0; x < width; ++x) {
            const Rgb& dot = pixels[static_cast<std::size_t>(y) * width + x];
            raw.push_back(static_cast<char>(dot.r));
            raw.push_back(static_cast<char>(dot.g));
            raw.push_back(static_cast<char>(dot.b));
        }
    }
    std::string out = "\x89PNG\r\n\x1A\n";
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", StoredZlib(raw));
    PutChunk(out, "IEND", {});
    return out;
}

} // namespace dxv
