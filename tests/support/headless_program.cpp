/*
 * Wires a machine, a headless frontend and the program together in that order, each built on the
 * one before.
 */
#include "headless_program.h"

#include <stdexcept>

#include "file_tree.h"
#include "shell/startup.h"

namespace dxv::test {

// For a folder /tmp/a the script becomes /tmp/a.input, outside the drives the program sees.
HeadlessProgram::HeadlessProgram(const std::filesystem::path& folder, const std::string& script,
                                 HeadlessOptions options)
    : scriptPath_(folder.parent_path() / (folder.filename().string() + ".input")) {
    machine_ = std::make_unique<Machine>(MakeRealClock(), DosPaths(folder.string()));
    options.script.inputPath = scriptPath_.string();
    // Written before Start, which is given its path.
    WriteFile(options.script.inputPath, script);
    std::string error;
    frontend_ = HeadlessFrontend::Start(*machine_, options, error);
    if (!frontend_) {
        throw std::runtime_error(error);
    }
    program_ = std::make_unique<Program>(*machine_);
}

HeadlessProgram::~HeadlessProgram() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing in the destructor.
    std::filesystem::remove(scriptPath_, ignored);
}

int HeadlessProgram::Run(const std::string& commandLine) {
    const int status = RunProgram(*program_, commandLine);
    return machine_->Shutdown(status);
}

} // namespace dxv::test
