#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/render/composite.h"

namespace dxv::test {

// A program started for a test, with exactly the settings given (nothing inherited but PATH
// and HOME), ended when the object goes if it is still running.
class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& settings,
                 const std::string& folder);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Waits up to `seconds` for the program to end; its exit status, or -1 when it is still
    // running (it is then killed).
    int Wait(double seconds);
    void Signal(int signal) const;
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

// Runs a program to its end (at most `seconds`); its exit status, -1 when it overran.
int RunToEnd(const std::vector<std::string>& argv, const std::vector<std::string>& settings,
             const std::string& folder, double seconds = 60);

// A virtual X server of its own (Xvfb on a display number it picks itself), for one test.
class VirtualDisplay {
public:
    VirtualDisplay(int width, int height);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // ":N", empty when the server did not start.
    const std::string& Name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

// A picture as the X server shows it.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
};

// The contents of the window called `title` on `display`, read with xwd; false when there is
// no such window or the dump is not a true-colour picture.
bool TakeScreenshot(const std::string& display, const std::string& title, Screenshot& shot);

// Reads an X window dump (a true-colour ZPixmap of 24 or 32 bits a pixel).
bool ParseXwd(const std::string& bytes, Screenshot& shot);

} // namespace dxv::test
