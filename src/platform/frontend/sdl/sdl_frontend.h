#pragma once

#include <memory>
#include <string>

#include "platform/frontend/frontend.h"

namespace dxv {

class Machine;

// Whether a desktop display is there for a window (X11 or Wayland).
bool SdlDisplayAvailable();

// Opens the window (and the audio device, when there is one) and attaches the frontend;
// nullptr with `error` set when no window can be opened.
std::unique_ptr<Frontend> StartSdlFrontend(Machine& machine, std::string& error);

} // namespace dxv
