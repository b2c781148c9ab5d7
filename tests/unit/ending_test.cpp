/*
 * Runs the ending screen on a machine without a display and inspects what is left in its graphics
 * and text planes. Each run queues a key before ShowEnding, because the call returns only after
 * its wait is over.
 */
#include <gtest/gtest.h>

#include "../support/headless_program.h"
#include "../support/temp_folder.h"
#include "ending/ending.h"
#include "platform/sjis.h"
#include "platform/text/text_dump.h"

namespace dxv {
namespace {

using namespace literals;

class EndingTest : public ::testing::Test {
protected:
    test::TempFolder folder;
};

// Fills start only inside the drawn globe: outside it there are at most the stars, never a
// flooded background, whatever the seed.
TEST_F(EndingTest, FillsStayInsideTheGlobe) {
    // Nine seeds, 0 to 56, each with a new machine so that dots of an earlier picture are not
    // counted.
    for (int seed = 0; seed < 60; seed += 7) {
        test::HeadlessProgram run(folder.Path(), "");
        Machine& machine = run.GetMachine();
        machine.Randomize(seed);
        machine.Keys().Press(" ");
        ShowEnding(run.GetProgram());
        int lit = 0;
        for (int y = 0; y < GraphicsPlane::kHeight; ++y) {
            for (int x = 0; x < GraphicsPlane::kWidth; ++x) {
                const int dx = x - 320;
                const int dy = y - 200;
                // Compares squared distances from the centre (320, 200): x = 118 on row 200 gives
                // 202 * 202 = 40804, above 40401, so it counts as outside.
                if (dx * dx + dy * dy > 201 * 201 && machine.Graphics().DotAt(x, y) != 0) {
                    ++lit;
                }
            }
        }
        EXPECT_LE(lit, 2000) << "seed " << seed;
    }
}

TEST_F(EndingTest, ShowsTheAllClearLinesAndAKeyEndsTheWait) {
    test::HeadlessProgram run(folder.Path(), "");
    Machine& machine = run.GetMachine();
    machine.Keys().Press(" ");
    const Micros before = machine.Time().Now();
    ShowEnding(run.GetProgram());
    EXPECT_LT(machine.Time().Now() - before, 3 * kMicrosPerSecond);
    // The key is still queued: the wait notices it without taking it.
    EXPECT_TRUE(machine.Keys().HasKey());
    const std::string screen = DumpText(machine.Text());
    EXPECT_NE(screen.find("ＡＬＬ　ＣＬＥＡＲ！！！"), std::string::npos);
    EXPECT_NE(screen.find("おめでとうございます"), std::string::npos);
    EXPECT_EQ(machine.Text().AttributeAt(12, 30), 6);
    EXPECT_EQ(machine.Text().AttributeAt(13, 31), 7);
}

} // namespace
} // namespace dxv
