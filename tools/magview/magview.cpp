// The viewer command as a program of its own, which the game spawns (mag_viewer.h says what
// it does). "--help" or "-h" alone prints its usage.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string_view>

#include "magview/mag_viewer.h"
#include "options/command_line.h"

int main(int argc, char** argv) {
    if (argc == 2 && dxv::tools::IsHelpWord(argv[1])) {
        return dxv::tools::AnswerHelp(
            "usage: magview [-switch ...] FILE\n"
            "Draws a MAG picture on the screen of DXV, which runs it for picture questions.\n");
    }
    const char* gvram = std::getenv("DXV_GVRAM");
    dxv::CommandCall call{{argv + std::min(argc, 1), argv + argc},
                          std::filesystem::current_path().string(),
                          gvram != nullptr ? gvram : "",
                          ""};
    return dxv::RunMagViewer(call, std::cerr);
}
