/*
 * Switches the front end by word and by toggle on one Program, and reads the result back from its
 * machine's keys.
 */
#include <gtest/gtest.h>

#include "gen/front_end.h"
#include "players/front_end_toggle.h"
#include "program/program.h"

namespace dxv {
namespace {

class FrontEndTest : public ::testing::Test {
protected:
    Machine machine{MakeVirtualClock({}), DosPaths(".")};
    // Takes machine by reference at construction, so it has to stay declared after it.
    Program program{machine};
};

TEST_F(FrontEndTest, SetFepTakesOnAndOffInEitherCase) {
    SetFep(program, "on");
    EXPECT_TRUE(machine.Keys().FrontEnd());
    // The front end is on here, so an unknown word treated as "off" would show.
    SetFep(program, "Maybe");
    EXPECT_TRUE(machine.Keys().FrontEnd());
    SetFep(program, "OFF");
    EXPECT_FALSE(machine.Keys().FrontEnd());
}

TEST_F(FrontEndTest, ToggleFlipsTheFrontEndAndDiscardsWaitingKeys) {
    machine.Keys().Press("a");
    ToggleFrontEnd(program);
    EXPECT_TRUE(machine.Keys().FrontEnd());
    EXPECT_FALSE(machine.Keys().HasKey());
    ToggleFrontEnd(program);
    EXPECT_FALSE(machine.Keys().FrontEnd());
}

} // namespace
} // namespace dxv
