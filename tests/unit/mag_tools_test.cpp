/*
 * Runs the built picture tools as child processes in a temporary folder and checks what they leave
 * behind: exit status, files, warnings and dots. The source pictures are generated here as PNG
 * bytes, dxv-makemag turns them into MAG files, and those are read back through DecodeMag or drawn
 * by the viewer. Where exact dots matter, the expected ones come from the quantiser called in this
 * process. RunTool waits for the child to end, so the next line can rely on the files a run wrote.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

#include "../support/child_process.h"
#include "../support/temp_folder.h"
#include "game/picture_contrast.h"
#include "i18n/messages.h"
#include "mag/mag_file.h"
#include "mag/picture_quantiser.h"
#include "platform/commands/command_runner.h"
#include "platform/graphics/graphics_plane.h"
#include "platform/render/png.h"

namespace dxv {
namespace {

// The names a palette hides, as the tools list them (in English here).
std::string HardToReadList(const std::array<std::uint16_t, 16>& palette) {
    return i18n::TrJoined(HardToReadTextNames(palette));
}

const std::string kTools = DXV_TEST_TOOLS_DIR;

// A picture of 12 colours with a transparent corner.
std::string TestPng(int width, int height) {
    std::vector<Rgb> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Blocks 5 dots wide and 4 high step through the shades: at x 29, y 19 the sum is 5 +
            // 4 = 9. The remainder keeps shade at 11 or less, so shade * 17 ends at 187 and every
            // component fits a byte.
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
    // Runs a tool in the folder; what it writes to its standard error goes to `errors`.
    int RunTool(std::vector<std::string> argv, std::vector<std::string> env = {},
                std::string* errors = nullptr) {
        // The first argument is the tool's bare name, so argv must not be empty. It is a copy, and
        // the caller's list keeps the bare name.
        argv[0] = kTools + "/" + argv[0];
        // The tools answer in English so that their warnings can be compared with HardToReadList.
        std::vector<std::string> all = test::InEnglish(test::InheritedEnvironment("DXV_"));
        all.insert(all.end(), env.begin(), env.end());
        test::ChildOptions options;
        options.folder = dir_.Path();
        options.quietErrors = errors == nullptr;
        // Inside the folder this file would show up in dir_.Names(), which the placement test
        // compares with an exact list.
        const std::string errorFile = dir_.Path() + ".errors"; // beside the folder
        const int fd = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        options.errorFd = fd;
        const int status = test::WaitChild(test::StartChild(argv, all, options));
        ::close(fd);
        // The child has ended by now, so its output is complete. The descriptor is open for
        // writing only, hence the second opening by name.
        if (errors != nullptr) {
            std::ifstream in(errorFile);
            errors->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        std::filesystem::remove(errorFile);
        return status;
    }

    MagPicture ReadMag(const std::string& name) {
        MagPicture picture;
        std::string error;
        // A fatal ASSERT cannot be used in a function that returns a value, so after a failed
        // decode the test goes on with whatever the picture holds.
        EXPECT_TRUE(DecodeMag(dir_.Read(name), picture, error)) << name << ": " << error;
        return picture;
    }

    // Members are initialised in this order: the paths need the folder and the runner needs the
    // paths. Destruction runs backwards, so the folder goes last.
    test::TempFolder dir_;
    DosPaths paths_{dir_.Path()};
    CommandRunner runner_{paths_, kTools};
};

TEST_F(MagToolsTest, APngBecomesAMagThatTheViewerDrawsAsQuantised) {
    dir_.Write("cat.png", TestPng(30, 20));
    dir_.MakeFolder("Pics");
    // The viewer is later given this file as A:\PICS\CAT.MAG, so the DOS path has to find
    // Pics/Cat.MAG whatever the case of its letters.
    ASSERT_EQ(RunTool({"dxv-makemag", "--own-palette", "--keep", "screen", "--at", "416,0",
                       "cat.png", "Pics/Cat.MAG"}),
              0);

    std::vector<Rgb> pixels;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(DecodePng(TestPng(30, 20), pixels, width, height));
    std::array<bool, 16> kept{};
    // The entries that --keep screen stands for. The list must match the tool's, or the palette
    // and dots expected here differ from those in the file.
    for (const int entry : {0, 1, 2, 6, 7, 8, 9, 11, 13, 15}) {
        kept[static_cast<std::size_t>(entry)] = true;
    }
    const QuantisedPicture expected = InOwnColours(pixels, width, height, kept);

    GraphicsPlane plane;
    Palette palette;
    // A known colour over all 640 x 400 dots shows up any dot the viewer changes outside the
    // picture.
    plane.BoxFill(0, 0, 639, 399, 13);
    EXPECT_EQ(runner_.Run("MAGVIEW -tq A:\\PICS\\CAT.MAG", plane, palette), 0);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(palette.Entry(i), expected.palette[static_cast<std::size_t>(i)]) << i;
    }
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 640; ++x) {
            const bool inPicture = x >= 416 && x < 446 && y < 20;
            // The indexes run row by row, 30 to a row, from the picture's own left edge: the dot
            // at (417, 2) is index 2 * 30 + 1 = 61.
            const int wanted =
                inPicture ? expected.indexes[static_cast<std::size_t>(y * 30 + x - 416)] : 13;
            // Stops at the first wrong dot; a picture drawn one dot off would otherwise report
            // thousands.
            ASSERT_EQ(plane.DotAt(x, y), wanted) << x << "," << y;
        }
    }
}

TEST_F(MagToolsTest, TheViewerLeavesTheExchangeFileAsItWasOnAnyFailure) {
    dir_.Write("cat.png", TestPng(8, 8));
    ASSERT_EQ(RunTool({"dxv-makemag", "cat.png", "good.mag"}), 0);
    const std::string good = dir_.Read("good.mag");
    // The header starts just after the first 0x1A byte, and the damage below is placed relative to
    // it.
    const std::size_t header = good.find('\x1A') + 1;
    std::string colours256 = good;
    colours256[header + 3] = static_cast<char>(0x80);
    // The replacement is 8 characters long, like the part it replaces, so everything after it
    // stays in place and only the signature is wrong.
    dir_.Write("bad/NOTMAG.MAG", "MAKI01  " + good.substr(8));
    dir_.Write("bad/256.MAG", colours256);
    dir_.Write("bad/CUT.MAG", good.substr(0, header + 40));
    dir_.Write("bad/EMPTY.MAG", "");
    dir_.MakeFolder("bad/FOLDER.MAG");
    // Nothing ever writes to this pipe. A plain blocking open for reading would wait for a writer
    // for ever, and RunTool would wait with it, so the viewer has to turn the pipe away.
    ASSERT_EQ(::mkfifo((dir_ / "bad/PIPE.MAG").c_str(), 0644), 0);

    GraphicsPlane plane;
    Palette palette;
    // The box gives the exchange file a drawing to lose, so a viewer that cleared or rewrote it
    // before failing would be noticed.
    plane.BoxFill(10, 10, 100, 100, 5);
    const std::string exchange = gvram::Encode(plane, palette);
    dir_.Write("exchange", exchange);
    const std::string gvramSetting = "DXV_GVRAM=" + (dir_ / "exchange");
    for (const char* name : {"bad/NOTMAG.MAG", "bad/256.MAG", "bad/CUT.MAG", "bad/EMPTY.MAG",
                             "bad/FOLDER.MAG", "bad/PIPE.MAG", "bad/MISSING.MAG"}) {
        EXPECT_EQ(RunTool({"magview", "-x", name}, {gvramSetting}), 1) << name;
        EXPECT_EQ(dir_.Read("exchange"), exchange) << name;
    }
    // An exchange file that is not DXV's is left alone, and without one nothing is drawn.
    dir_.Write("exchange", "not an exchange file");
    EXPECT_EQ(RunTool({"magview", "good.mag"}, {gvramSetting}), 1);
    EXPECT_EQ(dir_.Read("exchange"), "not an exchange file");
    // Status 2 answers a call that lacks something, here the exchange setting and then the
    // picture's name. Status 1 above means that a named file could not be used.
    EXPECT_EQ(RunTool({"magview", "good.mag"}), 2);
    EXPECT_EQ(RunTool({"magview"}, {gvramSetting}), 2);
}

TEST_F(MagToolsTest, TheConverterPlacesAndFitsPicturesInThePictureArea) {
    struct Case {
        std::vector<std::string> options;
        int width;
        int height;
        int status;
        MagPicture placed; // left, top, width and height of the picture written
    };
    const auto at = [](int left, int top, int width, int height) {
        MagPicture picture;
        picture.left = left;
        picture.top = top;
        picture.width = width;
        picture.height = height;
        return picture;
    };
    // The picture area is 415..639 x 0..250, and without --at a picture starts at (424, 24),
    // leaving 639 - 424 + 1 = 216 by 250 - 24 + 1 = 227 dots. With --fit the tighter side sets the
    // scale: 1024 x 768 shrinks by 216 / 1024 to 216 x 162, while 300 x 1000 shrinks by 227 / 1000
    // to 68 x 227.
    const Case cases[] = {
        {{}, 216, 227, 0, at(424, 24, 216, 227)},               // 424..639 x 24..250
        {{"--at", "415,0"}, 225, 251, 0, at(415, 0, 225, 251)}, // the whole area
        {{}, 217, 10, 1, {}},                                   // one dot past the right edge
        {{}, 10, 228, 1, {}},                                   // one row past the bottom
        {{"--at", "414,0"}, 10, 10, 1, {}},                     // left of the area
        {{"--at", "x,0"}, 10, 10, 2, {}},                       // not a position
        // --fit brings a larger picture down to the room from its position, keeping its aspect.
        {{"--fit"}, 1024, 768, 0, at(424, 24, 216, 162)},
        {{"--fit"}, 300, 1000, 0, at(424, 24, 68, 227)},
        {{"--fit", "--at", "415,0"}, 1000, 1000, 0, at(415, 0, 225, 225)},
        {{"--fit"}, 100, 80, 0, at(424, 24, 100, 80)}, // a smaller one stays as it is
        {{"--fit", "--at", "640,0"}, 10, 10, 1, {}},
        {{"--keep", "screen"}, 10, 10, 2, {}}, // kept entries mean nothing in the screen's colours
    };
    for (const Case& c : cases) {
        const std::string what = ::testing::PrintToString(c.options) + " " +
                                 std::to_string(c.width) + " x " + std::to_string(c.height);
        dir_.Write("in.png", TestPng(c.width, c.height));
        std::vector<std::string> argv = {"dxv-makemag"};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        argv.insert(argv.end(), {"in.png", "out.mag"});
        EXPECT_EQ(RunTool(argv), c.status) << what;
        // A refused picture must leave no output file at all, not even an incomplete one.
        EXPECT_EQ(dir_.Names(), c.status == 0 ? (std::vector<std::string>{"in.png", "out.mag"})
                                              : std::vector<std::string>{"in.png"})
            << what;
        if (c.status == 0) {
            const MagPicture written = ReadMag("out.mag");
            EXPECT_EQ(
                std::vector<int>({written.left, written.top, written.width, written.height}),
                std::vector<int>({c.placed.left, c.placed.top, c.placed.width, c.placed.height}))
                << what;
        }
        // Otherwise a case that should fail would find the output of the case before. Removing a
        // file that does not exist is no error.
        std::filesystem::remove(dir_ / "out.mag");
    }
}

// A sunny photograph's colours: yellows, greens and a pale sky in soft gradients.
std::string SunnyPng(int width, int height) {
    std::vector<Rgb> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Both gradients run from 0 to 255 and divide by the size less one, so width and
            // height must be at least 2.
            const int t = 255 * x / (width - 1);
            const int u = 255 * y / (height - 1);
            // The largest sums stay within a byte: 200 + 255 / 5 = 251 in the sky and 150 + 255 /
            // 3 = 235 below it.
            pixels.push_back(y < height / 3 ? Rgb{static_cast<std::uint8_t>(200 + t / 5),
                                                  static_cast<std::uint8_t>(220 + t / 9), 250}
                                            : Rgb{static_cast<std::uint8_t>(150 + t / 3),
                                                  static_cast<std::uint8_t>(160 + u / 4),
                                                  static_cast<std::uint8_t>(20 + t / 8)});
        }
    }
    return EncodePng(pixels.data(), width, height);
}

// A component as light, 0 to 1 (the sRGB curve undone): dithering keeps the light of an area.
double Light(std::uint8_t component) {
    const double c = component / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The mean light of each component over the pixels.
std::array<double, 3> MeanLight(const std::vector<Rgb>& pixels) {
    // Means are taken of light, not of component values: half black and half white dots give 0.5,
    // the light of component 188 and not of 128. An empty list gives zeros, since the division is
    // inside the loop.
    std::array<double, 3> sums{};
    for (const Rgb& c : pixels) {
        sums[0] += Light(c.r) / static_cast<double>(pixels.size());
        sums[1] += Light(c.g) / static_cast<double>(pixels.size());
        sums[2] += Light(c.b) / static_cast<double>(pixels.size());
    }
    return sums;
}

std::vector<Rgb> Shown(const MagPicture& picture) {
    std::vector<Rgb> pixels;
    for (const std::uint8_t dot : picture.dots) {
        pixels.push_back(PaletteRgb(picture.palette[dot]));
    }
    return pixels;
}

TEST_F(MagToolsTest, ThePictureKeepsTheScreensColoursUnlessToldAndWarnsOfWhatItHides) {
    struct Case {
        std::vector<std::string> options;
        std::vector<int> defaultEntries; // the entries that must keep the screen's colours
        bool warned;
    };
    // How far each component's mean light may lie from the source's: dithering keeps it.
    constexpr double kLightTolerance = 0.08;
    std::vector<int> all(16);
    std::iota(all.begin(), all.end(), 0);
    // Entries not listed are free to change, so an empty list checks none. Keeping entry 8 alone
    // still leaves texts hard to read, while keeping the whole screen set does not.
    const Case cases[] = {
        {{}, all, false}, // the screen's colours, dithered to the picture's shades
        {{"--own-palette"}, {}, true},
        {{"--own-palette", "--keep", "screen"}, {0, 1, 2, 6, 7, 8, 9, 11, 13, 15}, false},
        {{"--own-palette", "--keep", "8"}, {8}, true},
    };
    dir_.Write("sunny.png", SunnyPng(120, 90));
    std::vector<Rgb> source;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(DecodePng(SunnyPng(120, 90), source, width, height));
    const std::array<double, 3> sourceMean = MeanLight(source);
    const std::array<std::uint16_t, 16> screen = Palette::Default();
    for (const Case& c : cases) {
        const std::string what = ::testing::PrintToString(c.options);
        std::vector<std::string> argv = {"dxv-makemag"};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        argv.insert(argv.end(), {"sunny.png", "sunny.mag"});
        std::string errors;
        // Each case writes the same sunny.mag, so going on after a failure would examine the
        // picture of the case before.
        ASSERT_EQ(RunTool(argv, {}, &errors), 0) << what << ": " << errors;
        const MagPicture picture = ReadMag("sunny.mag");
        for (const int entry : c.defaultEntries) {
            EXPECT_EQ(picture.palette[static_cast<std::size_t>(entry)],
                      screen[static_cast<std::size_t>(entry)])
                << what << " entry " << entry;
        }
        // Compared both ways: a missing warning fails, and so does one that was not called for.
        EXPECT_EQ(errors.find("warning:") != std::string::npos, c.warned) << what << errors;
        if (c.warned) {
            // It names the texts, as the checker does.
            EXPECT_NE(errors.find(HardToReadList(picture.palette)), std::string::npos) << errors;
        }
        const std::array<double, 3> mean = MeanLight(Shown(picture));
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(mean[i], sourceMean[i], kLightTolerance) << what << " component " << i;
        }
    }
    // The screen's own palette hides no text, which is why the case that keeps all of it expects
    // no warning.
    EXPECT_EQ(HardToReadList(screen), "");
}

} // namespace
} // namespace dxv
