/*
 * Checks how a DOS command line is turned into a host program with arguments, and how that program
 * trades the screen with its caller. Find picks the program, Resolve splits the line and maps its
 * paths, and Run starts the result with the plane and palette in an exchange file, then takes back
 * what the program left there. The tests write small shell scripts into a temporary folder that
 * serves as the current folder, with its bin folder first on PATH. The last test covers the
 * exchange format by itself.
 */
#include "platform/commands/command_runner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "../support/temp_folder.h"
#include "platform/graphics/graphics_plane.h"

namespace dxv {
namespace {

// Since PATH belongs to the whole process, the fixture changes it for the length of one test and
// puts the saved text back in the destructor.
class CommandRunnerTest : public ::testing::Test {
protected:
    // Puts the temporary bin folder ahead of the real PATH, so a script there wins over an
    // installed program of the same name, while sh, cat and rm can still be found by the scripts.
    CommandRunnerTest() {
        const char* path = std::getenv("PATH");
        savedPath_ = path != nullptr ? path : "";
        ::setenv("PATH", (dir_ / "bin:" + savedPath_).c_str(), 1);
    }
    ~CommandRunnerTest() override { ::setenv("PATH", savedPath_.c_str(), 1); }

    // Adds the #! line that lets the system start the file directly. A mode without execute bits,
    // such as 0644, makes a file that Find has to pass over.
    void WriteScript(std::string_view name, std::string_view body, mode_t mode = 0755) {
        dir_.Write(name, "#!/bin/sh\n" + std::string(body), mode);
    }

