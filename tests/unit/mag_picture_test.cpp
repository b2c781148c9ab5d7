/*
 * Checks the step that hands a MAG picture to a viewer program: ReadMagPalette reads the head of a
 * file and sets the machine's palette, and ShowMagPicture also runs the configured command.
 * MagBytes builds such a head with adjustable parts, and the tests write it into the temporary
 * folder that the machine uses for its DOS paths. They then look at three traces: the palette
 * entries, the run lines in the event log, and the argument file a small viewer script leaves
 * behind. Refused input must change none of them.
 */
#include "game/mag_picture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <string>
#include <vector>

#include "../support/file_tree.h"
#include "../support/temp_folder.h"
#include "program/program.h"

namespace dxv {
namespace {

// A palette unlike the default in every entry: entry i is red 15 - i, green i, blue (i + 5) % 16.
std::array<std::uint16_t, 16> TestPalette() {
    // Entry 0 is 0xF05 and entry 15 is 0x0F4.
    std::array<std::uint16_t, 16> palette{};
    for (int i = 0; i < 16; ++i) {
        palette[static_cast<std::size_t>(i)] =
            static_cast<std::uint16_t>((15 - i) * 256 + i * 16 + (i + 5) % 16);
    }
    return palette;
}

struct MagParts {
    // These 24 bytes and the 8-byte signature put the comment at offset 32; a replacement has to
    // keep the length for that to hold.
    std::string beforeComment = std::string("PC98") + std::string(18, ' ') + "  ";
    std::string comment = "a picture";
    int mode = 0;
    int headerByteBefore = 0; // header byte +2, just before the mode
    int headerByteAfter = 0;  // header byte +4, just after it
    // Length the file is cut to; npos keeps all of it.
    std::size_t cut = std::string::npos;
};

// The first bytes of a MAG file as the check reads them: signature, comment, 0x1A, the 32-byte
// header and the palette (green, red, blue, upper nibble, lower nibble set to show it is dropped).
std::string MagBytes(const MagParts& parts = {}) {
    std::string bytes = "MAKI02  " + parts.beforeComment + parts.comment + "\x1A";
    std::string header(32, '\0');
    header[2] = static_cast<char>(parts.headerByteBefore);
    header[3] = static_cast<char>(parts.mode);
    header[4] = static_cast<char>(parts.headerByteAfter);
    bytes += header;
    // The words hold red on top, but the file stores green first: entry 0, 0xF05, is written as 09
    // F9 59. With 9 as the lower nibble no palette byte can be taken for 0x1A.
    for (const std::uint16_t entry : TestPalette()) {
        const int red = entry >> 8;
        const int green = (entry >> 4) & 15;
        const int blue = entry & 15;
        for (const int value : {green, red, blue}) {
            bytes += static_cast<char>(value * 16 + 9);
        }
    }
    bytes += "pixel data";
    return bytes.substr(0, parts.cut);
}

class MagPictureTest : public ::testing::Test {
protected:
    MagPictureTest() {
        // A viewer start shows up here as a run line, so an empty log_ means that no command was
        // run.
        machine_.SetEventLog([this](const std::string& line) { log_.push_back(line); });
        program_.settings.MagViewerCommand = "VIEWER -t";
        // The script writes each argument on a line of its own, so a path split at a blank would
        // show as two lines.
        dir_.Write("viewer", "#!/bin/sh\nprintf '%s\\n' \"$@\" > viewer-args.txt\n", 0755);
    }

    bool PaletteIsDefault() const {
        for (int i = 0; i < 16; ++i) {
            if (machine_.Colours().Entry(i) != Palette::Default()[static_cast<std::size_t>(i)]) {
                return false;
            }
        }
        return true;
    }

