/*
 * Passes typed command lines through NormaliseCommandLine and then ChooseStartMode, and compares
 * the resulting StartMode with the table's. A separate test checks the normalised text itself,
 * since many different texts end in the same Normal mode and would hide a folding error.
 */
#include <gtest/gtest.h>

#include "shell/startup.h"

namespace dxv {
namespace {

struct CommandLineCase {
    const char* typed;
    StartMode mode;
};

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

// The whole command line must be the switch; letters are folded and leading blanks skipped,
// while trailing blanks stay and so make it another text.
TEST_P(CommandLineTest, ChoosesTheMode) {
    EXPECT_EQ(ChooseStartMode(NormaliseCommandLine(GetParam().typed)), GetParam().mode);
}

INSTANTIATE_TEST_SUITE_P(Switches, CommandLineTest,
                         ::testing::Values(CommandLineCase{"-L", StartMode::Lock},
                                           CommandLineCase{"-l", StartMode::Lock},
                                           CommandLineCase{"/l", StartMode::Lock},
                                           CommandLineCase{"   -L", StartMode::Lock},
                                           CommandLineCase{"-U", StartMode::Unlock},
                                           CommandLineCase{"/u", StartMode::Unlock},
                                           CommandLineCase{"", StartMode::Normal},
                                           CommandLineCase{"-L x", StartMode::Normal},
                                           CommandLineCase{"-LX", StartMode::Normal},
                                           CommandLineCase{"-L ", StartMode::Normal},
                                           CommandLineCase{"L", StartMode::Normal}));

// The two leading blanks go, the lower-case letters are raised, and the colon, the backslashes and
// the one trailing blank come through unchanged.
TEST(CommandLine, FoldsOnlyAsciiLetters) {
    EXPECT_EQ(NormaliseCommandLine("  a:\\quiz\\Zz "), "A:\\QUIZ\\ZZ ");
}

} // namespace
} // namespace dxv