    // The order of these members matters: paths_ is built from dir_ and runner_ from paths_, and
    // C++ constructs members in the order they are declared.
    test::TempFolder dir_;
    DosPaths paths_{dir_.Path()};
    CommandRunner runner_{paths_};
    std::string savedPath_;
};

TEST_F(CommandRunnerTest, FindsRunnableProgramsHereFirstThenOnPath) {
    WriteScript("Viewer.sh", "");
    WriteScript("bgm", "");
    WriteScript("bin/BGM", "");
    WriteScript("bin/only", "");
    WriteScript("plain", "", 0644);
    dir_.MakeFolder("tool");

    // The extension may be left out, but one that is given has to match: VIEWER and viewer.SH both
    // reach Viewer.sh, while viewer.bat below finds nothing.
    EXPECT_EQ(runner_.Find("VIEWER"), dir_ / "Viewer.sh");
    EXPECT_EQ(runner_.Find("viewer.SH"), dir_ / "Viewer.sh");
    EXPECT_EQ(runner_.Find("A:\\VIEWER"), dir_ / "Viewer.sh");
    EXPECT_EQ(runner_.Find("BGM"), dir_ / "bgm");
    EXPECT_EQ(runner_.Find("ONLY"), dir_ / "bin/only");
    EXPECT_EQ(runner_.Find("viewer.bat"), "");
    EXPECT_EQ(runner_.Find("plain"), ""); // not executable
    EXPECT_EQ(runner_.Find("tool"), "");  // a folder
    EXPECT_EQ(runner_.Find("missing"), "");
}

TEST_F(CommandRunnerTest, LastLooksBesideTheRunningProgramIgnoringCase) {
    WriteScript("prog/magview", "");
    WriteScript("prog/bgm", "");
    WriteScript("bin/BGM", "");
    WriteScript("prog/sub/deep", "");
    // The second argument is the folder searched last, after the current folder and PATH. The
    // fixture's own runner_ has none, so it doesn't find MAGVIEW there.
    const CommandRunner beside(paths_, dir_ / "prog");
    EXPECT_EQ(beside.Find("MAGVIEW"), dir_ / "prog/magview");
    EXPECT_EQ(beside.Find("bgm"), dir_ / "bin/BGM"); // PATH comes first
    EXPECT_EQ(beside.Find("sub/deep"), "");          // a name with a folder: only there
    EXPECT_EQ(runner_.Find("MAGVIEW"), "");
    // This script is written after the same name was already looked up, so the next check also
    // shows that Find looks at the disk again and doesn't keep its earlier answer.
    WriteScript("MagView", "");
    EXPECT_EQ(beside.Find("MAGVIEW"), dir_ / "MagView"); // the current folder first
}

TEST_F(CommandRunnerTest, ResolveMapsDosPathsAndKeepsShellSyntaxAsPlainWords) {
    WriteScript("magd", "");
    dir_.Write("Pics/Cat.mag", "");
    // No shell takes part, so ";", "$(rm", "|" and ">" are ordinary words split at blanks. The DOS
    // path takes the spelling found on disk: A:\PICS\CAT.MAG becomes Pics/Cat.mag in the temporary
    // folder.
    EXPECT_EQ(runner_.Resolve("  A:\\MAGD  -tq A:\\PICS\\CAT.MAG ; $(rm -rf x) `id` | > out"),
              (std::vector<std::string>{dir_ / "magd", "-tq", dir_ / "Pics/Cat.mag", ";", "$(rm",
                                        "-rf", "x)", "`id`", "|", ">", "out"}));
    EXPECT_EQ(runner_.Resolve("magd pics\\cat.mag /L \x95\x5C"), // a kanji ending in 0x5C
              (std::vector<std::string>{dir_ / "magd", dir_ / "Pics/Cat.mag", "/L", "\x95\x5C"}));
    // An unknown program gives an empty list even when arguments follow, so an empty result means
    // that there is nothing to start.
    EXPECT_TRUE(runner_.Resolve("NOSUCH A:\\X").empty());
    EXPECT_TRUE(runner_.Resolve("   ").empty());
}

TEST_F(CommandRunnerTest, AQuotedStretchHoldsItsBlanksAndLosesItsQuotes) {
    WriteScript("magd", "");
    dir_.Write("My Pics/Cat.mag", "");
    struct Case {
        const char* line;
        std::vector<std::string> argv;
    };
    // Quotes group text without ending a word, so "a  b"c is the single word a  bc. Inside quotes
    // a doubled quote stands for one: in "say ""hi""" the pairs around hi become plain quotes and
    // the last one closes the stretch. An empty pair still counts as an argument, and a missing
    // closing quote runs to the end of the line.
    const Case cases[] = {
        {"magd -tq \"A:\\MY PICS\\CAT.MAG\"", {dir_ / "magd", "-tq", dir_ / "My Pics/Cat.mag"}},
        {"magd \"a  b\"c d", {dir_ / "magd", "a  bc", "d"}},
        {"magd \"\" x", {dir_ / "magd", "", "x"}},
        {"magd \"say \"\"hi\"\"\"", {dir_ / "magd", "say \"hi\""}},
        {"magd \"no closing quote", {dir_ / "magd", "no closing quote"}},
        {"magd a\"b c", {dir_ / "magd", "ab c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(runner_.Resolve(c.line), c.argv);
    }
    // Any word, quoted as the game quotes a data file's name, comes back as that one argument.
    for (const std::string word :
         {"A:\\MY PICS\\CAT.MAG", "tab\there", "plain", "", "\"", "\"a\"b", "x\"\" y\""}) {
        SCOPED_TRACE(word);
        // Quoting must survive the split, but it doesn't turn off path mapping: a word that looks
        // like a DOS path comes back as its host path, the others unchanged.
        EXPECT_EQ(runner_.Resolve("magd " + QuotedArgument(word)),
                  (std::vector<std::string>{dir_ / "magd",
                                            LooksLikeDosPath(word) ? paths_.ToHost(word) : word}));
    }
}

TEST_F(CommandRunnerTest, RunExchangesTheGraphicsPlane) {
    GraphicsPlane drawn;
    Palette drawnPalette;
    drawn.BoxFill(600, 300, 639, 399, 12);
    drawnPalette.Set(3, 0x0ABC);
    // The picture is encoded beforehand, so the script can stand in for a drawing program by
    // copying this file over the exchange file.
    dir_.Write("drawn.gvram", gvram::Encode(drawn, drawnPalette));
    // The viewer records how it was started, talks to its stdout and stderr, and draws.
    WriteScript("viewer", "printf '%s\\n' \"$@\" > args.txt\n"
                          "pwd > cwd.txt\n"
                          "echo \"$DXV_GVRAM\" > gvram-name.txt\n"
                          "echo noise; echo noise >&2\n"
                          "cat drawn.gvram > \"$DXV_GVRAM\"\n"
                          "exit 7\n");

    GraphicsPlane plane;
    Palette palette;
    // The window covers 10 to 20 both ways, far from the drawn box. Taking the program's picture
    // back must neither be clipped to it nor remove it.
    plane.SetWindow(10, 10, 20, 20);
    // If a shell saw this line, it would run touch and create the file pwned. Instead the text
    // arrives as the two arguments "$(touch" and "pwned);x", and the script's exit status 7 comes
    // back as the result.
    EXPECT_EQ(runner_.Run("VIEWER -tq $(touch pwned);x A:\\PIC.MAG", plane, palette), 7);

    EXPECT_EQ(dir_.Read("args.txt"), "-tq\n$(touch\npwned);x\n" + (dir_ / "PIC.MAG") + "\n");
    EXPECT_FALSE(dir_.Has("pwned"));
    EXPECT_EQ(dir_.Read("cwd.txt"), dir_.Path() + "\n");
    // echo ends the name with a newline, which has to go before the path can be looked up.
    std::string exchangeName = dir_.Read("gvram-name.txt");
    exchangeName.pop_back();
    EXPECT_FALSE(exchangeName.empty());
    EXPECT_FALSE(std::filesystem::exists(exchangeName)); // removed after the run

    EXPECT_EQ(plane.DotAt(620, 350), 12); // drawn outside the program's window
    EXPECT_EQ(plane.DotAt(0, 0), 0);
    EXPECT_EQ(palette.Entry(3), 0x0ABC);
    EXPECT_TRUE(plane.HasWindow());
    EXPECT_EQ(plane.WindowLeft(), 10);
    EXPECT_EQ(plane.WindowBottom(), 20);
}

TEST_F(CommandRunnerTest, AMalformedExchangeFileIsIgnored) {
    WriteScript("spoil", "printf garbage > \"$DXV_GVRAM\"\n");
    WriteScript("remove", "rm \"$DXV_GVRAM\"\n");
    GraphicsPlane plane;
    Palette palette;
    plane.SetDot(5, 5, 9);
    for (const char* command : {"spoil", "remove"}) {
        // A spoilt or deleted exchange file doesn't turn the run into a failure. The program's own
        // status 0 is returned, and the dot and palette keep their values from before the run.
        EXPECT_EQ(runner_.Run(command, plane, palette), 0) << command;
        EXPECT_EQ(plane.DotAt(5, 5), 9);
        EXPECT_EQ(palette.Entry(1), Palette::Default()[1]);
    }
}

TEST_F(CommandRunnerTest, RunOfAProgramThatIsMissingOrCannotStartGivesMinusOne) {
    GraphicsPlane plane;
    Palette palette;
    // The file may be executed but has no #! line, so the system can't start it directly. A shell
    // would run it as a script anyway; here it counts as a program that can't start.
    dir_.Write("noshebang", "echo hi\n", 0755);
    EXPECT_EQ(runner_.Run("nothing-here", plane, palette), -1);
    EXPECT_EQ(runner_.Run("", plane, palette), -1);
    EXPECT_EQ(runner_.Run("noshebang", plane, palette), -1);
}

// A built-in command is taken by its name, in any case, with or without a drive, folders or an
// extension, before any program; it gets the arguments and the exchange files a program would.
TEST_F(CommandRunnerTest, BuiltInCommandsComeBeforeAnyProgram) {
    WriteScript("viewer", "exit 9\n");
    WriteScript("bin/VIEWERS", "exit 5\n");
    std::vector<CommandCall> calls;
    std::string sentPlane;
    // The exchange file has to be read inside the call, because it is gone once Run returns. The
    // call record is copied so that its arguments and paths can be checked later.
    runner_.SetBuiltInCommands({{"viewer", [&](const CommandCall& call) {
                                     calls.push_back(call);
                                     std::ifstream in(call.gvramPath, std::ios::binary);
                                     sentPlane.assign(std::istreambuf_iterator<char>(in), {});
                                     return 3;
                                 }}});
    // For a built-in the result is its registered name, not a path, even though an executable
    // script named viewer lies in the current folder. That script would exit with 9, so the 3 from
    // Run below shows which of the two ran.
    EXPECT_EQ(runner_.Find("VIEWER"), "viewer");
    EXPECT_EQ(runner_.Find("A:\\BIN\\Viewer.EXE"), "viewer");
    EXPECT_EQ(runner_.Find("VIEWERS"), dir_ / "bin/VIEWERS");
    EXPECT_EQ(runner_.Find("\x95\x5CVIEWER"), ""); // 0x5C ends a kanji here, no separator
    EXPECT_EQ(runner_.Resolve("viewer -x A:\\PIC.MAG"),
              (std::vector<std::string>{"viewer", "-x", dir_ / "PIC.MAG"}));

    GraphicsPlane plane;
    Palette palette;
    plane.SetDot(1, 1, 4);
    std::string music;
    EXPECT_EQ(runner_.Run("Viewer.com -x A:\\PIC.MAG", plane, palette, &music), 3);
    ASSERT_EQ(calls.size(), 1u);
    // The arguments start after the command's own name, and DOS paths among them are already
    // mapped to the host.
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{"-x", dir_ / "PIC.MAG"}));
    EXPECT_EQ(calls[0].folder, dir_.Path());
    EXPECT_EQ(sentPlane, gvram::Encode(plane, palette));
    EXPECT_FALSE(calls[0].musicPath.empty());
    EXPECT_FALSE(std::filesystem::exists(calls[0].gvramPath)); // removed after the run
    EXPECT_EQ(runner_.Run("VIEWERS", plane, palette), 5);      // a program still runs
}

TEST(GvramTest, DecodeAcceptsOnlyAWellFormedFile) {
    GraphicsPlane source;
    Palette sourcePalette;
    source.Line(0, 0, 639, 399, 15);
    sourcePalette.Set(0, 0x0123);
    const std::string bytes = gvram::Encode(source, sourcePalette);
    // An 8-byte mark, width and height in 4 bytes, 32 bytes of palette and one byte for each dot:
    // 44 + 256000 = 256044 bytes.
    ASSERT_EQ(bytes.size(), 8u + 4u + 32u + 640u * 400u);
    // Numbers are stored low byte first: 80 02 is 0x0280, or 640, and 90 01 is 0x0190, or 400.
    // Palette entry 0x0123 likewise becomes 23 01.
    EXPECT_EQ(bytes.substr(0, 12), std::string("DXVGVRAM\x80\x02\x90\x01", 12));
    EXPECT_EQ(bytes.substr(12, 2), std::string("\x23\x01", 2));

    GraphicsPlane plane;
    Palette palette;
    std::string badDot = bytes;
    // Dots run from 0 to 15, so 16 is the first value out of range.
    badDot.back() = 16;
    std::string badEntry = bytes;
    // Byte 13 is the high byte of entry 0, which turns 0x0123 into 0x1023, more than the 12 bits
    // of a colour.
    badEntry[13] = 0x10;
    for (const std::string& bad :
         {bytes.substr(0, bytes.size() - 1), "DXVGVRAX" + bytes.substr(8), badDot, badEntry}) {
        EXPECT_FALSE(gvram::Decode(bad, plane, palette));
    }
    // A refused file must change nothing. The bad dot is the very last byte, so a decoder that
    // stored dots while checking them would already have put the line's 15 at (0, 0).
    EXPECT_EQ(plane.DotAt(0, 0), 0);
    EXPECT_EQ(palette.Entry(0), 0);

    ASSERT_TRUE(gvram::Decode(bytes, plane, palette));
    EXPECT_EQ(gvram::Encode(plane, palette), bytes);
}

} // namespace
} // namespace dxv
