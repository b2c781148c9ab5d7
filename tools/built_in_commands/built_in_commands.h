#pragma once

#include <vector>

#include "platform/commands/command_runner.h"

namespace dxv {

// The commands shipped with the game, to run in its own process: the viewer (magview) and the
// seven music commands. What they would write on standard error, which the runner keeps off
// the screen for a spawned command, is dropped.
std::vector<BuiltInCommand> BuiltInCommands();

} // namespace dxv
