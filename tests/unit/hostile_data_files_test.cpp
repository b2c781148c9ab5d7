// Every data file the program reads, made hostile, in one table of headless runs: a pipe, a
// link to an endless device, a folder, and the hostile contents the fuzzers start from. The
// run tells it with the flow's own message (for the pipe, the device and the folder) and ends
// as the flow does, without a crash, a hang or any change to the folder but the flow's own
// files.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../support/file_tree.h"
#include "../support/headless_program.h"
#include "../support/temp_folder.h"
#include "platform/sjis.h"
#include "platform/text/text_dump.h"

namespace dxv {
namespace {

namespace fs = std::filesystem;

// A flow that reads one data file.
struct Flow {
    const char* name;
    const char* scenario;    // the folder under tests/scenarios/ whose files/ it starts from
    const char* file;        // the file made hostile
    const char* script;      // keys up to where the flow has read the file; "snap" takes a
                             // screen that counts as well as the last one
    const char* commandLine; // "" for the game
    const char* message;     // what a screen says for a file that cannot be read
    int status;              // the exit status then
    const char* writes;      // the start of the names of the files the flow writes, or ""
};

const char kToTheQuestionList[] =
    "key RETURN\nkey DOWN\nkey RETURN\nkey RETURN\nkey RETURN\nsnap 0.5\n";

// A question file that is no plain file is not offered: its folder then holds none.
const Flow kFlows[] = {
    {"QuestionFile", "picture-question", "DATA/PIC.DAT",
     "key RETURN\nkey DOWN\nkey RETURN\nkey RETURN\nkey RETURN\nkey RETURN\nkey RETURN\n", "",
     "ファイルがありません", 0, ""},
    {"QuizIni", "picture-question", "QUIZ.INI", kToTheQuestionList, "", "QUIZ.INIがありません",
     0, ""},
    {"QuizScr", "picture-question", "QUIZ.SCR", "key RETURN\nsnap 0.5\n", "",
     "ﾌｧｲﾙが読めません", 0, ""},
    {"SlotGra", "game-slot-machine", "SLOT.GRA",
     "key RETURN\nkey DOWN\nkey RETURN\nkey RETURN\nkey RETURN\nkey RETURN\nkey RETURN\n"
     "text 1\ntext 1\ntext 1\ntext 1\ntext 1\ntext 1\ntext 1\ntext 1\ntext 1\ntext 1\nwait 4.5\n"
     "text 1\ntext 1\ntext 1\ntext 1\ntext 1\ntext 1\ntext 1\ntext 1\ntext 1\ntext 1\nwait 4.5\n"
     "key SPACE\nwait 0.35\ntext 1\nwait 0.55\ntext 2\nwait 0.55\ntext 3\nwait 6\n",
     "", "", 0, ""},
    {"Picture", "picture-question", "DATA/Flag.mag",
     "key RETURN\nkey DOWN\nkey RETURN\nkey RETURN\nkey RETURN\nkey RETURN\nkey RETURN\n"
     "text 1\n",
     "", "", 0, ""},
    {"ExportedQuestions", "converter-stops-at-the-first-missing-file", "QUIZ.QT1",
     "key RETURN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey RETURN\n"
     "text y\nkey RETURN\ntext QUIZ\nkey RETURN\ntext y\nkey RETURN\n",
     "", "not found that's file", 0, "QUIZ_Q"},
    {"LockSource", "lock-makes-scrambled-copy", "SOURCE.TXT",
     "text SOURCE.TXT\nkey RETURN\ntext LOCKED.DAT\nkey RETURN\ntext Secret\nkey RETURN\n", "-L",
     "ﾌｧｲﾙが異常です", 1, "LOCKED.DAT"},
    {"LockedFile", "unlock-restores-items", "LOCKED.DAT",
     "text LOCKED.DAT\nkey RETURN\ntext Secret\nkey RETURN\n", "-U", "ﾌｧｲﾙが異常です", 1,
     "LOCKED.DAT"},
};

// How the file is made hostile; `told` when the flow must say it cannot read it.
struct Hostility {
    const char* name;
    std::function<void(const fs::path&)> make;
    bool told;
};

void WriteBytes(const fs::path& path, const std::string& bytes) {
    fs::remove_all(path);
    test::WriteFile(path, bytes);
}

// Contents in the form of the file they replace: what a text reader or a binary one meets.
std::string Lines(const std::string& line, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += line + "\r\n";
    }
    return text;
}

const Hostility kHostilities[] = {
    {"Pipe",
     [](const fs::path& p) {
         fs::remove_all(p);
         ::mkfifo(p.c_str(), 0644);
     },
     true},
    {"EndlessDevice",
     [](const fs::path& p) {
         fs::remove_all(p);
         fs::create_symlink("/dev/zero", p);
     },
     true},
    {"Folder",
     [](const fs::path& p) {
         fs::remove_all(p);
         fs::create_directory(p);
     },
     true},
    {"LineOfOneMegabyte",
     [](const fs::path& p) { WriteBytes(p, "*" + std::string(1 << 20, 'A') + "\r\n"); }, false},
    {"NulBytes",
     [](const fs::path& p) { WriteBytes(p, std::string("*Q\0x\r\n\0\r\na,\0\r\n*\r\n", 15)); },
     false},
    {"LeadByteLastAndBeforeCr",
     [](const fs::path& p) { WriteBytes(p, "*Q\x82\r\nright\x83\r\n*\r\n\x82"); }, false},
    {"SecondBytes5cAnd7f",
     [](const fs::path& p) { WriteBytes(p, Lines("*\x95\x5c\x83\x7f,\x8e\x5c;\x8e\x7f", 12)); },
     false},
    {"MoreThanTheTablesHold",
     [](const fs::path& p) { WriteBytes(p, Lines("*a,b,c,d,e,f,g;h;i;j;k;l;m;n;o;p", 5000)); },
     false},
    {"LengthFieldsThatLie",
     [](const fs::path& p) {
         WriteBytes(p, std::string("\xfd\x00\x00\x00\x00\xff\xff\xff\xff", 9) +
                           "MAKI02  PC98\x1a" + std::string(40, '\xff'));
     },
     false},
};

// The script with its snaps taken into `snapPath`.
std::string Script(const Flow& flow, const std::string& snapPath) {
    std::string script = flow.script;
    const std::size_t snap = script.find("snap ");
    if (snap != std::string::npos) {
        script.insert(snap + 5, snapPath + " ");
    }
    return script;
}

// What a folder holds (every regular file with its bytes, and every other name) but the
// files the flow writes.
std::map<std::string, std::string> Contents(const fs::path& folder, const Flow& flow) {
    std::map<std::string, std::string> contents = test::ReadTree(folder);
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        contents.emplace(fs::relative(entry.path(), folder).string(), "(not a file)");
    }
    std::erase_if(contents, [&](const auto& item) {
        return *flow.writes != '\0' && item.first.starts_with(flow.writes);
    });
    return contents;
}

