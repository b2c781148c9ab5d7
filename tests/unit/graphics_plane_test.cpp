/*
 * Exercises the 640 by 400 drawing plane and its palette by drawing small figures and comparing
 * the dots. Picture turns a rectangle into readable rows for exact shapes, while CountDots scans
 * the whole plane and so catches stray dots outside the part looked at. Lines, boxes, fills and
 * blocks are each tried with and without a window, because the window set on a plane clips later
 * drawing until it is reset. Block tests also fix the byte layout that StoreBlock writes and
 * PutBlock reads.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/graphics/graphics_plane.h"

namespace dxv {
namespace {

// The dots of a rectangle as rows of hex digits, "." for colour 0.
std::vector<std::string> Picture(const GraphicsPlane& plane, int x1, int y1, int x2, int y2) {
    std::vector<std::string> rows;
    for (int y = y1; y <= y2; ++y) {
        std::string row;
        for (int x = x1; x <= x2; ++x) {
            const int colour = plane.DotAt(x, y);
            row += colour == 0 ? '.' : "0123456789ABCDEF"[colour];
        }
        rows.push_back(row);
    }
    return rows;
}

// Reads the raw dots rather than going through coordinates, so an active window does not affect
// the count.
int CountDots(const GraphicsPlane& plane, int colour) {
    int count = 0;
    for (int i = 0; i < GraphicsPlane::kWidth * GraphicsPlane::kHeight; ++i) {
        count += plane.Dots()[i] == colour;
    }
    return count;
}

using Rows = std::vector<std::string>;

TEST(GraphicsPlaneLine, DrawsBothEndsAndTheSameDotsInEitherDirection) {
    GraphicsPlane forward;
    forward.Line(0, 0, 4, 2, 1);
    // At x 1 and x 3 the exact line lies halfway between two rows, at 0.5 and 1.5. Both dots take
    // the upper row, and drawing from the other end must settle these ties the same way.
    EXPECT_EQ(Picture(forward, 0, 0, 4, 2), (Rows{"11...", "..11.", "....1"}));

    GraphicsPlane backward;
    backward.Line(4, 2, 0, 0, 1);
    EXPECT_EQ(Picture(backward, 0, 0, 4, 2), Picture(forward, 0, 0, 4, 2));

    GraphicsPlane steep;
    steep.Line(2, 4, 0, 0, 3);
    EXPECT_EQ(Picture(steep, 0, 0, 2, 4), (Rows{"3..", "3..", ".3.", ".3.", "..3"}));

    GraphicsPlane anti;
    anti.Line(3, 0, 0, 3, 5);
    EXPECT_EQ(Picture(anti, 0, 0, 3, 3), (Rows{"...5", "..5.", ".5..", "5..."}));

    GraphicsPlane dot;
    dot.Line(7, 7, 7, 7, 9);
    EXPECT_EQ(Picture(dot, 6, 6, 8, 8), (Rows{"...", ".9.", "..."}));
}

TEST(GraphicsPlaneLine, IsClippedToThePlaneAndTheWindow) {
    GraphicsPlane plane;
    plane.Line(-30000, 5, 30000, 5, 2);
    plane.Line(-100, -100, 1000, 1000, 3);
    EXPECT_EQ(plane.DotAt(0, 5), 2);
    EXPECT_EQ(plane.DotAt(639, 5), 2);
    EXPECT_EQ(plane.DotAt(0, 0), 3);
    EXPECT_EQ(plane.DotAt(399, 399), 3);
    // The horizontal line fills 640 dots and the diagonal 400, one for each row. They share the
    // dot (5, 5), which is counted once.
    EXPECT_EQ(CountDots(plane, 2) + CountDots(plane, 3), 640 + 400 - 1);

    GraphicsPlane windowed;
    windowed.SetWindow(10, 10, 20, 20);
    windowed.Line(0, 15, 639, 15, 4);
    windowed.Line(15, 0, 15, 399, 4);
    // Window edges are inclusive, so 10 to 20 is 11 dots each way, less the shared crossing at
    // (15, 15).
    EXPECT_EQ(CountDots(windowed, 4), 11 + 11 - 1);
    EXPECT_EQ(windowed.DotAt(10, 15), 4);
    EXPECT_EQ(windowed.DotAt(9, 15), 0);
    EXPECT_EQ(windowed.DotAt(21, 15), 0);
}

TEST(GraphicsPlaneWindow, TakesCornersInAnyOrderClampedToThePlane) {
    GraphicsPlane plane;
    EXPECT_FALSE(plane.HasWindow());
    // The corners are sorted first and then clamped: x 600 to 700 becomes 600 to 639, and y -5 to
    // 10 becomes 0 to 10.
    plane.SetWindow(700, 10, 600, -5);
    EXPECT_TRUE(plane.HasWindow());
    EXPECT_EQ(plane.WindowLeft(), 600);
    EXPECT_EQ(plane.WindowRight(), 639);
    EXPECT_EQ(plane.WindowTop(), 0);
    EXPECT_EQ(plane.WindowBottom(), 10);
    plane.ResetWindow();
    EXPECT_FALSE(plane.HasWindow());
    EXPECT_EQ(plane.WindowRight(), 639);
    EXPECT_EQ(plane.WindowBottom(), 399);
}

TEST(GraphicsPlaneWindow, ClipsDotsAndClearsOnlyItself) {
    GraphicsPlane plane;
    plane.BoxFill(0, 0, 639, 399, 13);
    // The window covers x 1 to 4 and y 1 to 2. The dot at (0, 0) lies outside it and keeps colour
    // 13, while the one at (2, 2) is drawn.
    plane.SetWindow(4, 2, 1, 1);
    plane.ClearWindow();
    plane.SetDot(0, 0, 5);
    plane.SetDot(2, 2, 5);
    EXPECT_EQ(Picture(plane, 0, 0, 5, 3), (Rows{"DDDDDD", "D....D", "D.5..D", "DDDDDD"}));

    // Unlike ClearWindow, this clears past the window edges, yet the window stays set.
    plane.ClearAll();
    EXPECT_EQ(CountDots(plane, 0), 640 * 400);
    EXPECT_TRUE(plane.HasWindow());
}

TEST(GraphicsPlaneBox, OutlinesAndFillsWithCornersInAnyOrder) {
    GraphicsPlane plane;
    plane.Box(5, 4, 1, 1, 6);
    EXPECT_EQ(Picture(plane, 0, 0, 6, 5),
              (Rows{".......", ".66666.", ".6...6.", ".6...6.", ".66666.", "......."}));

    GraphicsPlane same;
    same.Box(1, 4, 5, 1, 6);
    EXPECT_EQ(Picture(same, 0, 0, 6, 5), Picture(plane, 0, 0, 6, 5));

    GraphicsPlane filled;
    filled.SetWindow(2, 0, 639, 399);
    // Sorted, x runs from -10 to 4; the window cuts that to 2 to 4, leaving three columns in rows
    // 1 to 3.
    filled.BoxFill(4, 3, -10, 1, 15);
    EXPECT_EQ(Picture(filled, 0, 0, 5, 4),
              (Rows{"......", "..FFF.", "..FFF.", "..FFF.", "......"}));
}

TEST(GraphicsPlaneRevision, MovesOncePerOperation) {
    GraphicsPlane plane;
    const std::uint64_t start = plane.Revision();
    plane.BoxFill(0, 0, 639, 399, 1);
    // One step for the whole fill, not one for each dot written.
    EXPECT_EQ(plane.Revision(), start + 1);
    plane.Box(0, 0, 100, 100, 7);
    plane.Paint(50, 50, 3, 7);
    EXPECT_EQ(plane.Revision(), start + 3);
    // A fill that starts on the border changes nothing.
    plane.Paint(0, 0, 3, 7);
    EXPECT_EQ(plane.Revision(), start + 3);
}

TEST(GraphicsPlanePaint, FillsAClosedBoxUpToItsBorder) {
    GraphicsPlane plane;
    plane.Box(1, 1, 5, 4, 7);
    plane.Paint(3, 2, 2, 7);
    EXPECT_EQ(Picture(plane, 0, 0, 6, 5),
              (Rows{".......", ".77777.", ".72227.", ".72227.", ".77777.", "......."}));
    EXPECT_EQ(CountDots(plane, 2), 6);
}

TEST(GraphicsPlanePaint, StartOnTheBorderChangesNothing) {
    GraphicsPlane plane;
    plane.Box(1, 1, 5, 4, 7);
    plane.Paint(1, 3, 2, 7);
    EXPECT_EQ(CountDots(plane, 2), 0);
    // A start outside the plane is ignored in the same way as one on the border.
    plane.Paint(-1, 3, 2, 7);
    EXPECT_EQ(CountDots(plane, 2), 0);
}

TEST(GraphicsPlanePaint, CrossesDotsOfAnyColourButTheBorder) {
    GraphicsPlane plane;
    plane.Box(0, 0, 9, 9, 7);
    // These 32 dots already have the fill colour. A fill that treated them as finished would stop
    // at its own start point and miss the rest of the interior.
    plane.BoxFill(1, 1, 4, 8, 3); // already the fill colour
    plane.SetDot(6, 5, 12);
    plane.Paint(2, 2, 3, 7);
    // The 10 by 10 box has 36 border dots and 8 x 8 = 64 inside, including the odd dot of colour
    // 12.
    EXPECT_EQ(CountDots(plane, 3), 64);
    EXPECT_EQ(CountDots(plane, 7), 36);

    // Filling in the border colour itself ends too.
    plane.Paint(5, 5, 7, 7);
    // Each dot painted here becomes a border dot at once, yet all 64 inside are still reached: 36
    // + 64 = 100.
    EXPECT_EQ(CountDots(plane, 7), 100);
}

TEST(GraphicsPlanePaint, StopsAtTheWindowEdge) {
    GraphicsPlane plane;
    plane.SetWindow(0, 0, 15, 399);
    plane.Paint(5, 5, 2, 7);
    // The window edge acts as a border although no dots of colour 7 are there.
    EXPECT_EQ(CountDots(plane, 2), 16 * 400);
    EXPECT_EQ(plane.DotAt(16, 5), 0);
    plane.Paint(100, 5, 4, 7); // outside the window
    EXPECT_EQ(CountDots(plane, 4), 0);
}

// A comb of walls that makes one path of about 128,000 dots snake over the whole plane: a
// recursive fill would go that deep.
TEST(GraphicsPlanePaint, FillsALongWindingRegion) {
    GraphicsPlane plane;
    for (int x = 1; x < GraphicsPlane::kWidth; x += 2) {
        // Walls stand on odd columns with gaps alternating between bottom and top: x 1 opens at y
        // 399, x 3 at y 0. The path therefore runs the full height of each even column before it
        // can pass to the next.
        const int gapY = (x / 2) % 2 == 0 ? GraphicsPlane::kHeight - 1 : 0;
        plane.Line(x, 0, x, GraphicsPlane::kHeight - 1, 7);
        plane.SetDot(x, gapY, 0);
    }
    plane.Paint(0, 0, 5, 7);
    // The walls keep colour 7, and everything else, gaps included, must have been reached, so the
    // two counts together make up the plane.
    EXPECT_EQ(CountDots(plane, 5) + CountDots(plane, 7), 640 * 400);

    GraphicsPlane open;
    open.Paint(320, 200, 4, 7);
    EXPECT_EQ(CountDots(open, 4), 640 * 400);
}

// A globe of meridians and parallels, as the ending draws it: a fill inside one cell stays in
// that cell, and a fill on a grid line does nothing.
TEST(GraphicsPlanePaint, FillsOneCellOfAWireGlobe) {
    GraphicsPlane plane;
    const double kPi = 3.14159;
    // Each pass draws one meridian from the top pole (320, 1) downwards. The factor t scales its
    // width from -1 to 1, and at 90 degrees it is practically 0, which gives the straight centre
    // line at x 320.
    for (int degrees = 180; degrees >= 0; degrees -= 10) {
        const double t = std::cos(degrees * kPi / 180);
        int lastX = 320;
        int lastY = 1;
        for (int i = 1; i <= 180; ++i) {
            const double a = (270 - i) * kPi / 180;
            const int x = static_cast<int>(std::lround(320 - 199 * std::cos(a) * t));
            const int y = static_cast<int>(std::lround(199 * std::sin(a) + 200));
            plane.Line(lastX, lastY, x, y, 7);
            lastX = x;
            lastY = y;
        }
    }
    for (int i = 10; i <= 170; i += 10) {
        const double a = (270 - i) * kPi / 180;
        // The cosine is negative over this range, so the offset is too and the line is drawn from
        // right to left.
        const int offset = static_cast<int>(std::lround(199 * std::cos(a)));
        const int y = static_cast<int>(std::lround(199 * std::sin(a) + 200));
        plane.Line(320 - offset, y, 320 + offset, y, 7);
    }

    plane.Paint(325, 205, 2, 7);
    const int cell = CountDots(plane, 2);
    // The cell right of and below the centre is roughly 34 dots each way, about 1100 in all. The
    // bounds leave room for rounding, while a leak into neighbouring cells or the background would
    // break the upper one or the radius check below.
    EXPECT_GT(cell, 50);
    EXPECT_LT(cell, 2000);
    for (int y = 0; y < GraphicsPlane::kHeight; ++y) {
        for (int x = 0; x < GraphicsPlane::kWidth; ++x) {
            if (plane.DotAt(x, y) == 2) {
                ASSERT_LT(std::hypot(x - 320, y - 200), 200) << x << "," << y;
            }
        }
    }

    // Painted again, the cell takes the last colour.
    plane.Paint(325, 205, 4, 7);
    // Colour 2 is not the border, so the second fill replaces it and must cover exactly the same
    // dots.
    EXPECT_EQ(CountDots(plane, 2), 0);
    EXPECT_EQ(CountDots(plane, 4), cell);

    const int grid = CountDots(plane, 7);
    plane.Paint(320, 300, 5, 7); // on the centre meridian
    EXPECT_EQ(CountDots(plane, 5), 0);
    EXPECT_EQ(CountDots(plane, 7), grid);
}

TEST(GraphicsPlaneBlock, HasTheOldPlanarLayout) {
    GraphicsPlane plane;
    plane.SetDot(0, 0, 1);
    plane.SetDot(1, 0, 2);
    plane.SetDot(2, 0, 4);
    plane.SetDot(3, 0, 8);
    plane.SetDot(9, 0, 15);
    plane.SetDot(8, 1, 5);
    // Width and height come first, low byte first. Each row then holds its four planes in turn,
    // leftmost dot in the highest bit. The dot at x 9 has colour 15 and so sets 0x40 in the second
    // byte of all four planes; colour 5 at x 8 in row 1 sets 0x80 in planes 0 and 2 only.
    const std::vector<std::uint8_t> expected = {
        0x0A, 0x00, 0x02, 0x00,                         // 10 x 2 dots
        0x80, 0x40, 0x40, 0x40, 0x20, 0x40, 0x10, 0x40, // row 0: planes 0-3, two bytes each
        0x00, 0x80, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, // row 1
    };
    EXPECT_EQ(plane.StoreBlock(0, 0, 9, 1), expected);
    EXPECT_EQ(plane.StoreBlock(9, 1, 0, 0), expected);
    EXPECT_EQ(GraphicsPlane::BlockSize(10, 2), expected.size());
}

TEST(GraphicsPlaneBlock, SizeFollowsTheByteRule) {
    // Four header bytes plus four planes of whole bytes per row: 215 dots need 27 bytes, and 4 +
    // 27 x 4 x 181 = 19552.
    EXPECT_EQ(GraphicsPlane::BlockSize(215, 181), 19'552u);
    EXPECT_EQ(GraphicsPlane::BlockSize(32, 32), 516u);
    GraphicsPlane plane;
    const std::vector<std::uint8_t> picture = plane.StoreBlock(199, 100, 413, 280);
    ASSERT_EQ(picture.size(), 19'552u);
    EXPECT_EQ(picture[0] | (picture[1] << 8), 215);
    EXPECT_EQ(picture[2] | (picture[3] << 8), 181);
}

class GraphicsPlaneBlockTrip : public ::testing::Test {
protected:
    // Neighbouring dots differ in colour, so a shifted row or swapped planes would show. A width
    // of 13 leaves three unused bits in each plane row.
    void SetUp() override {
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 13; ++x) {
                source_.SetDot(10 + x, 20 + y, (x * 3 + y * 5) % 16);
            }
        }
        block_ = source_.StoreBlock(10, 20, 22, 24);
    }
    GraphicsPlane source_;
    std::vector<std::uint8_t> block_;
};

TEST_F(GraphicsPlaneBlockTrip, PutsBackEveryDotReplacingWhatIsThere) {
    ASSERT_EQ(block_.size(), GraphicsPlane::BlockSize(13, 5));
    GraphicsPlane target;
    target.BoxFill(0, 0, 639, 399, 13);
    target.PutBlock(100, 50, block_);
    EXPECT_EQ(Picture(target, 100, 50, 112, 54), Picture(source_, 10, 20, 22, 24));
    // The dots just beside and below the block are untouched, so the unused bits after the 13th
    // dot are not drawn.
    EXPECT_EQ(target.DotAt(99, 50), 13);
    EXPECT_EQ(target.DotAt(113, 54), 13);
    EXPECT_EQ(target.DotAt(100, 55), 13);
}

TEST_F(GraphicsPlaneBlockTrip, IsClippedByTheWindow) {
    GraphicsPlane target;
    target.SetWindow(0, 0, 104, 51);
    target.PutBlock(100, 50, block_);
    Rows expected = Picture(source_, 10, 20, 14, 21);
    EXPECT_EQ(Picture(target, 100, 50, 104, 51), expected);
    // The window admits 5 x 2 = 10 dots of the block, of which one has colour 0 and cannot be told
    // from the empty plane.
    EXPECT_EQ(CountDots(target, 0), 640 * 400 - 10 + 1); // the block's own dot (0,0) is 0

    GraphicsPlane corner;
    corner.PutBlock(-3, -2, block_);
    // Placed at (-3, -2), the block loses its first three columns and two rows, so source dot (13,
    // 22) lands at (0, 0).
    EXPECT_EQ(Picture(corner, 0, 0, 9, 2), Picture(source_, 13, 22, 22, 24));
}

TEST_F(GraphicsPlaneBlockTrip, ShortBlockDrawsTheDotsItHolds) {
    // Two whole rows of 8 bytes and seven bytes of the third: its first 8 dots are complete.
    std::vector<std::uint8_t> shortBlock(block_.begin(), block_.begin() + 4 + 16 + 7);
    GraphicsPlane target;
    target.BoxFill(0, 0, 639, 399, 13);
    target.PutBlock(0, 0, shortBlock);
    Rows expected = Picture(source_, 10, 20, 22, 24);
    // The missing byte is the second one of plane 3, so dots 8 to 12 are incomplete and keep the
    // background instead of a colour made from three planes.
    expected[2].replace(8, 5, "DDDDD");
    expected[3] = expected[4] = "DDDDDDDDDDDDD";
    EXPECT_EQ(Picture(target, 0, 0, 12, 4), expected);

    // This one ends before its height, so nothing is drawn.
    target.PutBlock(0, 0, {0x05, 0x00});
    EXPECT_EQ(Picture(target, 0, 0, 12, 4), expected);
}

TEST(GraphicsPlaneBlock, StoresZeroForDotsOutsideThePlane) {
    GraphicsPlane plane;
    plane.BoxFill(636, 0, 639, 0, 15);
    const std::vector<std::uint8_t> block = plane.StoreBlock(636, 0, 643, 0);
    // Only x 636 to 639 exist, so each plane byte has its upper four bits set and the rest 0.
    EXPECT_EQ(block, (std::vector<std::uint8_t>{8, 0, 1, 0, 0xF0, 0xF0, 0xF0, 0xF0}));
}

TEST(PaletteTest, DefaultHasFullAndDimHues) {
    const auto entries = Palette::Default();
    // Index bits 0, 1 and 2 switch on the lowest, middle and highest hex digit. Adding 8 dims F to
    // A, so 13 = 8 + 4 + 1 gives 0xA0A; entry 8 by itself is the exception, a grey of 0x777.
    EXPECT_EQ(entries[0], 0x000);
    EXPECT_EQ(entries[1], 0x00F);
    EXPECT_EQ(entries[2], 0x0F0);
    EXPECT_EQ(entries[4], 0xF00);
    EXPECT_EQ(entries[6], 0xFF0);
    EXPECT_EQ(entries[7], 0xFFF);
    EXPECT_EQ(entries[8], 0x777);
    EXPECT_EQ(entries[9], 0x00A);
    EXPECT_EQ(entries[13], 0xA0A);
    EXPECT_EQ(entries[15], 0xAAA);
}

TEST(PaletteTest, SetChangesOneEntryAndResetRestores) {
    Palette palette;
    const std::uint64_t start = palette.Revision();
    palette.Set(13, 0x123);
    EXPECT_EQ(palette.Entry(13), 0x123);
    EXPECT_GT(palette.Revision(), start);
    palette.Reset();
    EXPECT_EQ(palette.Entry(13), 0xA0A);
}

TEST(PaletteTest, SetRejectsOutOfRangeIndexOrValue) {
    Palette palette;
    for (const auto& [index, value] : {std::pair{16, 0}, {-1, 0}, {0, 0x1000}, {0, -1}}) {
        try {
            palette.Set(index, value);
            // Reached only when Set did not throw, which makes the case fail.
            ADD_FAILURE() << index << " " << value;
        } catch (const BasicError& error) {
            EXPECT_EQ(error.code(), err::kIllegalFunctionCall);
        }
    }
    // The two bad values were aimed at entry 0, and the rejected calls must not have changed it.
    EXPECT_EQ(palette.Entry(0), 0);
}

} // namespace
} // namespace dxv
