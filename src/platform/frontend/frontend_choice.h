#pragma once

#include <memory>
#include <span>
#include <string>

#include "platform/frontend/frontend.h"

namespace dxv {

class Machine;

// A frontend the entry point knows: whether it can run here, and how to start it on a machine.
struct FrontendEntry {
    const char* name;
    bool (*available)();
    // Starts and attaches the frontend; nullptr with `error` set when it cannot start.
    std::unique_ptr<Frontend> (*start)(Machine& machine, std::string& error);
};

// Starts the frontend that DXV_FRONTEND names, or else the first available one that starts,
// in the order given. nullptr with `error` set when none starts.
std::unique_ptr<Frontend> StartFrontend(std::span<const FrontendEntry> entries, Machine& machine,
                                        std::string& error);

} // namespace dxv