class HostileDataFile
    : public ::testing::TestWithParam<std::tuple<std::size_t, std::size_t>> {};

TEST_P(HostileDataFile, IsToldOrReadWithoutHarm) {
    const Flow& flow = kFlows[std::get<0>(GetParam())];
    const Hostility& hostility = kHostilities[std::get<1>(GetParam())];
    test::TempFolder temp;
    const fs::path folder = temp / "run";
    fs::copy(fs::path(DXV_TEST_SOURCE_DIR) / "scenarios" / flow.scenario / "files", folder,
             fs::copy_options::recursive);
    hostility.make(folder / flow.file);
    const auto before = Contents(folder, flow);
    const std::string snapPath = temp / "told.txt";

    // A run that waits on the file, or reads it without end, is stopped here.
    ::alarm(60);
    test::HeadlessProgram program(folder, Script(flow, snapPath));
    const int status = program.Run(flow.commandLine);
    ::alarm(0);

    const std::string screen =
        DumpText(program.GetMachine().Text()) + "\n" +
        (fs::exists(snapPath) ? test::ReadFile(snapPath) : std::string());
    if (hostility.told) {
        EXPECT_EQ(status, flow.status);
        EXPECT_NE(screen.find(flow.message), std::string::npos) << screen;
    } else {
        EXPECT_TRUE(status == 0 || status == flow.status) << status;
    }
    EXPECT_EQ(Contents(folder, flow), before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostileDataFile,
    ::testing::Combine(::testing::Range<std::size_t>(0, std::size(kFlows)),
                       ::testing::Range<std::size_t>(0, std::size(kHostilities))),
    [](const ::testing::TestParamInfo<std::tuple<std::size_t, std::size_t>>& testParam) {
        return std::string(kFlows[std::get<0>(testParam.param)].name) + "As" +
               kHostilities[std::get<1>(testParam.param)].name;
    });

} // namespace
} // namespace dxv
