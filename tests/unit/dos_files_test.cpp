/*
 * Runs DosFiles against real files in a temporary folder and checks both sides of each step: what
 * the numbered-file calls return or raise, and what the folder then holds. Names pass through
 * DosPaths, which is why a test may write quiz.ini and open QUIZ.INI. Output text stays out of the
 * target file until Close, Random bytes reach it at once, and Abandon drops what was pending.
 * Failures arrive as BasicError, which ErrorOf turns into a number to compare. Many tests end by
 * listing the folder, so a stray temporary file fails them too.
 */
#include "platform/files/dos_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "../support/temp_folder.h"
#include "platform/error.h"

namespace dxv {
namespace {

// The error number an operation raises, 0 when it succeeds.
int ErrorOf(const std::function<void()>& operation) {
    // Only BasicError is turned into a number; an exception of another type passes through and
    // fails the test.
    try {
        operation();
    } catch (const BasicError& e) {
        return e.code();
    }
    return 0;
}

class DosFilesTest : public ::testing::Test {
protected:
    // Uses file number 1, which must be free on entry and is free again on return.
    std::vector<std::string> ReadAllLines(std::string_view name) {
        files_.Open(1, name, FileMode::Input);
        std::vector<std::string> lines;
        while (!files_.AtEnd(1)) {
            lines.push_back(files_.ReadLine(1));
        }
        // Reading on after AtEnd has to raise an error, not return an empty line. The number is
        // still open after that error, so it is closed below.
        EXPECT_EQ(ErrorOf([&] { files_.ReadLine(1); }), err::kInputPastEnd);
        files_.Close(1);
        return lines;
    }

