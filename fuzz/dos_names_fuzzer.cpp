// DOS names from data files, on a folder of a few files: three lines, a name for ToHost, a
// pattern for Find and a word for a command line. Bad names raise BasicError (64); what Find
// returns exists; a data file's name given to a command, quoted as the game quotes it, stays
// one argument, as it stands or, when it names a DOS path, as its host path.
#include <sys/stat.h>

#include <filesystem>

#include "fuzz_support.h"
#include "platform/commands/command_runner.h"
#include "platform/error.h"
#include "platform/files/dos_paths.h"

namespace {

void MakeFolder(const dxv::fuzz::MemoryFolder& folder) {
    folder.Write("QUIZ.INI", "");
    folder.Write("DATA/QUIZ01.DAT", "");
    folder.Write("Data Two/pic 1.mag", "");
    folder.Write("VIEWER", "#!/bin/sh\n");
    ::chmod((folder / "VIEWER").c_str(), 0755);
}

void CheckToHost(const dxv::DosPaths& paths, std::string_view name) {
    try {
        if (paths.ToHost(name).empty()) {
            dxv::fuzz::Fail("an empty host path");
        }
    } catch (const dxv::BasicError&) {
    }
}

// What Find returns in the input's own folder exists (elsewhere, other programs may remove
// files between the search and the check).
void CheckFind(const dxv::DosPaths& paths, std::string_view pattern) {
    const std::string& folder = paths.CurrentFolder();
    try {
        for (const dxv::FoundEntry& entry : paths.Find(pattern)) {
            const std::string path = std::filesystem::path(entry.path).lexically_normal().string();
            std::error_code error;
            if (path.starts_with(folder + "/") && !std::filesystem::exists(entry.path, error)) {
                dxv::fuzz::Fail("Find returned an entry that does not exist");
            }
        }
    } catch (const dxv::BasicError&) {
    }
}

void CheckCommand(const dxv::DosPaths& paths, std::string_view word) {
    const dxv::CommandRunner runner(paths);
    try {
        const std::vector<std::string> argv = runner.Resolve("VIEWER " + dxv::QuotedArgument(word));
        if (argv.size() != 2 && word.find('\0') == std::string_view::npos) {
            dxv::fuzz::Fail("a data file's name became more or less than one argument");
        }
        if (argv.size() == 2 &&
            argv[1] != (dxv::LooksLikeDosPath(word)
                            ? std::filesystem::absolute(paths.ToHost(word)).string()
                            : std::string(word))) {
            dxv::fuzz::Fail("a data file's name reached the command as something else");
        }
    } catch (const dxv::BasicError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const dxv::fuzz::MemoryFolder folder;
    MakeFolder(folder);
    dxv::DosPaths paths(folder.Path().string());
    paths.MapDrive('B', folder / "DATA");
    const auto lines = dxv::fuzz::SplitInput(dxv::fuzz::AsText(data, size), '\n', 3);
    CheckToHost(paths, lines[0]);
    CheckFind(paths, lines[1]);
    CheckCommand(paths, lines[2]);
    return 0;
}
