/*
 * Checks the two MAG tools from outside: dxv-makemag turns a PNG into a MAG file, and magview
 * draws that file on a graphics plane. A generated picture goes into a temporary folder, the tools
 * run there as child processes or through CommandRunner, and the tests judge them by exit status,
 * by the files left behind and by the dots drawn. What should be drawn comes from calling Quantise
 * in the test itself. Magview started directly works on an exchange file named by DXV_GVRAM, so
 * those tests compare that file byte for byte.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "../support/child_process.h"
#include "../support/temp_folder.h"
#include "mag/colour_quantiser.h"
#include "mag/mag_file.h"
#include "platform/commands/command_runner.h"
#include "platform/graphics/graphics_plane.h"
#include "platform/render/png.h"

namespace dxv {
namespace {

// The folder of the built tools, fixed at compile time by the build.
const std::string kTools = DXV_TEST_TOOLS_DIR;

// A picture of 12 colours with a transparent corner.
std::string TestPng(int width, int height) {
    std::vector<Rgb> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Gives blocks 5 dots wide and 4 high. A 30 x 20 picture reaches at most 29 / 5 + 19 /
            // 4 = 9, so it holds ten of the twelve shades. The largest shade, 11, gives 187 and
            // 68, so the casts lose nothing.
            const int shade = (x / 5 + y / 4) % 12;
            pixels.push_back(Rgb{static_cast<std::uint8_t>(shade * 17),
                                 static_cast<std::uint8_t>(255 - shade * 17),
                                 static_cast<std::uint8_t>(shade % 3 * 85)});
        }
    }
    return EncodePng(pixels.data(), width, height);
}

class MagToolsTest : public ::testing::Test {
protected:
    // Runs one tool in the temporary folder, waits for it and returns its exit status. argv[0] is
    // the bare tool name and gets the tools folder put before it; relative file names in argv
    // resolve in dir_.
    int RunTool(std::vector<std::string> argv, std::vector<std::string> env = {}) {
        argv[0] = kTools + "/" + argv[0];
        std::vector<std::string> all = test::InheritedEnvironment("DXV_");
        all.insert(all.end(), env.begin(), env.end());
        test::ChildOptions options;
        options.folder = dir_.Path();
        options.quietErrors = true;
        return test::WaitChild(test::StartChild(argv, all, options));
    }

    // Must stay first: members are built in the order declared, paths_ needs the folder and
    // runner_ needs paths_.
    test::TempFolder dir_;
    DosPaths paths_{dir_.Path()};
    CommandRunner runner_{paths_, kTools};
};

TEST_F(MagToolsTest, APngBecomesAMagThatTheViewerDrawsAsQuantised) {
    dir_.Write("cat.png", TestPng(30, 20));
    dir_.MakeFolder("Pics");
    ASSERT_EQ(RunTool({"dxv-makemag", "--keep", "screen", "cat.png", "Pics/Cat.MAG"}), 0);

    std::vector<Rgb> pixels;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(DecodePng(TestPng(30, 20), pixels, width, height));
    std::array<bool, 16> kept{};
    // These entries have to match what "--keep screen" keeps in the tool, or the palettes compared
    // below differ. Six of the sixteen are left unmarked, fewer than the ten colours in the
    // picture.
    for (const int entry : {0, 1, 2, 6, 7, 8, 9, 11, 13, 15}) {
        kept[static_cast<std::size_t>(entry)] = true;
    }
    const QuantisedPicture expected = Quantise(pixels, kept);

    GraphicsPlane plane;
    Palette palette;
    // Colours the whole 640 x 400 plane so that a dot drawn outside the picture shows up as
    // something other than 13.
    plane.BoxFill(0, 0, 639, 399, 13);
    // The capitals differ from the Pics/Cat.MAG on disk, so this also needs the DOS path lookup to
    // ignore case.
    EXPECT_EQ(runner_.Run("MAGVIEW -tq A:\\PICS\\CAT.MAG", plane, palette), 0);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(palette.Entry(i), expected.palette[static_cast<std::size_t>(i)]) << i;
    }
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 640; ++x) {
            // Without --at the picture's left edge is x = 416, so 30 columns end at 445. The dot
            // at (417, 1) is index 1 * 30 + 1 = 31.
            const bool inPicture = x >= 416 && x < 446 && y < 20;
            const int wanted =
                inPicture ? expected.indexes[static_cast<std::size_t>(y * 30 + x - 416)] : 13;
            ASSERT_EQ(plane.DotAt(x, y), wanted) << x << "," << y;
        }
    }
}

TEST_F(MagToolsTest, TheViewerLeavesTheExchangeFileAsItWasOnAnyFailure) {
    dir_.Write("cat.png", TestPng(8, 8));
    ASSERT_EQ(RunTool({"dxv-makemag", "cat.png", "good.mag"}), 0);
    const std::string good = dir_.Read("good.mag");
    // The header starts right after the first 0x1A byte; the offsets below count from there.
    const std::size_t header = good.find('\x1A') + 1;
    std::string colours256 = good;
    colours256[header + 3] = static_cast<char>(0x80);
    // The new signature is also 8 bytes long, so everything after it keeps its place and only the
    // signature is wrong.
    dir_.Write("bad/NOTMAG.MAG", "MAKI01  " + good.substr(8));
    dir_.Write("bad/256.MAG", colours256);
    dir_.Write("bad/CUT.MAG", good.substr(0, header + 40));
    dir_.Write("bad/EMPTY.MAG", "");
    dir_.MakeFolder("bad/FOLDER.MAG");
    // Opening a pipe for reading normally blocks until a writer comes, and there is none here, so
    // a viewer that simply opened it would hang the test.
    ASSERT_EQ(::mkfifo((dir_ / "bad/PIPE.MAG").c_str(), 0644), 0);

    GraphicsPlane plane;
    Palette palette;
    // Something must already be drawn, so that a viewer writing back an empty plane would be
    // noticed.
    plane.BoxFill(10, 10, 100, 100, 5);
    const std::string exchange = gvram::Encode(plane, palette);
    dir_.Write("exchange", exchange);
    const std::string gvramSetting = "DXV_GVRAM=" + (dir_ / "exchange");
    for (const char* name : {"bad/NOTMAG.MAG", "bad/256.MAG", "bad/CUT.MAG", "bad/EMPTY.MAG",
                             "bad/FOLDER.MAG", "bad/PIPE.MAG", "bad/MISSING.MAG"}) {
        // MISSING.MAG is never created. Each of these files gives status 1, while a missing
        // setting or argument gives 2 further down.
        EXPECT_EQ(RunTool({"magview", "-x", name}, {gvramSetting}), 1) << name;
        EXPECT_EQ(dir_.Read("exchange"), exchange) << name;
    }
    // An exchange file that is not DXV's is left alone, and without one nothing is drawn.
    dir_.Write("exchange", "not an exchange file");
    EXPECT_EQ(RunTool({"magview", "good.mag"}, {gvramSetting}), 1);
    EXPECT_EQ(dir_.Read("exchange"), "not an exchange file");
    EXPECT_EQ(RunTool({"magview", "good.mag"}), 2);
    EXPECT_EQ(RunTool({"magview"}, {gvramSetting}), 2);
}

TEST_F(MagToolsTest, TheConverterKeepsPicturesInsideThePictureArea) {
    struct Case {
        std::vector<std::string> at;
        int width;
        int height;
        int status;
    };
    // Status 1 means the picture does not fit the area, 2 that the arguments cannot be read. From
    // x = 416, a width of 224 ends at 639 and 225 would end at 640.
    const Case cases[] = {
        {{}, 224, 251, 0},                // 416..639 x 0..250
        {{"--at", "415,0"}, 225, 251, 0}, // the whole area
        {{}, 225, 10, 1},                 // one dot past the right edge
        {{}, 10, 252, 1},                 // one row past the bottom
        {{"--at", "414,0"}, 10, 10, 1},   // left of the area
        {{"--at", "x,0"}, 10, 10, 2},     // not a position
    };
    for (const Case& c : cases) {
        dir_.Write("in.png", TestPng(c.width, c.height));
        std::vector<std::string> argv = {"dxv-makemag"};
        argv.insert(argv.end(), c.at.begin(), c.at.end());
        argv.insert(argv.end(), {"in.png", "out.mag"});
        EXPECT_EQ(RunTool(argv), c.status) << c.width << " x " << c.height;
        EXPECT_EQ(dir_.Has("out.mag"), c.status == 0);
        // Comparing the whole folder listing also catches a partial or temporary file left by a
        // refused conversion.
        EXPECT_EQ(dir_.Names(), c.status == 0 ? (std::vector<std::string>{"in.png", "out.mag"})
                                              : std::vector<std::string>{"in.png"});
        // Keeps one case's output from being taken for the next one's. Removing a file that is not
        // there is no error.
        std::filesystem::remove(dir_ / "out.mag");
    }
}

} // namespace
} // namespace dxv