    // The order of these members matters: each is built from the one before it, and destruction
    // runs backwards, so files_ goes while the paths and the folder object still exist.
    test::TempFolder dir_;
    DosPaths paths_{dir_.Path()};
    DosFiles files_{paths_};
};

using Lines = std::vector<std::string>;

TEST_F(DosFilesTest, ReadsLinesEndedByCrLfOrLf) {
    // Two line ends in a row give one empty line, and "last" counts as a line without an end of
    // its own. In b.txt the final line end adds no empty line after "one".
    dir_.Write("a.txt", "one\r\ntwo\nthree\r\n\r\nlast");
    EXPECT_EQ(ReadAllLines("A.TXT"), (Lines{"one", "two", "three", "", "last"}));
    dir_.Write("b.txt", "one\r\n");
    EXPECT_EQ(ReadAllLines("b.txt"), (Lines{"one"}));
}

TEST_F(DosFilesTest, EndOfTextByteEndsTheText) {
    // The 0x1A byte cuts the text in mid-line: "two" still counts as a line, and nothing behind
    // the byte is read.
    dir_.Write("a.txt", "one\r\ntwo\x1A"
                        "hidden\r\n");
    EXPECT_EQ(ReadAllLines("a.txt"), (Lines{"one", "two"}));
    // Straight after a line end, or alone as in c.txt, the byte adds no empty line: AtEnd is
    // already true there.
    dir_.Write("b.txt", "one\r\n\x1A");
    EXPECT_EQ(ReadAllLines("b.txt"), (Lines{"one"}));
    dir_.Write("c.txt", "\x1A");
    EXPECT_EQ(ReadAllLines("c.txt"), Lines{});
}

TEST_F(DosFilesTest, ReadsCommaSeparatedItems) {
    // Shift-JIS passes untouched, 0x5C second bytes included.
    dir_.Write("items.txt", "  alpha, beta ,\"x, y\" junk,\r\n"
                            "\"open, quote\n"
                            "\n"
                            "\x95\x5C\x8E\xA6,last");
    files_.Open(1, "items.txt", FileMode::Input);
    Lines items;
    while (!files_.AtEnd(1)) {
        items.push_back(files_.ReadItem(1));
    }
    // Unquoted items lose leading blanks but keep trailing ones ("beta "). Quotes protect a comma,
    // and what follows the closing quote up to the next comma is dropped. The comma before the
    // line end yields an empty item, an unclosed quote stops at the end of its line, and an empty
    // line is one empty item.
    EXPECT_EQ(items,
              (Lines{"alpha", "beta ", "x, y", "", "open, quote", "", "\x95\x5C\x8E\xA6", "last"}));
    EXPECT_EQ(ErrorOf([&] { files_.ReadItem(1); }), err::kInputPastEnd);
}

TEST_F(DosFilesTest, OutputReplacesTheFileOnlyWhenClosed) {
    dir_.Write("quiz.ini", "old\r\n");
    files_.Open(1, "QUIZ.INI", FileMode::Output);
    files_.WriteLine(1, "new");
    files_.Write(1, "tail");
    // Length counts text that is not in the target yet: "new" with its two end bytes is 5, "tail"
    // adds 4.
    EXPECT_EQ(files_.Length(1), 9);
    EXPECT_EQ(dir_.Read("quiz.ini"), "old\r\n");
    files_.Close(1);
    EXPECT_EQ(dir_.Read("quiz.ini"), "new\r\ntail");
    // The new content lands under the existing spelling, with no second QUIZ.INI and no temporary
    // file beside it.
    EXPECT_EQ(dir_.Names(), Lines{"quiz.ini"});

    files_.Open(2, "QUIZ.INI", FileMode::Output);
    files_.WriteLine(2, "half-written");
    files_.Abandon(2);
    files_.Open(2, "QUIZ.INI", FileMode::Output);
    files_.WriteLine(2, "half-written");
    files_.AbandonAll();
    EXPECT_EQ(dir_.Read("quiz.ini"), "new\r\ntail");
    EXPECT_EQ(dir_.Names(), Lines{"quiz.ini"});

    {
        // The inner block destroys this object with both outputs open. That must drop them as
        // AbandonAll does: the old text stays and NEW.TXT never appears.
        DosFiles other(paths_);
        other.Open(1, "QUIZ.INI", FileMode::Output);
        other.Open(2, "NEW.TXT", FileMode::Output);
        other.WriteLine(1, "dropped");
    }
    EXPECT_EQ(dir_.Read("quiz.ini"), "new\r\ntail");
    EXPECT_EQ(dir_.Names(), Lines{"quiz.ini"});
}

TEST_F(DosFilesTest, CloseAllCommitsEveryFile) {
    files_.Open(1, "a.txt", FileMode::Output);
    files_.Open(2, "b.txt", FileMode::Output);
    files_.WriteLine(1, "a");
    files_.WriteLine(2, "b");
    files_.CloseAll();
    EXPECT_EQ(dir_.Read("a.txt"), "a\r\n");
    EXPECT_EQ(dir_.Read("b.txt"), "b\r\n");
    // Number 1 being free again shows that CloseAll releases the numbers as well as writing the
    // files.
    EXPECT_EQ(files_.FreeFile(), 1);
}

TEST_F(DosFilesTest, AppendAddsInPlaceAndCreatesAMissingFile) {
    // The old text ends in 0x1A. Appending has to take that byte's place, or the added line would
    // lie behind the end of the text and never be read.
    dir_.Write("log.txt", "a\r\n\x1A");
    files_.Open(1, "LOG.TXT", FileMode::Append);
    files_.WriteLine(1, "b");
    files_.Close(1);
    EXPECT_EQ(dir_.Read("log.txt"), "a\r\nb\r\n");

    files_.Open(1, "new.txt", FileMode::Append);
    files_.WriteLine(1, "c");
    files_.Close(1);
    EXPECT_EQ(dir_.Read("new.txt"), "c\r\n");
}

TEST_F(DosFilesTest, RandomFilesAreBytesReadAndWrittenInPlace) {
    files_.Open(1, "NEW.BIN", FileMode::Random);
    EXPECT_TRUE(dir_.Has("NEW.BIN")); // the open creates a missing file, empty
    EXPECT_EQ(files_.Length(1), 0);
    EXPECT_EQ(files_.GetByte(1, 1), 0); // past the end reads as 0
    // Positions count from 1. Writing byte 3 of an empty file makes it 3 bytes long, with the
    // skipped bytes reading as 0.
    files_.PutByte(1, 3, 'A');
    files_.PutByte(1, 1, 0xFF);
    EXPECT_EQ(files_.GetByte(1, 1), 0xFF);
    EXPECT_EQ(files_.Length(1), 3);
    // Five bytes are asked for from position 2, but only two exist, so the result is shorter and
    // no error is raised. The explicit length keeps the zero byte in the expected string.
    EXPECT_EQ(files_.ReadBytes(1, 2, 5), std::string("\0A", 2));
    EXPECT_EQ(dir_.Read("NEW.BIN"), std::string("\xFF\0A", 3)); // written at once
    EXPECT_EQ(ErrorOf([&] { files_.GetByte(1, 0); }), err::kBadRecordNumber);
    EXPECT_EQ(ErrorOf([&] { files_.PutByte(1, -1, 0); }), err::kBadRecordNumber);
    EXPECT_EQ(ErrorOf([&] { files_.ReadLine(1); }), err::kBadFileMode);
    EXPECT_EQ(ErrorOf([&] { files_.Write(1, "x"); }), err::kBadFileMode);
    files_.Close(1);

    dir_.Write("word.txt", "HELLO");
    files_.Open(2, "WORD.TXT", FileMode::Random);
    files_.PutByte(2, 1, 'J');
    EXPECT_EQ(dir_.Read("word.txt"), "JELLO");
    files_.Close(2);
    EXPECT_EQ(dir_.Names(), (Lines{"NEW.BIN", "word.txt"}));
}

TEST_F(DosFilesTest, InputFilesReadAsBytesWholeAndUntouched) {
    dir_.Write("pic.mag", std::string("AB\x1A\0CD", 6));
    files_.Open(1, "PIC.MAG", FileMode::Input);
    // ReadBytes ignores the end-of-text rule of the line calls: 0x1A and the zero byte come back
    // as data, and Length counts all 6 bytes.
    EXPECT_EQ(files_.ReadBytes(1, 1, files_.Length(1)), std::string("AB\x1A\0CD", 6));
    EXPECT_EQ(files_.ReadBytes(1, 5, 10), "CD");
    // A start past the end gives an empty result, while position 0 is an error.
    EXPECT_EQ(files_.ReadBytes(1, 9, 1), "");
    EXPECT_EQ(ErrorOf([&] { files_.ReadBytes(1, 0, 1); }), err::kBadRecordNumber);
    files_.Close(1);
    // A pipe or a device is refused at the open, before a read could wait on it.
    ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0644), 0);
    EXPECT_EQ(ErrorOf([&] { files_.Open(1, "PIPE", FileMode::Input); }), err::kPathFileAccess);
    EXPECT_EQ(ErrorOf([&] { files_.Open(1, "/dev/zero", FileMode::Input); }), err::kPathFileAccess);
    EXPECT_EQ(dir_.Names(), (Lines{"pic.mag", "pipe"}));
}

