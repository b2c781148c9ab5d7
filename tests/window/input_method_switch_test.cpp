// The window follows the program's kana-kanji front end: switching it on or off switches the
// desktop's input method through fcitx5's remote command. A stand-in command on PATH records
// what the window asks of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../support/temp_folder.h"
#include "platform/frontend/sdl/sdl_frontend.h"
#include "platform/machine.h"
#include "x_display.h"

namespace dxv {
namespace {

TEST(DesktopInputMethod, FollowsTheProgramsFrontEnd) {
    test::VirtualDisplay display(800, 600);
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    test::TempFolder folder;
    const std::string calls = folder / "calls";
    folder.Write("bin/fcitx5-remote", "#!/bin/sh\necho \"$1\" >> '" + calls + "'\n", 0755);
    const char* path = std::getenv("PATH");
    setenv("PATH", (folder / "bin" + ":" + (path != nullptr ? path : "")).c_str(), 1);
    setenv("DISPLAY", display.Name().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    unsetenv("DXV_INPUT");

    Machine machine(MakeRealClock(), DosPaths(folder.Path()));
    std::string error;
    std::unique_ptr<Frontend> window = StartSdlFrontend(machine, error);
    ASSERT_TRUE(window) << error;
    machine.InKey();
    EXPECT_FALSE(folder.Has("calls")); // nothing to switch while the front end stays off
    machine.Keys().SetFrontEnd(true);
    machine.InKey();
    machine.InKey();
    machine.Keys().SetFrontEnd(false);
    machine.InKey();
    EXPECT_EQ(folder.Read("calls"), "-o\n-c\n");
}

} // namespace
} // namespace dxv
