/*
 * Builds the machine, the headless frontend and the program in that order, since the latter two
 * take the machine by reference.
 */
#include "headless_program.h"

#include <stdexcept>

#include "file_tree.h"

namespace dxv::test {

HeadlessProgram::HeadlessProgram(const std::filesystem::path& folder, const std::string& script,
                                 HeadlessOptions options) {
    machine_ = std::make_unique<Machine>(MakeRealClock(), DosPaths(folder.string()));
    // The script lies beside the folder, not in it: /tmp/t gives /tmp/t.input, so the mapped
    // drives do not hold it.
    options.script.inputPath =
        (folder.parent_path() / (folder.filename().string() + ".input")).string();
    WriteFile(options.script.inputPath, script);
    std::string error;
    frontend_ = HeadlessFrontend::Start(*machine_, options, error);
    if (!frontend_) {
        throw std::runtime_error(error);
    }
    program_ = std::make_unique<Program>(*machine_);
}

int HeadlessProgram::Run(const std::string& commandLine) {
    const int status = RunProgram(*program_, commandLine);
    return machine_->Shutdown(status);
}

} // namespace dxv::test
