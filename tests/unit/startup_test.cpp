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

struct HostRequestCase {
    const char* typed;
    HostRequest request;
};

class HostRequestTest : public ::testing::TestWithParam<HostRequestCase> {};

// Only the two options alone, as typed, are the host's; everything else starts the game as the
// old machine would have, a switch in capitals or with more text behind it included.
TEST_P(HostRequestTest, TakesOnlyTheWholeOption) {
    EXPECT_EQ(ChooseHostRequest(GetParam().typed), GetParam().request);
}

INSTANTIATE_TEST_SUITE_P(Options, HostRequestTest,
                         ::testing::Values(HostRequestCase{"--help", HostRequest::Help},
                                           HostRequestCase{"--version", HostRequest::Version},
                                           HostRequestCase{"--HELP", HostRequest::None},
                                           HostRequestCase{"--help x", HostRequest::None},
                                           HostRequestCase{" --help", HostRequest::None},
                                           HostRequestCase{"-h", HostRequest::None},
                                           HostRequestCase{"-L", HostRequest::None},
                                           HostRequestCase{"", HostRequest::None}));

TEST(HostRequest, TextsNameTheProgram) {
    EXPECT_EQ(HostRequestText(HostRequest::Version), "dxv 5.1\n");
    EXPECT_NE(HostRequestText(HostRequest::Help).find("usage: dxv [-L | -U]"), std::string::npos);
}

} // namespace
} // namespace dxv