TEST_F(DosFilesTest, ReportsTheOldRuntimesErrorNumbers) {
    dir_.Write("here.txt", "x\r\n");
    dir_.MakeFolder("folder");
    // Number 1 stays open throughout the table; the rows "number already open", "write to input"
    // and "kill an open file" depend on it.
    files_.Open(1, "here.txt", FileMode::Input);
    struct Case {
        const char* what;
        std::function<void()> operation;
        int code;
    };
    const Case cases[] = {
        {"input missing", [&] { files_.Open(2, "none.txt", FileMode::Input); }, 53},
        {"input in missing folder", [&] { files_.Open(2, "no\\x.txt", FileMode::Input); }, 76},
        {"input a folder", [&] { files_.Open(2, "FOLDER", FileMode::Input); }, 75},
        {"output in missing folder", [&] { files_.Open(2, "no\\x.txt", FileMode::Output); }, 76},
        {"output onto a folder", [&] { files_.Open(2, "folder", FileMode::Output); }, 75},
        {"number 0", [&] { files_.Open(0, "a.txt", FileMode::Output); }, 52},
        {"number 16", [&] { files_.Open(16, "a.txt", FileMode::Output); }, 52},
        {"number not open", [&] { files_.ReadLine(3); }, 52},
        {"number already open", [&] { files_.Open(1, "a.txt", FileMode::Output); }, 55},
        {"empty name", [&] { files_.Open(2, "", FileMode::Output); }, 64},
        {"wildcard name", [&] { files_.Open(2, "*.TXT", FileMode::Output); }, 64},
        {"write to input", [&] { files_.Write(1, "x"); }, 54},
        {"kill nothing", [&] { files_.Kill("*.DAT"); }, 53},
        {"kill an open file", [&] { files_.Kill("HERE.TXT"); }, 55},
        {"memory image missing", [&] { files_.LoadMemoryImage("none.gra"); }, 53},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorOf(c.operation), c.code) << c.what;
    }
    // Number 2 is still free, so the failed opens did not hold on to it.
    EXPECT_EQ(files_.FreeFile(), 2);
    EXPECT_EQ(dir_.Names(), (Lines{"folder", "here.txt"})); // no failed open left anything
}

