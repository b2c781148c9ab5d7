/*
 * Checks the PNG writers and the reader against each other and against files built by other means.
 * A picture made by Pattern goes through each encoder and back through DecodePng. Because that
 * round trip alone could hide an error common to both sides, FilteredPng assembles a file byte by
 * byte and PngOfFormat has libpng write the kinds that are not plain RGB. The last test damages a
 * good file and expects a refusal.
 */
#include <gtest/gtest.h>

#include <png.h>
#include <string>
#include <vector>
#include <zlib.h>

#include <cstring>

#include "platform/render/png.h"

namespace dxv {
namespace {

// Gives the dots row by row, each channel wrapping modulo 256 on its own, so swapped channels,
// rows or columns show up. The dot at x=1, y=2 is (39, 183, 26), as 182 ^ 1 is 183.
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

// Highest byte first, as PNG stores its numbers: 13 becomes 00 00 00 0D.
void PutU32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>(v >> shift & 0xFF));
    }
}

// The length counts the data alone, while the CRC covers the type and the data; a reader rejects
// the chunk if the two are mixed up.
std::string Chunk(std::string_view type, std::string_view data) {
    std::string out;
    PutU32(out, static_cast<std::uint32_t>(data.size()));
    std::string body = std::string(type) + std::string(data);
    out += body;
    PutU32(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                 static_cast<uInt>(body.size()))));
    return out;
}

// Picks whichever of left (a), above (b) and above-left (c) is nearest to a + b - c. Ties must go
// to a, then b, or the rows decode wrongly. For 10, 20, 12 the estimate is 18, the distances are
// 8, 2 and 6, and the result is 20.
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
            // Neighbours are three bytes apart, the same channel of the dot before; those outside
            // the picture count as 0.
            int a = i >= 3 ? row[i - 3] : 0;
            int b = up != nullptr ? up[i] : 0;
            int c = up != nullptr && i >= 3 ? up[i - 3] : 0;
            // Indexed by filter type: none, left, above, average, Paeth. The average is taken in
            // int, so a + b keeps its ninth bit. The difference below wraps to a byte, so 5 - 10
            // is stored as 251.
            int predicted[] = {0, a, b, (a + b) / 2, Paeth(a, b, c)};
            raw.push_back(static_cast<char>(row[i] - predicted[filter]));
        }
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size,
             reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()));
    // compress has put the true length in size, which held only the upper bound before.
    packed.resize(size);
    std::string header;
    PutU32(header, static_cast<std::uint32_t>(width));
    PutU32(header, static_cast<std::uint32_t>(height));
    // Eight bits per channel, colour type 2 (RGB), then the standard compression and filter
    // methods and no interlacing.
    header += std::string{8, 2, 0, 0, 0};
    std::size_t half = packed.size() / 2;
    // The cut falls anywhere in the zlib stream, so a reader must join both IDAT chunks before
    // unpacking. The comment text needs its explicit length of 9, as it holds a zero byte.
    return "\x89PNG\r\n\x1a\n" + Chunk("IHDR", header) +
           Chunk("tEXt", std::string_view("Comment\0x", 9)) +
           Chunk("IDAT", packed.substr(0, half)) + Chunk("IDAT", packed.substr(half)) +
           Chunk("IEND", "");
}

