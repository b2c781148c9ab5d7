#pragma once

#include <memory>
#include <string>

#include "platform/frontend/frontend.h"

namespace dxv {

class Machine;

// Whether standard input and output are one terminal.
bool TtyAvailable();

// Takes over the terminal (raw mode, alternate screen, mouse reporting) and attaches the
// frontend; nullptr with `error` set when the terminal cannot be used.
std::unique_ptr<Frontend> StartTtyFrontend(Machine& machine, std::string& error);

} // namespace dxv
