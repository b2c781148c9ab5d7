#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "../support/temp_folder.h"
#include "platform/render/font_rom.h"
#include "platform/render/jis_code.h"

namespace dxv {
namespace {

// Dots of a glyph: `width` 8 or 16.
struct GlyphView {
    const std::uint8_t* rows;
    int width;

    bool Dot(int x, int y) const {
        int bytesPerRow = width / 8;
        return (rows[y * bytesPerRow + x / 8] >> (7 - x % 8) & 1) != 0;
    }
    int Count(int x1, int x2, int y1, int y2) const {
        int n = 0;
        for (int y = y1; y <= y2; ++y) {
            for (int x = x1; x <= x2; ++x) {
                n += Dot(x, y);
            }
        }
        return n;
    }
    int All() const { return Count(0, width - 1, 0, 15); }
    // The most dots set in one row.
    int WidestRow() const {
        int widest = 0;
        for (int y = 0; y < 16; ++y) {
            widest = std::max(widest, Count(0, width - 1, y, y));
        }
        return widest;
    }
};

class BuiltFontRom : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        rom_.emplace();
        ASSERT_TRUE(rom_->Load(DXV_TEST_FONT_ROM)) << DXV_TEST_FONT_ROM;
    }
    static GlyphView Single(std::uint8_t code) { return {rom_->SingleGlyph(code), 8}; }
    static GlyphView Double(int code) {
        return {rom_->DoubleGlyph(static_cast<std::uint16_t>(code)), 16};
    }
    static bool Same(std::uint16_t a, std::uint16_t b) {
        return std::equal(rom_->DoubleGlyph(a), rom_->DoubleGlyph(a) + 32, rom_->DoubleGlyph(b));
    }

    static inline std::optional<FontRom> rom_;
};

TEST_F(BuiltFontRom, SingleByteGlyphsAreTheJisRomanAndKatakanaSet) {
    EXPECT_GT(Single('A').All(), 10);
    EXPECT_GT(Single(0xB1).All(), 10); // ｱ
    EXPECT_EQ(Single(' ').All(), 0);
    // 0x5C is the yen sign: a backslash never has a row of more than two dots, the yen's
    // cross bars do.
    EXPECT_GE(Single(0x5C).WidestRow(), 5);
    // 0x7E is the overline: all its dots at the top, none where a tilde would be.
    EXPECT_GT(Single(0x7E).Count(0, 7, 0, 3), 0);
    EXPECT_EQ(Single(0x7E).Count(0, 7, 4, 15), 0);
}

TEST_F(BuiltFontRom, GlyphsSitOnTheFontsBaseline) {
    // Capitals end on the baseline; a descender reaches below it.
    EXPECT_EQ(Single('A').Count(0, 7, 14, 15), 0);
    EXPECT_GT(Single('p').Count(0, 7, 14, 15), 0);
    EXPECT_GT(Single('A').Count(0, 7, 11, 13), 0);
}

TEST_F(BuiltFontRom, DoubleByteGlyphsUseAllSixteenDots) {
    for (int code : {0x82A0, 0x8ABF}) { // あ 漢
        SCOPED_TRACE(code);
        EXPECT_GT(Double(code).Count(0, 3, 0, 15), 0);
        EXPECT_GT(Double(code).Count(12, 15, 0, 15), 0);
    }
}

TEST_F(BuiltFontRom, NecRowsHaveGlyphs) {
    for (int code : {0x8740, 0x8754, 0xED40, 0xEEEF}) { // ① Ⅰ 纊 ⅰ
        SCOPED_TRACE(code);
        EXPECT_GT(Double(code).All(), 8);
    }
}

TEST_F(BuiltFontRom, CodesWithoutACharacterAreBlank) {
    for (int code : {0x8140, 0x81AD, 0x8540, 0xEB40, 0xEF40, 0xF040, 0x817F, 0x8130}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(Double(code).All(), 0);
    }
}