    // Members are built in this order, and it matters: machine_ takes its path from dir_, and
    // program_ refers to machine_.
    test::TempFolder dir_;
    Machine machine_{MakeRealClock(), DosPaths(dir_.Path())};
    Program program_{machine_};
    std::vector<std::string> log_;
};

TEST_F(MagPictureTest, AValidPictureSetsAll16EntriesThenRunsTheViewerWithOneBlank) {
    dir_.Write("Pics/Cat.mag", MagBytes());
    program_.shell.ErrorFlag = 0;
    // Folder and name are joined as they stand, so the folder brings its own trailing backslash.
    // Case does not matter in the lookup: the log shows the DOS path in capitals, while the script
    // receives the real path, Pics/Cat.mag.
    ShowMagPicture(program_, "A:\\PICS\\", "CAT.MAG");
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(machine_.Colours().Entry(i), TestPalette()[static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_EQ(log_, std::vector<std::string>{"run VIEWER -t A:\\PICS\\CAT.MAG"});
    EXPECT_EQ(dir_.Read("viewer-args.txt"), "-t\n" + (dir_ / "Pics/Cat.mag") + "\n");
    EXPECT_EQ(program_.shell.ErrorFlag, 0);
}

TEST_F(MagPictureTest, AFolderWithBlanksReachesTheViewerAsOneArgument) {
    dir_.Write("My Pics/Cat.mag", MagBytes());
    ShowMagPicture(program_, "A:\\MY PICS\\", "CAT.MAG");
    // The quotes belong to the command line only; the script gets the path as one argument without
    // them.
    EXPECT_EQ(log_, std::vector<std::string>{"run VIEWER -t \"A:\\MY PICS\\CAT.MAG\""});
    EXPECT_EQ(dir_.Read("viewer-args.txt"), "-t\n" + (dir_ / "My Pics/Cat.mag") + "\n");
}

TEST_F(MagPictureTest, TheCommentEndIsLookedForFromTheThirtyThirdByte) {
    // A 0x1A in the user name (an empty comment there) is passed over for the next one.
    MagParts early;
    // Still 24 bytes, so the comment starts at offset 32 as before. The 0x1A at offset 12 lies
    // ahead of the search. DecodeMag differs here: it takes such an early one as the comment's
    // end.
    early.beforeComment = "PC98\x1A" + std::string(19, ' ');
    dir_.Write("EARLY.MAG", MagBytes(early));
    EXPECT_EQ(ReadMagPalette(program_, "EARLY.MAG"), mag::kPaletteLoaded);
    EXPECT_EQ(machine_.Colours().Entry(15), TestPalette()[15]);

    // With no later one the file is no picture.
    std::string only = "MAKI02  PC98\x1A" + std::string(100, ' ');
    dir_.Write("ONLY.MAG", only);
    // The read above loaded the test palette, so the check for the default needs a fresh start.
    machine_.Colours().Reset();
    EXPECT_EQ(ReadMagPalette(program_, "ONLY.MAG"), mag::kNotMag);
    EXPECT_TRUE(PaletteIsDefault());
}

struct RefusedCase {
    const char* what;
    std::string bytes;
    int result;
};

TEST_F(MagPictureTest, RefusedFilesLeaveThePaletteAndRunNothing) {
    auto withMode = [](int mode, int before, int after) {
        MagParts parts;
        parts.mode = mode;
        parts.headerByteBefore = before;
        parts.headerByteAfter = after;
        return MagBytes(parts);
    };
    // The length up to the last palette byte: 32 + 9 + 1 + 32 + 48 = 122.
    const std::size_t fullLength = MagBytes().size() - std::string("pixel data").size();
    auto cutTo = [](std::size_t length) {
        MagParts parts;
        parts.cut = length;
        return MagBytes(parts);
    };
    // An empty file counts as missing, not as a wrong format. The header case keeps 122 - 58 = 64
    // bytes, which is 22 of the header's 32, and the palette case lacks one byte.
    const std::vector<RefusedCase> cases = {
        {"empty", "", mag::kMissing},
        {"wrong signature", "MAKI01  " + MagBytes().substr(8), mag::kNotMag},
        {"signature cut short", "MAKI0", mag::kNotMag},
        {"no comment end", std::string(MagBytes()).replace(MagBytes().find('\x1A'), 1, " "),
         mag::kNotMag},
        {"200 lines", withMode(0x01, 0, 0), mag::kUnsupported},
        {"256 colours", withMode(0x80, 0, 0), mag::kUnsupported},
        {"header cut short", cutTo(fullLength - 48 - 10), mag::kNotMag},
        {"palette cut short", cutTo(fullLength - 1), mag::kNotMag},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.what);
        dir_.Write("PIC.MAG", c.bytes);
        // Each case starts from the default palette, while log_ is never cleared, so one run fails
        // the later cases too.
        machine_.Colours().Reset();
        ShowMagPicture(program_, "", "PIC.MAG");
        EXPECT_EQ(ReadMagPalette(program_, "PIC.MAG"), c.result);
        EXPECT_TRUE(PaletteIsDefault());
        EXPECT_TRUE(log_.empty());
        EXPECT_EQ(dir_.Read("PIC.MAG"), c.bytes); // an empty file is kept too
    }
    // The mode's neighbours do not count, and 8-colour or digital pictures are shown.
    for (const std::string& bytes : {withMode(0x06, 0xFF, 0xFF), cutTo(fullLength)}) {
        dir_.Write("PIC.MAG", bytes);
        // Mode 0x06 has neither the 200-line bit 0x01 nor the 256-colour bit 0x80. The second file
        // ends with the palette, which shows that the check needs no pixel data.
        EXPECT_EQ(ReadMagPalette(program_, "PIC.MAG"), mag::kPaletteLoaded);
    }
}

TEST_F(MagPictureTest, NamesThatAreNoReadableFileCreateDeleteAndRunNothing) {
    // This one is a valid picture, so a wildcard that matched, or "A.MAG -x" cut at its blank,
    // would load a palette and fail the test.
    dir_.Write("A.MAG", MagBytes());
    dir_.Write("B.MAG", "");
    dir_.MakeFolder("FOLDER.MAG");
    // Opening a pipe for reading normally waits for a writer, and /dev/zero never ends, so a
    // reader that did not turn them away would hang here.
    ASSERT_EQ(::mkfifo((dir_ / "PIPE.MAG").c_str(), 0644), 0);
    const auto before = test::ReadTree(dir_.Path());
    const std::vector<std::string> names = {
        "B.MAG",    "MISSING.MAG", "NODIR\\MISSING.MAG", "*.*", "?.MAG",  "A:*.MAG", "FOLDER.MAG",
        "PIPE.MAG", "/dev/null",   "/dev/zero",          "",    "A .MAG", "A.MAG -x"};
    program_.shell.ErrorFlag = 0;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReadMagPalette(program_, name), mag::kMissing);
        ShowMagPicture(program_, "", name);
    }
    EXPECT_TRUE(log_.empty());
    EXPECT_TRUE(PaletteIsDefault());
    EXPECT_EQ(program_.shell.ErrorFlag, 0);
    EXPECT_EQ(test::ReadTree(dir_.Path()), before);
    // There is no viewer-args.txt in the list, so the script did not run unlogged either.
    EXPECT_EQ(dir_.Names(),
              (std::vector<std::string>{"A.MAG", "B.MAG", "FOLDER.MAG", "PIPE.MAG", "viewer"}));
}

TEST_F(MagPictureTest, TrailingBlanksDropAsInDos) {
    dir_.Write("A.MAG", MagBytes());
    // Blanks at the end are gone from the logged command as well; the blank inside "A .MAG" in the
    // test above is not dropped.
    ShowMagPicture(program_, "", "A.MAG  ");
    EXPECT_EQ(log_, std::vector<std::string>{"run VIEWER -t A.MAG"});
}

TEST_F(MagPictureTest, ABlankViewerCommandRunsNothingAndKeepsThePalette) {
    // The picture is valid, so the blank command alone is what stops it, and the palette must not
    // be left changed for a viewer that never starts.
    dir_.Write("A.MAG", MagBytes());
    for (const char* command : {"", "   ", "\t"}) {
        program_.settings.MagViewerCommand = command;
        ShowMagPicture(program_, "", "A.MAG");
    }
    EXPECT_TRUE(log_.empty());
    EXPECT_TRUE(PaletteIsDefault());
}

} // namespace
} // namespace dxv
