#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <zlib.h>

#include "platform/render/png.h"

namespace dxv {
namespace {

std::vector<Rgb> Pattern(int width, int height) {
    std::vector<Rgb> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels.push_back(Rgb{static_cast<std::uint8_t>(x * 37 + y),
                                 static_cast<std::uint8_t>(y * 91 ^ x),
                                 static_cast<std::uint8_t>(x * y * 13)});
        }
    }
    return pixels;
}

void PutU32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>(v >> shift & 0xFF));
    }
}

std::string Chunk(std::string_view type, std::string_view data) {
    std::string out;
    PutU32(out, static_cast<std::uint32_t>(data.size()));
    std::string body = std::string(type) + std::string(data);
    out += body;
    PutU32(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                 static_cast<uInt>(body.size()))));
    return out;
}

int Paeth(int a, int b, int c) {
    int p = a + b - c;
    int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// A PNG as another encoder may write it: row y filtered with type y % 5, the compressed data
// split over two IDAT chunks, an ancillary chunk before them.
std::string FilteredPng(const std::vector<Rgb>& pixels, int width, int height) {
    std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    std::vector<std::uint8_t> plain;
    for (const Rgb& p : pixels) {
        plain.insert(plain.end(), {p.r, p.g, p.b});
    }
    std::string raw;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = plain.data() + y * rowBytes;
        const std::uint8_t* up = y > 0 ? row - rowBytes : nullptr;
        int filter = y % 5;
        raw.push_back(static_cast<char>(filter));
        for (std::size_t i = 0; i < rowBytes; ++i) {
            int a = i >= 3 ? row[i - 3] : 0;
            int b = up != nullptr ? up[i] : 0;
            int c = up != nullptr && i >= 3 ? up[i - 3] : 0;
            int predicted[] = {0, a, b, (a + b) / 2, Paeth(a, b, c)};
            raw.push_back(static_cast<char>(row[i] - predicted[filter]));
        }
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size,
             reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()));
    packed.resize(size);
    std::string header;
    PutU32(header, static_cast<std::uint32_t>(width));
    PutU32(header, static_cast<std::uint32_t>(height));
    header += std::string{8, 2, 0, 0, 0};
    std::size_t half = packed.size() / 2;
    return "\x89PNG\r\n\x1a\n" + Chunk("IHDR", header) +
           Chunk("tEXt", std::string_view("Comment\0x", 9)) +
           Chunk("IDAT", packed.substr(0, half)) + Chunk("IDAT", packed.substr(half)) +
           Chunk("IEND", "");
}

TEST(Png, RoundTripsAPicture) {
    const int width = 13;
    const int height = 7;
    std::vector<Rgb> pixels = Pattern(width, height);
    std::string png = EncodePng(pixels.data(), width, height);
    ASSERT_TRUE(png.starts_with("\x89PNG\r\n\x1a\n"));

    std::vector<Rgb> decoded;
    int w = 0;
    int h = 0;
    ASSERT_TRUE(DecodePng(png, decoded, w, h));
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    EXPECT_EQ(decoded, pixels);
}

TEST(Png, DecodesEveryRowFilter) {
    const int width = 9;
    const int height = 10;
    std::vector<Rgb> pixels = Pattern(width, height);
    std::vector<Rgb> decoded;
    int w = 0;
    int h = 0;
    ASSERT_TRUE(DecodePng(FilteredPng(pixels, width, height), decoded, w, h));
    EXPECT_EQ(decoded, pixels);
}

TEST(Png, RefusesWhatItCannotRead) {
    std::vector<Rgb> pixels = Pattern(4, 4);
    std::string good = EncodePng(pixels.data(), 4, 4);
    std::string badCrc = good;
    badCrc[good.size() - 20] ^= 1; // inside the IDAT data
    // The same picture claiming an alpha channel.
    std::string rgbaHeader = good.substr(16, 13);
    rgbaHeader[9] = 6;
    std::string rgba = good.substr(0, 8) + Chunk("IHDR", rgbaHeader) + good.substr(33);
    const std::vector<std::string> bad = {"", "not a png", good.substr(0, good.size() - 12), badCrc,
                                          rgba};
    for (const std::string& png : bad) {
        std::vector<Rgb> decoded;
        int w = -1;
        int h = -1;
        EXPECT_FALSE(DecodePng(png, decoded, w, h));
        EXPECT_EQ(w, -1);
        EXPECT_TRUE(decoded.empty());
    }
}

} // namespace
} // namespace dxv