// A name that is no plain file fails at once with the old error numbers, and nothing is
// created through a link: a pipe would hold the program for good, a device would be read
// until memory ran out.
TEST_F(DosFilesTest, OpensNoNameThatIsNotAPlainFileAndCreateNothingThroughALink) {
    ::symlink("nowhere.dat", (dir_ / "link.dat").c_str());
    ::mkfifo((dir_ / "pipe.txt").c_str(), 0644);
    dir_.MakeFolder("folder");
    struct Case {
        const char* name;
        FileMode mode;
        int code;
    };
    // Random and Append normally create a missing file, yet through a link whose target is missing
    // they report 53, as Input does.
    const Case cases[] = {
        {"LINK.DAT", FileMode::Random, 53},  {"LINK.DAT", FileMode::Append, 53},
        {"LINK.DAT", FileMode::Input, 53},   {"PIPE.TXT", FileMode::Input, 75},
        {"PIPE.TXT", FileMode::Random, 75},  {"PIPE.TXT", FileMode::Append, 75},
        {"PIPE.TXT", FileMode::Output, 75},  {"/dev/zero", FileMode::Input, 75},
        {"/dev/zero", FileMode::Random, 75}, {"FOLDER", FileMode::Random, 75},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorOf([&] { files_.Open(1, c.name, c.mode); }), c.code)
            << c.name << " mode " << static_cast<int>(c.mode);
        // Should an open succeed against expectation, this frees number 1 so that the next cases
        // do not fail with it. After the expected failure the number is not open, and Abandon has
        // to accept that.
        files_.Abandon(1);
    }
    EXPECT_EQ(dir_.Names(), (Lines{"folder", "link.dat", "pipe.txt"}));
}

// A whole-file read takes at most 64 MiB; past that it is "out of memory", not a crash.
TEST_F(DosFilesTest, WholeFileReadsHaveABound) {
    dir_.Write("big.dat", "");
    ASSERT_EQ(::truncate((dir_ / "big.dat").c_str(), (64 << 20) + 1), 0); // sparse: no disk used
    // Input meets the bound at the open itself. Random opens the same file and fails only when
    // asked for all 67108865 bytes, one more than 64 MiB; a read of 4 bytes still works.
    EXPECT_EQ(ErrorOf([&] { files_.Open(1, "big.dat", FileMode::Input); }), err::kOutOfMemory);
    files_.Open(2, "big.dat", FileMode::Random);
    EXPECT_EQ(ErrorOf([&] { files_.ReadBytes(2, 1, files_.Length(2)); }), err::kOutOfMemory);
    EXPECT_EQ(files_.ReadBytes(2, 1, 4), std::string(4, '\0'));
}

// One file is written under one number only, and a name too long for the host fails when
// it is opened, before anything is written.
TEST_F(DosFilesTest, OutputKeepsTheFileLayersOwnRules) {
    dir_.Write("a.txt", "old\r\n");
    files_.Open(1, "a.txt", FileMode::Input);
    EXPECT_EQ(ErrorOf([&] { files_.Open(2, "A.TXT", FileMode::Output); }), err::kFileAlreadyOpen);
    EXPECT_EQ(ErrorOf([&] { files_.Open(2, "A.TXT", FileMode::Append); }), err::kFileAlreadyOpen);
    // Several numbers may read one file together; a writer tolerates no other number on it,
    // whichever was opened first.
    EXPECT_EQ(ErrorOf([&] { files_.Open(2, "A.TXT", FileMode::Input); }), 0);
    files_.Close(2);
    files_.Close(1);
    files_.Open(1, "b.txt", FileMode::Output);
    EXPECT_EQ(ErrorOf([&] { files_.Open(2, "b.txt", FileMode::Input); }), err::kFileAlreadyOpen);
    files_.Close(1);
    // 300 bytes exceed the 255 that common host file systems allow for one name.
    EXPECT_EQ(ErrorOf([&] { files_.Open(2, std::string(300, 'x'), FileMode::Output); }),
              err::kBadFileName);
    EXPECT_EQ(dir_.Read("a.txt"), "old\r\n");
    // b.txt is there although nothing was written to it: closing an output creates the file even
    // when empty.
    EXPECT_EQ(dir_.Names(), (Lines{"a.txt", "b.txt"}));
}

TEST_F(DosFilesTest, KillDeletesEveryMatchingFile) {
    for (const char* name : {"a.dat", "B.DAT", "c.txt", "TEMPLE.DAT"}) {
        dir_.Write(name, "");
    }
    dir_.MakeFolder("sub.dat");
    files_.Kill("temple.dat "); // the lock utility's name, with its trailing blank
    EXPECT_EQ(dir_.Names(), (Lines{"B.DAT", "a.dat", "c.txt", "sub.dat"}));
    files_.Kill("*.DAT"); // files only: the folder stays
    EXPECT_EQ(dir_.Names(), (Lines{"c.txt", "sub.dat"}));
}

