/*
 * Checks the MAG decoder and encoder against bytes put together by hand, then against each other.
 * The builders at the top join into a file in a fixed order: a text prefix ending in 0x1A, a
 * 32-byte header, a 48-byte palette, flag A, flag B and the pixel bytes. One fixed vector pins
 * both directions, and a second file, coded by the test's own flag writer, covers the copy codes.
 * Later tests patch single header bytes at offsets counted from the end of the prefix, and the
 * last ones check the quantiser that supplies a picture's palette and dots.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "mag/mag_file.h"
#include "mag/picture_quantiser.h"

namespace dxv {
namespace {

// Takes ints so that values above 0x7F can be listed without a narrowing error; each is cut to one
// byte.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (const int v : values) {
        out += static_cast<char>(v);
    }
    return out;
}

// Signature, machine name and user name fill 32 bytes (12 + 18 + 2), so the comment starts at
// offset 32 and, without one, the header at offset 33. Tests that patch the header count on this
// length.
std::string Prefix(std::string_view comment = "") {
    return "MAKI02  PC98" + std::string(18, ' ') + "  " + std::string(comment) + "\x1A";
}

// Each 4-bit level fills both nibbles of its byte. Entry 0 is green 0x00, red 0xFF, blue 0x77 and
// decodes to 0x0F07, as a palette word holds red, green and blue from the top down.
std::string Palette48() {
    std::string palette;
    for (int i = 0; i < 16; ++i) {
        palette += Bytes({i * 0x11, (15 - i) * 0x11, 0x77}); // green, red, blue
    }
    return palette;
}

// The format description's worked vector: 8 x 2 dots, rows 1 2 3 4 1 2 3 4 and 1 2 3 4 5 6 7 8.
const std::string kVectorHeader =
    Bytes({0,    0,    0,    0,    0x00, 0x00, 0x00, 0x00, 0x07, 0x00, 0x01,
           0x00, 0x50, 0x00, 0x00, 0x00, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00,
           0x00, 0x00, 0x54, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00});
// Flag A is C0 00: its first two bits are set, so both rows take a byte from flag B. Row 0 gets
// 0x01: unit 0 is literal (12 34) and unit 1 has code 1, a copy of the unit to its left. Row 1
// gets 0x41, which XORed with the flag above, 0x01, is 0x40: unit 0 copies the unit one row up and
// unit 1 is literal (56 78).
const std::string kVectorData = Bytes({0xC0, 0x00, 0x01, 0x41, 0x12, 0x34, 0x56, 0x78});
const std::vector<std::uint8_t> kVectorDots = {1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7, 8};

TEST(MagFile, DecodesTheWorkedVector) {
    MagPicture picture;
    std::string error;
    // A 0x1A early in the user name is the comment's end for the viewer.
    const std::string file = "MAKI02  PC98\x1A" + kVectorHeader + Palette48() + kVectorData;
    ASSERT_TRUE(DecodeMag(file, picture, error)) << error;
    EXPECT_EQ(picture.left, 0);
    EXPECT_EQ(picture.top, 0);
    EXPECT_EQ(picture.width, 8);
    EXPECT_EQ(picture.height, 2);
    EXPECT_EQ(picture.dots, kVectorDots);
    EXPECT_EQ(picture.palette[0], 0x0F07);
    EXPECT_EQ(picture.palette[15], 0x00F7);
}

// The whole file is compared, so this also pins the encoder's choice of copy codes, its offsets
// and the blanks it writes for an empty user name.
TEST(MagFile, EncodesTheWorkedVector) {
    MagPicture picture;
    picture.width = 8;
    picture.height = 2;
    picture.dots = kVectorDots;
    for (int i = 0; i < 16; ++i) {
        // The same colours as Palette48 in word form: entry 1 is red 14, green 1, blue 7, or
        // 0x0E17.
        picture.palette[static_cast<std::size_t>(i)] =
            static_cast<std::uint16_t>((15 - i) * 256 + i * 16 + 7);
    }
    EXPECT_EQ(EncodeMag(picture, "", "hi"),
              Prefix("hi") + kVectorHeader + Palette48() + kVectorData);
}

// A picture coded unit by unit: rows 0-15 and every unit not listed below hold literal data,
// the unit (row, unit) holding bytes (row * 8 + unit, 0xA5); the listed units use each of the
// 15 copy codes once. The picture starts at x 3 and ends at x 28, so padding shows if kept.
struct CopyUnit {
    int row;
    int unit;
    int code;
    int fromRow; // the unit the code copies, worked out by hand
    int fromUnit;
};
// Code 15 reaches 16 rows up, so row 16 is the first that can use it; rows 16 to 18 hold the
// copies.
constexpr int kRows = 19;
// Eight units of four dots span x 0 to 31, the range of whole 8-dot blocks around x 3 to 28.
constexpr int kUnits = 8;
// Codes 1 to 3 reach 1, 2 and 4 units left in the same row. The others go up: 4 and 5 one row, 6
// to 8 two, 9 to 11 four, 12 to 14 eight, 15 sixteen; within a group each next code goes one unit
// further left. So (17, 4) with code 8 copies (15, 2). Each source comes earlier in row order, so
// it is decoded by then and ValueOf comes to an end.
const std::vector<CopyUnit> kCopies = {
    {16, 4, 3, 16, 0},  {16, 5, 2, 16, 3},  {16, 6, 1, 16, 5},  {16, 7, 15, 0, 7},
    {17, 0, 4, 16, 0},  {17, 1, 5, 16, 0},  {17, 2, 6, 15, 2},  {17, 3, 7, 15, 2},
    {17, 4, 8, 15, 2},  {17, 5, 9, 13, 5},  {17, 6, 10, 13, 5}, {17, 7, 11, 13, 5},
    {18, 1, 12, 10, 1}, {18, 2, 13, 10, 1}, {18, 3, 14, 10, 1},
};

// Code 0 marks a literal unit, so a unit missing from the table needs no entry of its own.
int CodeOf(int row, int unit) {
    for (const CopyUnit& c : kCopies) {
        if (c.row == row && c.unit == unit) {
            return c.code;
        }
    }
    return 0;
}

// The first byte is at most 18 * 8 + 7 = 151, so it fits a byte and differs for every unit; a copy
// from the wrong place shows.
std::array<int, 2> LiteralOf(int row, int unit) {
    return {row * 8 + unit, 0xA5};
}

// Where the bytes of a unit come from in the end (a copy of a copy is followed back).
std::array<int, 2> ValueOf(int row, int unit) {
    // For example (16, 6) leads to (16, 5) and then to the literal (16, 3), whose bytes are 131
    // and 0xA5.
    for (const CopyUnit& c : kCopies) {
        if (c.row == row && c.unit == unit) {
            return ValueOf(c.fromRow, c.fromUnit);
        }
    }
    return LiteralOf(row, unit);
}

std::string CopyCodeFile() {
    // One bit per pair of units: 19 * 8 / 2 = 76 bits take 10 bytes. The + 1 and the cleared low
    // bit round an odd byte count up to an even one.
    std::string flagA(static_cast<std::size_t>((kRows * kUnits / 2 + 7) / 8 + 1) & ~std::size_t{1},
                      '\0');
    std::string flagB;
    std::string pixels;
    // The flag bytes of the row above; they start at 0, so row 0 is stored unchanged.
    std::array<int, kUnits / 2> above{};
    int bit = 0;
    for (int row = 0; row < kRows; ++row) {
        // The bit counter is not reset at the end of a row: flag A runs on through the rows
        // without alignment.
        for (int pair = 0; pair < kUnits / 2; ++pair, ++bit) {
            const int flag = CodeOf(row, 2 * pair) << 4 | CodeOf(row, 2 * pair + 1);
            // Only a change against the row above is stored. In row 17 the codes 8 and 9 make 0x89
            // under 0x32, so 0xBB goes into flag B, and the decoder's XOR with 0x32 gives 0x89
            // again.
            if ((flag ^ above[static_cast<std::size_t>(pair)]) != 0) {
                flagA[static_cast<std::size_t>(bit / 8)] |= static_cast<char>(0x80 >> (bit % 8));
                flagB += static_cast<char>(flag ^ above[static_cast<std::size_t>(pair)]);
            }
            // The plain flag is kept, not the XORed byte, because the decoder compares with the
            // flag it has restored.
            above[static_cast<std::size_t>(pair)] = flag;
        }
        for (int unit = 0; unit < kUnits; ++unit) {
            // Copied units add no pixel bytes: 152 units less 15 copies leave 137 literals, or 274
            // bytes.
            if (CodeOf(row, unit) == 0) {
                for (const int byte : LiteralOf(row, unit)) {
                    pixels += static_cast<char>(byte);
                }
            }
        }
    }
    if (flagB.size() % 2 != 0) {
        flagB += '\0';
    }
    // Low byte first. The 32-bit header fields below are one such word and a zero word, which
    // works while their values stay under 65536.
    auto word = [](std::size_t v) {
        return Bytes({static_cast<int>(v & 0xFF), static_cast<int>(v >> 8)});
    };
    // Offsets count from the start of the header; 80 is its 32 bytes plus the palette's 48, so
    // flag B starts at 90 here.
    const std::size_t offB = 80 + flagA.size();
    const std::size_t offP = offB + flagB.size();
    const std::string header = Bytes({0, 0, 0, 0}) + word(3) + word(0) + word(28) +
                               word(kRows - 1) + word(80) + word(0) + word(offB) + word(0) +
                               word(flagB.size()) + word(0) + word(offP) + word(0) +
                               word(pixels.size()) + word(0);
    return Prefix() + header + Palette48() + flagA + flagB + pixels;
}

TEST(MagFile, EveryCopyCodeTakesItsUnitAndPaddingIsCropped) {
    MagPicture picture;
    std::string error;
    ASSERT_TRUE(DecodeMag(CopyCodeFile(), picture, error)) << error;
    EXPECT_EQ(picture.left, 3);
    ASSERT_EQ(picture.width, 26);
    ASSERT_EQ(picture.height, kRows);
    for (int row = 0; row < kRows; ++row) {
        for (int x = 3; x <= 28; ++x) {
            // A unit is four dots, two to a byte, upper nibble first. x 3 is unit 0, byte 1, lower
            // nibble, so 0xA5 gives 5.
            const std::array<int, 2> unit = ValueOf(row, x / 4);
            const int byte = unit[static_cast<std::size_t>(x % 4 / 2)];
            const int expected = x % 2 == 0 ? byte >> 4 : byte & 15;
            ASSERT_EQ(picture.dots[static_cast<std::size_t>(row * 26 + x - 3)], expected)
                << "row " << row << " x " << x;
        }
    }
}

TEST(MagFile, DamagedAndUnsupportedFilesAreRefusedOrReadAsFarAsTheyGo) {
    const std::string good = Prefix() + kVectorHeader + Palette48() + kVectorData;
    const std::size_t header = Prefix().size();
    std::string mode256 = good;
    mode256[header + 3] = static_cast<char>(0x80);
    std::string msx = good;
    msx[header + 1] = 0x03;
    msx[header + 2] = 0x01;
    std::string reversed = good;
    reversed[header + 4] = 0x09; // left 9, right 7
    // Replacing the byte at header - 1 removes the 0x1A that ends the comment. The file cut to
    // header + 79 lacks just the last palette byte, since header and palette take 80.
    for (const std::string& file :
         {std::string(), std::string("MAKI01  "), std::string(good).replace(header - 1, 1, " "),
          good.substr(0, header + 79), mode256, msx, reversed}) {
        MagPicture picture;
        std::string error;
        EXPECT_FALSE(DecodeMag(file, picture, error));
        EXPECT_FALSE(error.empty());
    }
    // The pixel data cut off: what is missing reads as 0.
    MagPicture picture;
    std::string error;
    ASSERT_TRUE(DecodeMag(good.substr(0, good.size() - 2), picture, error));
    EXPECT_EQ(picture.dots,
              (std::vector<std::uint8_t>{1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 0, 0, 0, 0}));
}

// The dots stay within 0 to 15: at width 100, index 105 gives (147 + 1) % 16 = 4.
MagPicture Picture(int left, int top, int width, int height) {
    MagPicture picture;
    picture.left = left;
    picture.top = top;
    picture.width = width;
    picture.height = height;
    picture.dots.resize(static_cast<std::size_t>(width * height));
    for (std::size_t i = 0; i < picture.dots.size(); ++i) {
        picture.dots[i] =
            static_cast<std::uint8_t>((i * 7 / 5 + i / static_cast<std::size_t>(width)) % 16);
    }
    return picture;
}

TEST(MagFile, ClipsToTheScreenAndDoublesTwoHundredLineRows) {
    // Only what reaches the screen is kept, whatever height the header claims.
    std::string file = EncodeMag(Picture(600, 390, 100, 20), "", "");
    MagPicture picture;
    std::string error;
    ASSERT_TRUE(DecodeMag(file, picture, error)) << error;
    // The screen is 640 x 400, so 40 columns are left of x 600 to 699 and 10 rows of y 390 to 409.
    EXPECT_EQ(picture.width, 40);
    EXPECT_EQ(picture.height, 10);
    const MagPicture whole = Picture(600, 390, 100, 20);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 40; ++x) {
            // The source rows are still 100 dots long; the decoder has to step over the 60 clipped
            // ones.
            ASSERT_EQ(picture.dots[static_cast<std::size_t>(y * 40 + x)],
                      whole.dots[static_cast<std::size_t>(y * 100 + x)]);
        }
    }
    std::string huge = file;
    const std::size_t header = Prefix().size();
    huge[header + 10] = static_cast<char>(0xFF); // bottom 65535
    huge[header + 11] = static_cast<char>(0xFF);
    ASSERT_TRUE(DecodeMag(huge, picture, error));
    EXPECT_EQ(picture.height, 10);

    // A 200-line picture at y 100 is shown from row 200, every row twice.
    std::string lines200 = EncodeMag(Picture(0, 100, 8, 3), "", "");
    // Header byte 3 is the mode, and its lowest bit marks a 200-line picture.
    lines200[header + 3] = 0x01;
    ASSERT_TRUE(DecodeMag(lines200, picture, error));
    EXPECT_EQ(picture.top, 200);
    ASSERT_EQ(picture.height, 6);
    const MagPicture small = Picture(0, 100, 8, 3);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            // y / 2 takes shown rows 0 and 1 from source row 0, rows 2 and 3 from row 1, rows 4
            // and 5 from row 2.
            ASSERT_EQ(picture.dots[static_cast<std::size_t>(y * 8 + x)],
                      small.dots[static_cast<std::size_t>(y / 2 * 8 + x)]);
        }
    }
}

TEST(MagFile, PngColoursThroughMagComeBackAsQuantised) {
    // 40 colours on a gradient: more than 16, so the palette is chosen.
    std::vector<Rgb> pixels;
    const int width = 37;
    const int height = 21;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels.push_back(Rgb{static_cast<std::uint8_t>(x * 7),
                                 static_cast<std::uint8_t>(y * 12),
                                 static_cast<std::uint8_t>((x + y) % 3 * 120)});
        }
    }
    // Kept entries are not open to the quantiser's choice: they hold their fixed colours, 0x000
    // and 0xAAA, whatever the pixels are.
    std::array<bool, 16> kept{};
    kept[0] = kept[15] = true;
    const QuantisedPicture quantised = InOwnColours(pixels, width, height, kept);
    EXPECT_EQ(quantised.palette[0], 0x000);
    EXPECT_EQ(quantised.palette[15], 0xAAA);
    EXPECT_EQ(InOwnColours(pixels, width, height, kept).palette,
              quantised.palette); // the same every time
    MagPicture picture;
    // 419 is 52 * 8 + 3, so the picture starts inside an 8-dot block and its padding must be
    // cropped again. Its last column, 455, is on the screen, so nothing is clipped.
    picture.left = 419;
    picture.width = width;
    picture.height = height;
    picture.palette = quantised.palette;
    picture.dots = quantised.indexes;
    MagPicture decoded;
    std::string error;
    ASSERT_TRUE(DecodeMag(EncodeMag(picture, "author", "gradient"), decoded, error)) << error;
    EXPECT_EQ(decoded.left, 419);
    EXPECT_EQ(decoded.palette, quantised.palette);
    EXPECT_EQ(decoded.dots, quantised.indexes);
}

TEST(MagFile, SixteenColoursOrFewerAreKeptExactly) {
    // Every channel is a multiple of 17, the values a 4-bit level can give back exactly: 136 is
    // level 8 and 8 * 17 = 136.
    const std::vector<Rgb> colours = {
        {0, 0, 0},    {255, 255, 255}, {255, 0, 0},    {17, 34, 51},
        {0, 255, 0},  {136, 136, 136}, {255, 136, 0},  {0, 0, 255},
        {68, 0, 68},  {255, 255, 0},   {0, 255, 255},  {255, 0, 255},
        {102, 51, 0}, {170, 170, 170}, {51, 102, 153}, {238, 221, 204}};
    std::vector<Rgb> pixels;
    for (int i = 0; i < 100; ++i) {
        pixels.push_back(colours[static_cast<std::size_t>(i * i % 16)]);
    }
    const QuantisedPicture quantised = InOwnColours(pixels, 100, 1, {});
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // Which entry a colour lands in is left open, so the check goes through the index to the
        // colour.
        const std::uint16_t entry = quantised.palette[quantised.indexes[i]];
        EXPECT_EQ((entry >> 8) * 17, pixels[i].r);
        EXPECT_EQ((entry >> 4 & 15) * 17, pixels[i].g);
        EXPECT_EQ((entry & 15) * 17, pixels[i].b);
    }
}

} // namespace
} // namespace dxv
