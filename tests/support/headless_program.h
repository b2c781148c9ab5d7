#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/frontend/headless/headless_frontend.h"
#include "platform/machine.h"
#include "program/program.h"

namespace dxv::test {

// The real program run in this process on a headless machine whose drives all map to
// `folder`, fed by an input script given as text.
class HeadlessProgram {
public:
    HeadlessProgram(const std::filesystem::path& folder, const std::string& script,
                    HeadlessOptions options = {});
    ~HeadlessProgram();
    HeadlessProgram(const HeadlessProgram&) = delete;
    HeadlessProgram& operator=(const HeadlessProgram&) = delete;

    // Runs the program with a command line; returns its exit status.
    int Run(const std::string& commandLine = "");

    Machine& GetMachine() { return *machine_; }
    Program& GetProgram() { return *program_; }

private:
    std::filesystem::path scriptPath_; // beside the folder, removed with the program
    std::unique_ptr<Machine> machine_;
    std::unique_ptr<HeadlessFrontend> frontend_;
    std::unique_ptr<Program> program_;
};

} // namespace dxv::test