// Both writers, on a small picture and on one whose stored data needs several blocks.
TEST(Png, RoundTripsAPicture) {
    using Encoder = std::string (*)(const Rgb*, int, int);
    // A stored deflate block holds at most 65,535 bytes. The 640 by 90 picture has 90 rows of 1 +
    // 1920 bytes, 172,890 in all, and so needs three.
    const struct {
        const char* name;
        Encoder encode;
        int width;
        int height;
    } cases[] = {
        {"compressed", EncodePng, 13, 7},
        {"stored", EncodeStoredPng, 13, 7},
        {"stored, three blocks", EncodeStoredPng, 640, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Rgb> pixels = Pattern(c.width, c.height);
        std::string png = c.encode(pixels.data(), c.width, c.height);
        ASSERT_TRUE(png.starts_with("\x89PNG\r\n\x1a\n"));

        std::vector<Rgb> decoded;
        int w = 0;
        int h = 0;
        ASSERT_TRUE(DecodePng(png, decoded, w, h));
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        EXPECT_EQ(decoded, pixels);
    }
}

// Ten rows use each of the five filters twice.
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

// A PNG of another kind, written by libpng from `bytes` in `format`.
std::string PngOfFormat(png_uint_32 format, const std::vector<std::uint8_t>& bytes, int width,
                        int height, const std::vector<std::uint8_t>& colourMap = {}) {
    png_image image;
    // libpng requires the fields not set here, its opaque pointer among them, to be zero.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    image.colormap_entries = static_cast<png_uint_32>(colourMap.size() / 3);
    png_alloc_size_t size = 0;
    // With no buffer this call only works out the size; the second one writes. A row stride of 0
    // means tightly packed rows.
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, bytes.data(), 0,
                                          colourMap.empty() ? nullptr : colourMap.data()));
    std::string out(size, '\0');
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, bytes.data(), 0,
                                          colourMap.empty() ? nullptr : colourMap.data()));
    out.resize(size);
    return out;
}

TEST(Png, ReadsGreyPaletteAndAlphaPicturesAsRgb) {
    struct Case {
        const char* what;
        std::string png;
        std::vector<Rgb> expected;
    };
    // Takes the place of the fully transparent dot in the alpha case; the opaque dot beside it
    // keeps its own colour.
    const Rgb behind{10, 20, 30};
    const Case cases[] = {
        {"grey",
         PngOfFormat(PNG_FORMAT_GRAY, {0, 128, 255}, 3, 1),
         {{0, 0, 0}, {128, 128, 128}, {255, 255, 255}}},
        {"palette",
         PngOfFormat(PNG_FORMAT_RGB_COLORMAP, {1, 0, 1}, 3, 1, {9, 8, 7, 200, 100, 50}),
         {{200, 100, 50}, {9, 8, 7}, {200, 100, 50}}},
        {"alpha over the background",
         PngOfFormat(PNG_FORMAT_RGBA, {1, 2, 3, 255, 4, 5, 6, 0}, 2, 1),
         {{1, 2, 3}, behind}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Rgb> decoded;
        int w = 0;
        int h = 0;
        ASSERT_TRUE(DecodePng(c.png, decoded, w, h, behind));
        EXPECT_EQ(w, static_cast<int>(c.expected.size()));
        EXPECT_EQ(h, 1);
        EXPECT_EQ(decoded, c.expected);
    }
}

TEST(Png, RefusesWhatItCannotRead) {
    std::vector<Rgb> pixels = Pattern(4, 4);
    std::string good = EncodePng(pixels.data(), 4, 4);
    std::string badCrc = good;
    // The chunk's CRC stays as it was and no longer matches the data.
    badCrc[good.size() - 20] ^= 1; // inside the IDAT data
    // A header claiming more dots than are ever read.
    std::string hugeHeader = good.substr(16, 13);
    // The 13 header bytes follow the signature, length and type (8 + 4 + 4 = 16). Width and height
    // both become 0x4001, or 16,385. Chunk computes a fresh CRC, so a bad checksum cannot be the
    // reason for the refusal. The rest resumes at 33, after the old header's CRC.
    hugeHeader.replace(0, 8, std::string("\0\0\x40\x01\0\0\x40\x01", 8));
    std::string huge = good.substr(0, 8) + Chunk("IHDR", hugeHeader) + good.substr(33);
    const std::vector<std::string> bad = {"", "not a png", good.substr(0, good.size() / 2), badCrc,
                                          huge};
    for (const std::string& png : bad) {
        std::vector<Rgb> decoded;
        int w = -1;
        int h = -1;
        EXPECT_FALSE(DecodePng(png, decoded, w, h));
        // A refusal must leave the caller's width and picture as they were.
        EXPECT_EQ(w, -1);
        EXPECT_TRUE(decoded.empty());
    }
}

} // namespace
} // namespace dxv
