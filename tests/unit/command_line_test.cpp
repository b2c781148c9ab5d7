/*
 * Checks how command words become options, values and operands, first in the parser itself and
 * then in the built programs. The first test sends word lists through Parse, which fixes one small
 * set of options, and compares the outcome, error text, operands and, for a run, the options. The
 * second starts real child processes with their output and errors sent to files in a temporary
 * folder, waits for them, then reads exit status and usage text back.
 */
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "../support/child_process.h"
#include "../support/file_tree.h"
#include "../support/temp_folder.h"
#include "options/command_line.h"

namespace dxv::tools {
namespace {

namespace fs = std::filesystem;
using Outcome = CommandLine::Outcome;
using Options = std::vector<std::pair<std::string, std::string>>;

// Takes the words by value because the parser is handed writable char pointers into them. Those
// pointers die with words on return, so the result must own its strings; the callers read it
// afterwards.
CommandLine Parse(std::vector<std::string> words) {
    // --flag stands alone, while -o and --at take a value, either as the next word or, as in
    // "--at=1,2", after an equals sign.
    constexpr OptionSpec kSpecs[] = {{"--flag"}, {"-o", true}, {"--at", true}};
    std::vector<char*> args;
    for (std::string& word : words) {
        args.push_back(word.data());
    }
    return ParseCommandLine(args, kSpecs);
}

TEST(CommandLineTest, ReadsOptionsValuesAndOperandsAsCommandLineToolsDo) {
    struct Case {
        std::vector<std::string> words;
        Outcome outcome;
        std::string error;
        Options options;
        std::vector<std::string> operands;
    };
    const Case cases[] = {
        {{"--help"}, Outcome::Help, "", {}, {}},
        {{"A.DAT", "-h"}, Outcome::Help, "", {}, {"A.DAT"}},
        // Asked for anywhere, the usage wins over a wrong option before or after it.
        {{"--bogus", "--help"}, Outcome::Help, "", {}, {}},
        {{"-h", "-o"}, Outcome::Help, "", {}, {}},
        {{"--bogus", "A.DAT"}, Outcome::Wrong, "unknown option --bogus", {}, {"A.DAT"}},
        {{"-x", "-y"}, Outcome::Wrong, "unknown option -x", {}, {}},
        {{"A.DAT", "-o"}, Outcome::Wrong, "-o needs a value", {}, {"A.DAT"}},
        {{"--flag=1"}, Outcome::Wrong, "--flag takes no value", {{"--flag", ""}}, {}},
        // A value is the next word as it stands, even one that looks like an option.
        {{"-o", "--help", "A.DAT"}, Outcome::Run, "", {{"-o", "--help"}}, {"A.DAT"}},
        {{"--at=1,2", "--flag", "A.DAT"},
         Outcome::Run,
         "",
         {{"--at", "1,2"}, {"--flag", ""}},
         {"A.DAT"}},
        {{"--at", "1", "--at", "2"}, Outcome::Run, "", {{"--at", "1"}, {"--at", "2"}}, {}},
        // "--" ends the options; a lone "-" is an operand.
        {{"--", "-x", "--help"}, Outcome::Run, "", {}, {"-x", "--help"}},
        {{"-", "B.DAT"}, Outcome::Run, "", {}, {"-", "B.DAT"}},
        {{}, Outcome::Run, "", {}, {}},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& word : c.words) {
            shown += word + " ";
        }
        const CommandLine line = Parse(c.words);
        EXPECT_EQ(line.outcome, c.outcome) << shown;
        EXPECT_EQ(line.error, c.error) << shown;
        EXPECT_EQ(line.operands, c.operands) << shown;
        // Options are compared only for a line that can run. What a Help or Wrong result holds in
        // them is left open, so the options column of those rows has no effect.
        if (c.outcome == Outcome::Run) {
            EXPECT_EQ(line.options, c.options) << shown;
        }
    }
    // A repeated option keeps its entries in the order given, as the table shows, but Value
    // answers with the last one: "1" then "2" gives "2".
    const CommandLine repeated = Parse({"--at", "1", "--at", "2"});
    EXPECT_TRUE(repeated.Has("--at"));
    EXPECT_FALSE(repeated.Has("-o"));
    EXPECT_EQ(repeated.Value("--at"), "2");
}

// Each tool answers --help and -h with its usage on standard output and status 0, and refuses
// an option it does not know with the usage on standard error and status 2.
TEST(CommandLineTest, EveryToolAnswersHelpAndRefusesAnUnknownOption) {
    struct Case {
        std::vector<std::string> command;
        int status;
        bool usageOnOutput;
        bool usageOnError;
    };
    const std::string tools = DXV_TEST_TOOLS_DIR;
    const std::string play = fs::path(DXV_TEST_SOURCE_DIR) / ".." / "packaging" / "dxv-play";
    std::vector<Case> cases;
    for (const std::string& tool :
         {tools + "/dxv-check", tools + "/dxv-csv", tools + "/dxv-makemag", tools + "/dxv-import",
          tools + "/tools/make_slot_gra", tools + "/magview", play}) {
        cases.push_back({{tool, "--help"}, 0, true, false});
        cases.push_back({{tool, "-h"}, 0, true, false});
        // The viewer takes other viewers' switches before its file, and ignores them.
        if (!tool.ends_with("/magview")) {
            cases.push_back({{tool, "--bogus", "A.DAT", "B.csv"}, 2, false, true});
        }
    }
    // What came in as a file name before: -o without --add-spellings.
    cases.push_back({{tools + "/dxv-check", "-o", "OUT.DAT", "A.DAT"}, 2, false, true});

    test::TempFolder folder;
    const fs::path out = fs::path(folder.Path()) / "out.txt";
    const fs::path err = fs::path(folder.Path()) / "err.txt";
    for (const Case& c : cases) {
        const std::string shown = c.command[0] + " " + c.command[1];
        // Both files are truncated for each case, so text left by the previous program can't
        // satisfy the checks on this one.
        const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> argv = c.command;
        // dxv-play is handed to sh as a script. The change is made in the copy, after shown was
        // built, so failure messages still name the script itself.
        if (argv[0] == play) {
            argv.insert(argv.begin(), "sh");
        }
        // The checks below look for the English word "usage: ", so the child must not answer in
        // the language of whoever runs the tests.
        const pid_t pid =
            test::StartChild(argv, test::InEnglish(test::InheritedEnvironment("DXV_")),
                             {.folder = folder.Path(), .outputFd = outFd, .errorFd = errFd});
        ::close(outFd);
        ::close(errFd);
        // The wait has to come before the files are read, since until the child ends its output
        // may be incomplete.
        EXPECT_EQ(test::WaitChild(pid), c.status) << shown;
        const std::string output = test::ReadFile(out);
        const std::string errors = test::ReadFile(err);
        // On standard output the usage must be the very first text. On standard error it may stand
        // anywhere, which leaves room for a message about the wrong option before it. Both checks
        // also work the other way: a case with false fails if the usage turns up on that stream.
        EXPECT_EQ(output.rfind("usage: ", 0) == 0, c.usageOnOutput) << shown << ": " << output;
        EXPECT_EQ(errors.find("usage: ") != std::string::npos, c.usageOnError)
            << shown << ": " << errors;
    }
}

} // namespace
} // namespace dxv::tools
