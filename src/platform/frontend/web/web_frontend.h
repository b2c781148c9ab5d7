#pragma once

#include <memory>
#include <string>

#include "platform/frontend/frontend.h"

namespace dxv {

class Machine;

// Whether the program runs in a page that holds its canvas.
bool WebPageAvailable();

// Takes the page's canvas, keys, pointer and text field and attaches the frontend; nullptr
// with `error` set when there is no page.
std::unique_ptr<Frontend> StartWebFrontend(Machine& machine, std::string& error);

} // namespace dxv