TEST_F(BuiltFontRom, IbmExtensionsShowTheirNecTwins) {
    EXPECT_GT(Double(0xFA40).All(), 0);
    EXPECT_TRUE(Same(0xFA40, 0xEEEF)); // ⅰ, row 92
    EXPECT_TRUE(Same(0xFA5C, 0xED40)); // 纊, row 89
    EXPECT_TRUE(Same(0xFC4B, 0xEEEC)); // the last one, row 92
    EXPECT_TRUE(Same(0xFA4A, 0x8754)); // Ⅰ lives in the NEC row 13
    EXPECT_TRUE(Same(0xFA54, 0xEEF9)); // ￢: rows 89-92 win over row 2
}

// Every double-byte code CP932 decodes, the user-defined area (F040-F9FC) aside, shows a
// glyph: the IBM extensions that JIS X 0208 lacks (髙, 﨑, ...) included, in both encodings.
// Only a character without ink, the ideographic space, is blank.
TEST_F(BuiltFontRom, EveryCharacterCp932DecodesHasAGlyph) {
    std::vector<std::uint16_t> codes;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if ((lead > 0x9F && lead < 0xE0) || (lead >= 0xF0 && lead <= 0xF9)) {
            continue;
        }
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail != 0x7F) {
                codes.push_back(static_cast<std::uint16_t>(lead << 8 | trail));
            }
        }
    }
    const std::vector<char32_t> characters = jis::Cp932Characters(codes);
    int decoded = 0;
    std::string blank;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (characters[i] == 0) {
            continue;
        }
        ++decoded;
        if (characters[i] != U'\u3000' && Double(codes[i]).All() == 0) {
            char text[8];
            std::snprintf(text, sizeof text, " %04X", codes[i]);
            blank += text;
        }
    }
    EXPECT_GT(decoded, 7700);
    EXPECT_EQ(blank, "") << "blank cells";
}

TEST(FontRom, RefusesAMissingOrWrongSizedFile) {
    test::TempFolder folder;
    folder.Write("short.rom", std::string(100, '\xFF'));
    FontRom rom;
    EXPECT_FALSE(rom.Load(folder / "missing.rom"));
    EXPECT_FALSE(rom.Load(folder / "short.rom"));
    EXPECT_FALSE(rom.Loaded());
    EXPECT_EQ(rom.SingleGlyph('A')[0], 0);
    EXPECT_EQ(rom.DoubleGlyph(0x82A0)[0], 0);
}

TEST(FindFontRom, TheEnvironmentComesFirstThenTheBuiltRom) {
    const char* saved = std::getenv("DXV_FONT_ROM");
    std::string savedValue = saved != nullptr ? saved : "";
    ::setenv("DXV_FONT_ROM", "elsewhere.rom", 1);
    EXPECT_EQ(FindFontRom(), "elsewhere.rom");
    ::unsetenv("DXV_FONT_ROM");
    EXPECT_EQ(FindFontRom(), DXV_TEST_FONT_ROM);
    if (saved != nullptr) {
        ::setenv("DXV_FONT_ROM", savedValue.c_str(), 1);
    }
}

TEST(JisCode, ShiftJisAndRowCellAgreeBothWays) {
    EXPECT_EQ(jis::ToSjis(1, 1), 0x8140);
    EXPECT_EQ(jis::ToSjis(1, 64), 0x8180);
    EXPECT_EQ(jis::ToSjis(4, 2), 0x82A0);
    EXPECT_EQ(jis::ToSjis(63, 1), 0xE040);
    EXPECT_EQ(jis::ToSjis(94, 94), 0xEFFC);
    for (int row = 1; row <= jis::kRows; ++row) {
        for (int cell = 1; cell <= jis::kCells; ++cell) {
            ASSERT_EQ(jis::GlyphIndexOfSjis(jis::ToSjis(row, cell)), jis::GlyphIndex(row, cell))
                << row << "-" << cell;
        }
    }
    EXPECT_EQ(jis::GlyphIndexOfSjis(0x817F), -1);
    EXPECT_EQ(jis::GlyphIndexOfSjis(0xF040), -1);
    EXPECT_EQ(jis::GlyphIndexOfSjis(0xA0A0), -1);
}

} // namespace
} // namespace dxv
