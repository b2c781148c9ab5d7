#pragma once

#include <string>
#include <string_view>

namespace dxv {

struct Program;

// What a spin wins: the choice limit for the questions that follow, the bonus points, the
// two lines of the message and the tune.
struct SlotPrize {
    int choiceLimit = 3;
    int bonus = 0;
    std::string firstLine;
    std::string secondLine;
    std::string_view tune;
};

// Three equal symbols: three choices and 5000 points; two equal neighbours: four choices and
// 2000 points; anything else (reels 1 and 3 alike included): no limit and nothing.
SlotPrize PrizeFor(int reel1, int reel2, int reel3);

// The bonus slot machine between stages: any key starts the reels, "1", "2" and "3" stop
// them (three stop presses end the spin, on a stopped reel too), and the symbols they show
// decide the prize. The picture comes from SLOT.GRA in the current folder; without a usable
// one the reels spin over the bare screen. Leaves the screen to the caller.
void SlotMachine(Program& program);

} // namespace dxv