TEST_F(DosFilesTest, RenamesExistsAndFreeNumbers) {
    dir_.Write("old.txt", "x");
    dir_.Write("taken.txt", "y");
    EXPECT_TRUE(files_.Exists("OLD.TXT"));
    files_.Rename("OLD.TXT", "NEW.TXT");
    EXPECT_FALSE(files_.Exists("old.txt"));
    EXPECT_EQ(dir_.Read("NEW.TXT"), "x");
    // The target is matched without regard to case, so TAKEN.TXT meets taken.txt and the rename is
    // refused instead of replacing it.
    EXPECT_EQ(ErrorOf([&] { files_.Rename("NEW.TXT", "TAKEN.TXT"); }), err::kFileAlreadyExists);
    EXPECT_EQ(ErrorOf([&] { files_.Rename("none.txt", "x.txt"); }), err::kFileNotFound);

    // FreeFile gives the lowest unused number, so opening each one it offers walks through them in
    // order; 0 means that none is left.
    for (int number = 1; number <= DosFiles::kMaxFiles; ++number) {
        EXPECT_EQ(files_.FreeFile(), number);
        files_.Open(number, "NEW.TXT", FileMode::Input);
    }
    EXPECT_EQ(files_.FreeFile(), 0);
}

// The browser writes its stored folder out at each change: every change on disk tells, a read
// or a file never closed does not.
TEST_F(DosFilesTest, TellsOfEachChangeOnDisk) {
    int changes = 0;
    files_.SetChangeListener([&] { ++changes; });
    dir_.Write("in.txt", "x");
    // The steps run in order and build on each other: out.txt is created, appended to, renamed to
    // new.txt and then copied, and the kill finds the r.dat left by the Random step. Changing the
    // order changes the counts.
    const struct {
        const char* name;
        std::function<void()> step;
        int changes;
    } cases[] = {
        {"read", [&] { ReadAllLines("in.txt"); }, 0},
        {"output closed", [&] { files_.Open(1, "out.txt", FileMode::Output), files_.Close(1); }, 1},
        {"output dropped", [&] { files_.Open(1, "lost.txt", FileMode::Output), files_.Abandon(1); },
         0},
        {"append closed", [&] { files_.Open(1, "out.txt", FileMode::Append), files_.Close(1); }, 1},
        {"random closed", [&] { files_.Open(1, "r.dat", FileMode::Random), files_.Close(1); }, 1},
        {"rename", [&] { files_.Rename("out.txt", "new.txt"); }, 1},
        {"copy kept", [&] { files_.KeepCopy("new.txt", "copy.txt"); }, 1},
        {"kill", [&] { files_.Kill("*.dat"); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each step, since the counter would otherwise add up. The Random step tells
        // once, although its open creates the file and nothing is written.
        changes = 0;
        c.step();
        EXPECT_EQ(changes, c.changes);
    }
}

TEST_F(DosFilesTest, LoadsMemoryImages) {
    // Seven header bytes come before the data, the last two being its length, low byte first: 05
    // 00 is 5. The 0x1A after "ABCDE" lies beyond that length and is left out. The header contains
    // zero bytes, so the string needs its size of 13 spelled out.
    dir_.Write("slot.gra", std::string("\xFD\x00\xA0\x00\x00\x05\x00"
                                       "ABCDE\x1A",
                                       13));
    const std::vector<std::uint8_t> data = files_.LoadMemoryImage("SLOT.GRA");
    EXPECT_EQ(std::string(data.begin(), data.end()), "ABCDE");

    dir_.Write("short.gra", std::string("\xFD\x00\xA0\x00\x00\x10\x00"
                                        "AB",
                                        9));
    // The header promises 16 bytes (10 00) but two follow, and those two are returned without an
    // error.
    EXPECT_EQ(files_.LoadMemoryImage("short.gra").size(), 2u); // cut to what the file holds
    dir_.Write("header.gra", "\xFD\x00\xA0");
    // A file that ends inside the header gives no length to go by, so this is an error, unlike
    // missing data.
    EXPECT_EQ(ErrorOf([&] { files_.LoadMemoryImage("header.gra"); }), err::kInputPastEnd);
}

} // namespace
} // namespace dxv
