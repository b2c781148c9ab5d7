// The window's parts that need no display: where the picture sits, the settings file, and the
// desktop's text as the program's keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "../support/temp_folder.h"
#include "platform/frontend/input_text.h"
#include "platform/frontend/sdl/window_layout.h"
#include "platform/frontend/sdl/window_settings.h"
#include "platform/sjis.h"

namespace dxv {
namespace {

using namespace literals;

// An area of the window in pixels and where the picture must land in it, as left, top, width and
// height.
struct FitCase {
    int width;
    int height;
    PictureRect expected;
};

// The plain tests further down use this name too. They don't clash, because the instantiation's
// prefix makes this suite Areas/PictureFit.
class PictureFit : public ::testing::TestWithParam<FitCase> {};

// The scale is the smaller of width / 640 and height / 400, rounded down once the picture fits.
// For 1920x1080 these are 3 and 2, so the picture is 1280x800 with (1920 - 1280) / 2 = 320 to its
// left and 140 above. An odd remainder rounds down: 1279 wide leaves 639, so the left bar is 319.
TEST_P(PictureFit, IsTheLargestWholeScaleCentred) {
    EXPECT_EQ(FitPicture(GetParam().width, GetParam().height), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Areas, PictureFit,
                         ::testing::Values(FitCase{640, 400, {0, 0, 640, 400}},
                                           FitCase{1280, 800, {0, 0, 1280, 800}},
                                           FitCase{1300, 900, {10, 50, 1280, 800}},
                                           FitCase{1920, 1080, {320, 140, 1280, 800}},
                                           FitCase{1279, 1000, {319, 300, 640, 400}},
                                           // Smaller than the picture: shrunk, shape kept.
                                           FitCase{320, 400, {0, 100, 320, 200}},
                                           FitCase{640, 300, {80, 0, 480, 300}}));

// A shrunk picture has no whole scale and gives 0: 320 / 640 rounds down. Code that divides or
// multiplies by the result has to allow for that.
TEST(PictureFit, WholeScaleOfThePlacedPicture) {
    EXPECT_EQ(WholeScale(FitPicture(1920, 1080)), 2);
    EXPECT_EQ(WholeScale(FitPicture(640, 400)), 1);
    EXPECT_EQ(WholeScale(FitPicture(320, 200)), 0);
}

// Going to dots takes off the picture's corner, divides by the scale and then clamps. Area x 1289
// gives (1289 - 10) / 2 = 639, the last column, while 1299 gives 644 and is held at 639.
TEST(PictureFit, AreaPointsBecomeDotsHeldInsideThePlane) {
    const PictureRect rect = FitPicture(1300, 900); // 2x at 10, 50
    // Turns the two output arguments into one pair, so that a failure shows both coordinates.
    const auto dot = [&](int x, int y) {
        int dotX = 0;
        int dotY = 0;
        AreaToDot(rect, x, y, dotX, dotY);
        return std::pair{dotX, dotY};
    };
    EXPECT_EQ(dot(10, 50), std::pair(0, 0));
    EXPECT_EQ(dot(11, 51), std::pair(0, 0));
    EXPECT_EQ(dot(12, 52), std::pair(1, 1));
    EXPECT_EQ(dot(1289, 849), std::pair(639, 399));
    EXPECT_EQ(dot(0, 0), std::pair(0, 0)); // on the bars: the nearest edge
    EXPECT_EQ(dot(1299, 899), std::pair(639, 399));
    // The way back multiplies and then adds the corner: left 10 + 8 * 2 = 26, top 50 + 16 * 2 =
    // 82, and the size doubles to 16x32.
    EXPECT_EQ(DotsToArea(rect, 8, 16, 8, 16), (PictureRect{26, 82, 16, 32}));
}

TEST(WindowSettingsFile, ReadsWhatItWritesAndKeepsDefaultsForBadValues) {
    const WindowSettings settings{3, true};
    EXPECT_EQ(ParseWindowSettings(FormatWindowSettings(settings)), settings);
    // Line ends of CR LF are read as well as the bare LF that is written.
    EXPECT_EQ(ParseWindowSettings("scale=4\r\nfullscreen=1\r\n"), (WindowSettings{4, true}));
    // A value out of range leaves its own setting at the default: a scale starts at 1, and full
    // screen is 0 or 1.
    EXPECT_EQ(ParseWindowSettings("scale=0\nfullscreen=2\n"), WindowSettings{});
    // 17 is one past the largest scale, 16. A value that is no number and a line without "=" are
    // passed over without failing the whole file.
    EXPECT_EQ(ParseWindowSettings("scale=17\nscale=x\nnoise\n"), WindowSettings{});
    // Numbers are read strictly: a blank before the digits makes the value a bad one.
    EXPECT_EQ(ParseWindowSettings("scale= 3\n"), WindowSettings{});
}

// The size the player gave the window, kept whole or not at all: from the picture's own size
// up to that of the largest scale.
TEST(WindowSettingsFile, KeepsTheWindowSizeThePlayerGave) {
    const WindowSettings sized{1, false, 960, 600};
    // The text is compared exactly, so the order of the lines is fixed here too: scale, size,
    // fullscreen.
    EXPECT_EQ(FormatWindowSettings(sized), "scale=1\nsize=960x600\nfullscreen=0\n");
    EXPECT_EQ(ParseWindowSettings(FormatWindowSettings(sized)), sized);
    // A width and height of 0 mean that no size was given, and the size line is then left out.
    EXPECT_EQ(FormatWindowSettings(WindowSettings{}), "scale=2\nfullscreen=0\n");
    // The limits are 640x400 and 16 times that, 10240x6400, both included. One bad side drops
    // both: 639x600 gives 0x0, not a height of 600 alone.
    const std::pair<const char*, std::pair<int, int>> cases[] = {
        {"size=960x600", {960, 600}},
        {"size=640x400", {640, 400}},
        {"size=10240x6400", {10240, 6400}},
        {"size=639x600", {0, 0}},
        {"size=960x399", {0, 0}},
        {"size=10241x600", {0, 0}},
        {"size=960x6401", {0, 0}},
        {"size=960x", {0, 0}},
        {"size=x600", {0, 0}},
        {"size=960*600", {0, 0}},
        {"size=960x600x2", {0, 0}},
        {"size= 960x600", {0, 0}},
        {"size=-960x600", {0, 0}},
    };
    for (const auto& [line, size] : cases) {
        const WindowSettings settings = ParseWindowSettings(std::string(line) + "\n");
        EXPECT_EQ(std::pair(settings.width, settings.height), size) << line;
    }
}

// The environment belongs to the whole process, so both variables are put back at the end. The
// checks are EXPECTs, which let the test go on to that step after a failure.
TEST(WindowSettingsFile, LivesInTheUsersConfigurationFolder) {
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    // Copied because setenv may invalidate the text getenv returned. The old pointer is used
    // afterwards only to tell whether the variable was set.
    const std::string savedConfig = oldConfig != nullptr ? oldConfig : "";
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome != nullptr ? oldHome : "";

    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    setenv("HOME", "/home/me", 1);
    EXPECT_EQ(WindowSettingsPath(), "/cfg/dxv/window.conf");
    setenv("XDG_CONFIG_HOME", "relative", 1); // not absolute: to be ignored
    EXPECT_EQ(WindowSettingsPath(), "/home/me/.config/dxv/window.conf");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(WindowSettingsPath(), "/home/me/.config/dxv/window.conf");

    // A variable that was not set is removed again, since an empty one is not the same as none.
    oldConfig != nullptr ? setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1)
                         : unsetenv("XDG_CONFIG_HOME");
    oldHome != nullptr ? setenv("HOME", savedHome.c_str(), 1) : unsetenv("HOME");
}

TEST(WindowSettingsFile, IsWrittenWholeWithItsFolder) {
    test::TempFolder temp;
    const std::filesystem::path path = std::filesystem::path(temp.Path()) / "dxv" / "window.conf";
    // A file that does not exist reads as the defaults, not as an error.
    EXPECT_EQ(LoadWindowSettings(path), WindowSettings{});
    // The dxv folder is not made by the test, so the first save has to create it; the second has
    // to replace a file that is already there.
    ASSERT_TRUE(SaveWindowSettings(path, WindowSettings{1, true}));
    ASSERT_TRUE(SaveWindowSettings(path, WindowSettings{3, false}));
    EXPECT_EQ(LoadWindowSettings(path), (WindowSettings{3, false}));
    EXPECT_EQ(temp.Names("dxv"), std::vector<std::string>{"window.conf"}); // no temporary left
}

// The literal is split after \xff because a hex escape takes in all the hex digits that follow,
// and "b" is one.
TEST(DesktopText, EachCharacterIsOneShiftJisKey) {
    // A double-byte character is one key of two bytes; half-width kana one byte; what CP932
    // lacks (an emoji) and broken UTF-8 are dropped.
    EXPECT_EQ(SjisCharacters("a漢ｱ😀\xff"
                             "b"),
              (std::vector<std::string>{"a", "漢"_sj, "ｱ"_sj, "b"}));
    // CP932 pairs the full-width tilde with bytes 81 60, where other Shift JIS tables have the
    // wave dash there, so this pins down which table is used.
    EXPECT_EQ(SjisCharacters("～"), std::vector<std::string>{"\x81\x60"});
    EXPECT_TRUE(SjisCharacters("").empty());
}

// Start and length count characters, not UTF-8 bytes. The emoji is 0 and "ほ" is 2; with the emoji
// gone, "ほ" is 1 and the length stays 2.
TEST(DesktopText, CompositionSelectionFollowsDroppedCharacters) {
    // "😀にほんご" with "ほん" selected: the emoji goes, the selection moves one place on.
    const Composition composition = MakeComposition("😀にほんご", 2, 2);
    EXPECT_EQ(composition.characters.size(), 4u);
    EXPECT_EQ(composition.selectionStart, 1);
    EXPECT_EQ(composition.selectionLength, 2);
    // A selection past the end is cut to the text: start 5 becomes 2, just after the last
    // character, which leaves no length.
    const Composition past = MakeComposition("かな", 5, 3);
    EXPECT_EQ(past.selectionStart, 2);
    EXPECT_EQ(past.selectionLength, 0);
}

// Row and column count from 1. Column 80 is the last cell of 8 dots, and a wide character needs
// two cells, so it can't start there.
TEST(DesktopText, CompositionWrapsAWideCharacterToTheNextRow) {
    FontRom font;
    // An ASSERT, because without the font's glyphs the checks on the drawn dots would mean
    // nothing.
    ASSERT_TRUE(font.Load(DXV_TEST_FONT_ROM));
    // The dots start as Rgb{}, so one that still equals it was not drawn on.
    std::vector<Rgb> picture(kScreenWidth * kScreenHeight);
    const Composition composition = MakeComposition("漢", 1, 0);
    DrawComposition(composition, font, 3, 80, picture.data());
    const auto at = [&](int x, int y) { return picture[y * kScreenWidth + x]; };
    EXPECT_EQ(at(79 * 8, 2 * 16), Rgb{});               // the last cell of row 3 stays as it was
    EXPECT_NE(at(0, 3 * 16), Rgb{});                    // drawn from row 4, column 1 on
    EXPECT_EQ(at(0, 4 * 16 - 1), (Rgb{255, 255, 255})); // underlined
}

} // namespace
} // namespace dxv
