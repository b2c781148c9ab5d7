#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "../support/headless_program.h"
#include "../support/temp_folder.h"
#include "ending/ending.h"
#include "platform/frontend/frontend.h"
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

// What the globe shows each time the ending waits: when (machine time since it began), its grid
// dots and the coloured dots inside its rim.
struct GlobeSample {
    Micros at = 0;
    int grid = 0;
    int coloured = 0;
};

class GlobeWatch : public Frontend {
public:
    GlobeWatch(Machine& machine, Frontend& inner) : inner_(inner), start_(machine.Time().Now()) {}
    void OnInputRead(Machine& machine, bool idle) override { inner_.OnInputRead(machine, idle); }
    void WaitUntil(Machine& machine, Micros deadline) override {
        GlobeSample sample{machine.Time().Now() - start_};
        for (int y = 0; y < GraphicsPlane::kHeight; ++y) {
            for (int x = 0; x < GraphicsPlane::kWidth; ++x) {
                const int dot = machine.Graphics().DotAt(x, y);
                const int dx = x - 320;
                const int dy = y - 200;
                sample.grid += dot == 7 ? 1 : 0;
                sample.coloured += dot != 0 && dot != 7 && dx * dx + dy * dy < 198 * 198 ? 1 : 0;
            }
        }
        samples.push_back(sample);
        inner_.WaitUntil(machine, deadline);
    }
    // The last sample taken by `seconds`.
    GlobeSample At(double seconds) const {
        GlobeSample last;
        for (const GlobeSample& sample : samples) {
            if (sample.at <= static_cast<Micros>(seconds * kMicrosPerSecond)) {
                last = sample;
            }
        }
        return last;
    }
    std::vector<GlobeSample> samples;

private:
    Frontend& inner_;
    Micros start_;
};

// The globe builds up in the machine's time: its grid within the first half second, then its
// cells colour in until about three seconds, and the panel grows only after that.
TEST_F(EndingTest, TheGlobeBuildsUpOverAboutThreeSeconds) {
    test::HeadlessProgram run(folder.Path(), "");
    Machine& machine = run.GetMachine();
    Frontend& headless = *machine.AttachedFrontend();
    GlobeWatch watch(machine, headless);
    machine.AttachFrontend(&watch);
    machine.Keys().Press(" ");
    ShowEnding(run.GetProgram());
    machine.AttachFrontend(&headless);

    const GlobeSample drawn = watch.At(3.4); // the pause before the panel grows
    EXPECT_GT(watch.At(0.2).grid, 0);
    EXPECT_LT(watch.At(0.2).grid, watch.At(0.45).grid);
    EXPECT_EQ(watch.At(0.45).coloured, 0);
    EXPECT_GT(watch.At(1.5).coloured, 0);
    EXPECT_LT(watch.At(1.5).coloured, watch.At(2.5).coloured);
    EXPECT_LT(watch.At(2.5).coloured, drawn.coloured);
    const auto done =
        std::find_if(watch.samples.begin(), watch.samples.end(),
                     [&](const GlobeSample& s) { return s.coloured == drawn.coloured; });
    ASSERT_NE(done, watch.samples.end());
    EXPECT_NEAR(static_cast<double>(done->at) / kMicrosPerSecond, 3.0, 0.1);
}

TEST_F(EndingTest, ShowsTheAllClearLinesAndAKeyEndsTheWait) {
    test::HeadlessProgram run(folder.Path(), "");
    Machine& machine = run.GetMachine();
    machine.Keys().Press(" ");
    const Micros before = machine.Time().Now();
    ShowEnding(run.GetProgram());
    // The picture takes its four seconds; the key ends the seven-second wait after it.
    EXPECT_LT(machine.Time().Now() - before, 5 * kMicrosPerSecond);
    EXPECT_TRUE(machine.Keys().HasKey());
    const std::string screen = DumpText(machine.Text());
    EXPECT_NE(screen.find("ＡＬＬ　ＣＬＥＡＲ！！！"), std::string::npos);
    EXPECT_NE(screen.find("おめでとうございます"), std::string::npos);
    EXPECT_EQ(machine.Text().AttributeAt(12, 30), 6);
    EXPECT_EQ(machine.Text().AttributeAt(13, 31), 7);
}

} // namespace
} // namespace dxv
