/*
 * Runs a helper program once with its standard streams on /dev/null and waits for it to exit, so
 * the calling thread is held for as long as the helper takes.
 */
#include "platform/frontend/sdl/desktop_input_method.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace dxv {

void SwitchDesktopInputMethod(bool on) {
    char program[] = "fcitx5-remote";
    char option[] = "-o";
    // Completes the option as "-o" for on or "-c" for off.
    option[1] = on ? 'o' : 'c';
    char* argv[] = {program, option, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // Not installed or not running: nothing to switch, and nothing to report.
    if (posix_spawnp(&pid, program, &actions, nullptr, argv, environ) == 0) {
        int status = 0;
        // Reaps the child so no zombie stays behind.
        waitpid(pid, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
}

} // namespace dxv
