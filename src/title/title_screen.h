#pragma once

#include <string>

namespace dxv {

struct Program;

// The credit line under the title (also shown by the all-clear ending).
const std::string& TitleCreditLine();

// The title screen, shown once at start-up: a background of "/ DXV " patterns printed one by
// one, the name and version in a frame, the credit line and the prompt; returns on a key or,
// with a mouse, on a button held down once the prompt is shown.
void ShowTitle(Program& program);

} // namespace dxv
