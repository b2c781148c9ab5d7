// The program's one error trap: main-module statements resume with the next statement; a
// routine of another module is abandoned with every such routine on the way back.
#include <gtest/gtest.h>

#include <vector>

#include "platform/error.h"
#include "program/program.h"

namespace dxv {
namespace {

class ErrorTrapTest : public ::testing::Test {
protected:
    Machine machine{MakeVirtualClock({}), DosPaths(".")};
    Program program{machine};
    std::vector<int> steps;
};

TEST_F(ErrorTrapTest, MainModuleResumesWithTheNextStatement) {
    program.Trap([&] { steps.push_back(1); });
    program.Trap([&] {
        steps.push_back(2);
        throw BasicError(53);
    });
    program.Trap([&] { steps.push_back(3); });
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(program.shell.ErrorFlag, 53);
}

TEST_F(ErrorTrapTest, ModuleChainIsAbandonedUpToTheCallingStatement) {
    // A module routine calling another module routine: the inner error ends both.
    auto inner = [&] {
        steps.push_back(2);
        throw BasicError(62);
    };
    auto outer = [&] {
        steps.push_back(1);
        inner();
        steps.push_back(99); // never reached
    };
    program.Trap(outer);
    program.Trap([&] { steps.push_back(3); });
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(program.shell.ErrorFlag, 62);
}

TEST_F(ErrorTrapTest, ProgramEndIsNotAnError) {
    EXPECT_THROW(program.Trap([] { throw ProgramEnd{0}; }), ProgramEnd);
    EXPECT_EQ(program.shell.ErrorFlag, 0);
}

} // namespace
} // namespace dxv
