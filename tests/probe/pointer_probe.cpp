// A small program over the mouse module for the window and terminal tests. Started in the
// frontend DXV_FRONTEND names (sdl or tty), it frees the pointer over the whole screen and
// reports the mouse: each read that differs from the one before appends a line
// "x y left right" (the module's values: dots, -1 or 0) to the file its argument names.
// Keys: "p" places the pointer at x 200, y 100 with SetPointerPos; "c" clears the screen and
// ends; RETURN ends with "probe ends" on the screen.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "mouse/mouse.h"
#include "platform/error.h"
#include "platform/frontend/frontend.h"
#include "platform/machine.h"
#include "program/program.h"
#if DXV_WITH_SDL
#include "platform/frontend/sdl/sdl_frontend.h"
#endif
#if DXV_WITH_TTY
#include "platform/frontend/tty/tty_frontend.h"
#endif

namespace {

using namespace dxv;

std::unique_ptr<Frontend> StartNamedFrontend(Machine& machine, std::string& error) {
    const char* name = std::getenv("DXV_FRONTEND");
    const std::string_view chosen = name == nullptr ? "" : name;
#if DXV_WITH_SDL
    if (chosen == "sdl") {
        return StartSdlFrontend(machine, error);
    }
#endif
#if DXV_WITH_TTY
    if (chosen == "tty") {
        return StartTtyFrontend(machine, error);
    }
#endif
    error = "DXV_FRONTEND names no frontend built here";
    return nullptr;
}

void Report(std::FILE* out, const std::string& line) {
    std::fprintf(out, "%s\n", line.c_str());
    std::fflush(out);
}

void Probe(Program& program, std::FILE* out) {
    Machine& machine = program.machine;
    machine.Text().Print("pointer probe", true);
    if (MousePresent(program) == 0) {
        Report(out, "no mouse");
        return;
    }
    SetPointerRange(program, 0, 0, 399, 639);
    std::string last;
    for (;;) {
        int y = 0;
        int x = 0;
        int left = 0;
        int right = 0;
        ReadMouse(program, y, x, left, right);
        const std::string reading = std::to_string(x) + " " + std::to_string(y) + " " +
                                    std::to_string(left) + " " + std::to_string(right);
        if (reading != last) {
            Report(out, reading);
            last = reading;
        }
        const std::string key = machine.InKey();
        if (key == "p") {
            SetPointerPos(program, 100, 200);
        } else if (key == "c") {
            machine.Clear(ClearMode::TextAndGraphics);
            return;
        } else if (key == "\r") {
            machine.Text().Print("probe ends", true);
            return;
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s REPORT_FILE\n", argv[0]);
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 2;
    }
    Machine machine(MakeRealClock(), DosPaths(std::filesystem::current_path().string()));
    std::string error;
    const std::unique_ptr<Frontend> frontend = StartNamedFrontend(machine, error);
    if (!frontend) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    Program program(machine);
    int status = 0;
    try {
        Probe(program, out);
    } catch (const ProgramEnd& end) {
        status = end.status;
    }
    machine.Shutdown(status);
    std::fclose(out);
    return status;
}
