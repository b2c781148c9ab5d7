/*
 * Checks the final picture dot by dot: text, mouse pointer and text cursor laid over the graphics.
 * Each case sets up a fresh screen whose graphics are all blue, composites it once with chosen
 * blink and cursor phases, and compares a few dots with expected colours. A made-up font with two
 * simple glyphs makes it possible to work out by hand which dots belong to a stroke. The last test
 * checks the pointer's colour arithmetic by itself.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/render/composite.h"
#include "platform/sjis.h"

namespace dxv {
namespace {

using namespace dxv::literals;

constexpr Rgb kBlue{0, 0, 255}; // graphics colour 1 of the default palette
constexpr Rgb kRed{255, 0, 0};  // text colour 4
// Text colour 5, which the pointer masks 0x70FF and 0x0500 produce.
constexpr Rgb kMagenta{255, 0, 255};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kYellow{255, 255, 0}; // blue inverted

// A font ROM with two known glyphs: 'A' has only its leftmost dot of each row set; "あ" has
// the leftmost and the rightmost dot of its 16 set.
FontRom FixtureFont() {
    // All other glyphs stay blank, so a stray character would add no dots.
    std::vector<std::uint8_t> image(FontRom::kSize, 0);
    for (int row = 0; row < 16; ++row) {
        // One byte per dot row, with the top bit as the leftmost dot.
        image[FontRom::kSingleOffset + 'A' * FontRom::kSingleGlyphBytes + row] = 0x80;
        // A double-byte glyph takes 32 bytes, two per dot row: 0x80 in the first byte is dot 0,
        // and 0x01 in the second is dot 15.
        std::size_t a = static_cast<std::size_t>(jis::GlyphIndexOfSjis(0x82A0)) * 32 + row * 2;
        image[a] = 0x80;
        image[a + 1] = 0x01;
    }
    FontRom font;
    EXPECT_TRUE(font.Assign(image));
    return font;
}

// The blue fill makes a dot that shows the graphics differ from one left black or drawn in a text
// colour.
struct Screen {
    TextPlane text;
    GraphicsPlane graphics;
    Palette palette;
    MouseDevice mouse{true};

    Screen() { graphics.BoxFill(0, 0, 639, 399, 1); }
    // Rows and columns count from 1. In attr, 8 added to the colour means reverse and 16 means
    // blinking. Printing moves the text cursor, so cases about the cursor place it again
    // afterwards.
    void Put(int row, int column, int attr, std::string_view sjisText) {
        text.Locate(row, column);
        text.SetColour(attr);
        text.Print(sjisText);
    }
    // The position is in dots, not cells: x = 35, y = 37 falls in the cell whose top left dot is
    // (32, 32).
    void Pointer(int x, int y, std::uint16_t screenMask, std::uint16_t pointerMask) {
        mouse.SetTextPointer(screenMask, pointerMask);
        mouse.MoveTo(x, y);
        mouse.ShowPointer();
    }
};

struct Probe {
    int x;
    int y;
    Rgb colour;
};

// The probes sit on both sides of an edge where they can, such as a stroke and the dot beside it,
// so that a wrong width or offset shows up.
struct Case {
    std::string name;
    std::function<void(Screen&)> setup;
    CompositeOptions options;
    std::vector<Probe> probes;
};

// Gives failures a readable colour such as #FF8800. The buffer holds exactly the mark, six digits
// and the final zero.
std::string Show(Rgb c) {
    char text[8];
    std::snprintf(text, sizeof(text), "#%02X%02X%02X", c.r, c.g, c.b);
    return text;
}

TEST(Composite, DrawsTextOverGraphicsByTheCellRules) {
    const CompositeOptions shown;
    // The phases are passed in rather than taken from a clock, so the result does not depend on
    // time. Each of these two options turns off one phase and leaves the other at its default.
    const CompositeOptions blinkHidden{.blinkVisible = false};
    const CompositeOptions cursorHidden{.textCursorVisible = false};
    const std::vector<Case> cases = {
        {"normal glyph dots in the text colour, the rest graphics",
         [](Screen& s) { s.Put(1, 1, 4, "A"); },
         shown,
         {{0, 0, kRed}, {0, 15, kRed}, {1, 0, kBlue}}},
        {"reverse cell filled, its strokes show the graphics",
         [](Screen& s) { s.Put(1, 1, 4 + 8, "A"); },
         shown,
         {{0, 0, kBlue}, {1, 0, kRed}, {7, 15, kRed}}},
        {"blinking cell in its shown phase",
         [](Screen& s) { s.Put(1, 1, 4 + 16, "A"); },
         shown,
         {{0, 0, kRed}}},
        {"blinking cell hidden",
         [](Screen& s) { s.Put(1, 1, 4 + 16, "A"); },
         blinkHidden,
         {{0, 0, kBlue}, {1, 0, kBlue}}},
        {"blinking reverse cell hidden shows only graphics",
         [](Screen& s) { s.Put(1, 1, 4 + 8 + 16, "A"); },
         blinkHidden,
         {{0, 0, kBlue}, {1, 0, kBlue}}},
        {"double-byte character drawn 16 dots wide from its first cell",
         [](Screen& s) { s.Put(2, 1, 4, "あ"_sj); },
         shown,
         {{0, 16, kRed}, {14, 16, kBlue}, {15, 16, kRed}, {16, 16, kBlue}}},
        {"double-byte reverse fills both cells",
         [](Screen& s) { s.Put(2, 1, 4 + 8, "あ"_sj); },
         shown,
         {{0, 16, kBlue}, {8, 16, kRed}, {15, 16, kBlue}, {16, 16, kBlue}}},
        {"blank cell shows graphics",
         [](Screen& s) { s.Put(1, 1, 4, " "); },
         shown,
         {{0, 0, kBlue}, {7, 15, kBlue}}},
        {"blank reverse cell filled",
         [](Screen& s) { s.Put(1, 1, 4 + 8, " "); },
         shown,
         {{0, 0, kRed}, {7, 15, kRed}, {8, 0, kBlue}}},
        {"palette colours the graphics",
         [](Screen& s) { s.palette.Set(1, 0xF80); },
         shown,
         {{5, 5, Rgb{255, 136, 0}}}},
        {"pointer on a blank cell: a reverse block in the pointer colour",
         [](Screen& s) { s.Pointer(4 * 8 + 3, 2 * 16 + 5, 0x70FF, 0x0500); },
         shown,
         {{32, 32, kMagenta}, {39, 47, kMagenta}, {40, 32, kBlue}, {31, 32, kBlue}}},
        {"pointer on a glyph: the glyph in the masked colour",
         [](Screen& s) {
             s.Put(1, 1, 7, "A");
             // The first mask keeps colour 7 and the second flips all three of its bits, giving 0,
             // black.
             s.Pointer(0, 0, 0x77FF, 0x7700);
         },
         shown,
         {{0, 0, kBlack}, {1, 0, kBlue}}},
        {"pointer keeps reverse",
         [](Screen& s) {
             s.Put(1, 1, 4 + 8, "A");
             // Colour 4 becomes 5 and the reverse bit stays, so the fill turns magenta while the
             // stroke at dot 0 still shows blue.
             s.Pointer(2, 2, 0x70FF, 0x0500);
         },
         shown,
         {{0, 0, kBlue}, {1, 0, kMagenta}}},
        {"pointer on the second half takes the whole double-byte character",
         [](Screen& s) {
             s.Put(1, 1, 4, "あ"_sj);
             // Dot 12 lies in the second cell, yet the stroke at dot 0 in the first has to change
             // colour as well.
             s.Pointer(12, 0, 0x70FF, 0x0500);
         },
         shown,
         {{0, 0, kMagenta}, {15, 0, kMagenta}, {8, 0, kBlue}}},
        {"hidden pointer changes nothing",
         [](Screen& s) {
             s.Pointer(0, 0, 0x70FF, 0x0500);
             // The cell is blank, so a pointer still shown would have made dot (0, 0) magenta.
             s.mouse.HidePointer();
         },
         shown,
         {{0, 0, kBlue}}},
        {"text cursor inverts its scan lines",
         [](Screen& s) {
             s.Put(2, 2, 4, "A");
             s.text.Locate(2, 3);
             s.text.SetCursorShape(14, 15);
             s.text.SetCursorVisible(true);
         },
         shown,
         {{16, 16 + 13, kBlue}, {16, 16 + 14, kYellow}, {23, 16 + 15, kYellow}, {24, 30, kBlue}}},
        {"text cursor over a glyph inverts the glyph's dots too",
         [](Screen& s) {
             s.Put(1, 1, 4, "A");
             // Moves the cursor back onto the glyph, since printing left it one cell further on.
             // Inverting then turns the red stroke cyan and the blue around it yellow.
             s.text.Locate(1, 1);
             s.text.SetCursorShape(0, 15);
             s.text.SetCursorVisible(true);
         },
         shown,
         {{0, 0, Rgb{0, 255, 255}}, {1, 0, kYellow}}},
        {"text cursor on a double-byte character is two cells wide",
         [](Screen& s) {
             s.Put(1, 1, 4, "あ"_sj);
             // The cursor is placed on the first cell only, but dot 14, in the second, is expected
             // to be inverted too.
             s.text.Locate(1, 1);
             s.text.SetCursorShape(13, 15);
             s.text.SetCursorVisible(true);
         },
         shown,
         {{14, 14, kYellow}, {16, 14, kBlue}}},
        {"text cursor in its hidden phase",
         [](Screen& s) {
             s.text.Locate(1, 1);
             // The text plane has its cursor switched on, but the hidden phase in the options
             // overrides that.
             s.text.SetCursorVisible(true);
         },
         cursorHidden,
         {{0, 15, kBlue}}},
    };

    const FontRom font = FixtureFont();
    // Reused from case to case without clearing, so Composite has to write even the dots where
    // nothing but graphics shows.
    std::vector<Rgb> out(kScreenWidth * kScreenHeight);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen screen;
        c.setup(screen);
        Composite(screen.text, screen.graphics, screen.palette, screen.mouse, font, c.options,
                  out.data());
        // The picture is stored row by row, so dot (x, y) is at y * kScreenWidth + x.
        for (const Probe& p : c.probes) {
            EXPECT_EQ(Show(out[p.y * kScreenWidth + p.x]), Show(p.colour))
                << "at " << p.x << "," << p.y;
        }
    }
}

// The low hex digit of each mask's high byte acts on the colour: AND with the first mask, then XOR
// with the second. With 0x70FF and 0x0500, 7 becomes 0 and then 5; with 0x77FF and 0x7700, 6 stays
// 6 and then becomes 1.
TEST(PointerAttribute, MasksTheColourAndKeepsReverseAndBlink) {
    MouseDevice mouse(true);
    mouse.SetTextPointer(0x70FF, 0x0500);
    EXPECT_EQ(PointerAttribute(7, false, mouse), 5);
    EXPECT_EQ(PointerAttribute(7 + 8 + 16, false, mouse), 5 + 8 + 16);
    // Passing true adds the reverse bit, which is what makes the pointer a solid block on a blank
    // cell.
    EXPECT_EQ(PointerAttribute(7, true, mouse), 5 + 8);
    mouse.SetTextPointer(0x77FF, 0x7700);
    EXPECT_EQ(PointerAttribute(6, false, mouse), 1);
}

} // namespace
} // namespace dxv
