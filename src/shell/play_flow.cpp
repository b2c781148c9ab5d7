#include "shell/play_flow.h"

#include "shell/program.h"

namespace dxv {

// Nothing to play yet: the settings reader, the file choice and the game come with their own
// subsystems, and the menu is shown again.
void PlayQuizFile(Program& /*program*/) {}

} // namespace dxv
