// The viewer command as a program of its own, which the game spawns (mag_viewer.h says what
// it does).
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "magview/mag_viewer.h"

int main(int argc, char** argv) {
    const char* gvram = std::getenv("DXV_GVRAM");
    dxv::CommandCall call{{argv + std::min(argc, 1), argv + argc},
                          std::filesystem::current_path().string(),
                          gvram != nullptr ? gvram : "",
                          ""};
    return dxv::RunMagViewer(call, std::cerr);
}
