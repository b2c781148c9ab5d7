#include "game/countdown.h"

#include <algorithm>

#include "game/status_panel.h"
#include "program/program.h"

namespace dxv {

namespace {

constexpr int kStartSeconds = 11;

int ClockSeconds(Program& program) {
    return program.machine.LocalTimeOfDay().second;
}

} // namespace

void TimerTick(Program& program) {
    GameState& game = program.game;
    switch (game.TimerState) {
    case 0:
        game.TimeLeft = kStartSeconds;
        // With a voice, the time counts from when the question and its choices have been said.
        game.TimerState = program.machine.Narration().Speaking() ? 0 : 1;
        return;
    case 1:
        game.TimerSample = ClockSeconds(program);
        game.TimerState = 2;
        return;
    default:
        break;
    }
    const int passed = (ClockSeconds(program) - game.TimerSample + 60) % 60;
    if (passed >= 1) {
        game.TimeLeft = std::max(0, game.TimeLeft - passed);
        game.TimerState = 1;
    }
    if (game.TimeLeft != kStartSeconds) {
        WriteTimeLeft(program);
    }
}

} // namespace dxv
