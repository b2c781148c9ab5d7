#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "../support/temp_folder.h"
#include "platform/files/dos_files.h"

namespace dxv {
namespace {

// A process id that no process has: a child that has ended and been waited for.
pid_t EndedProcess() {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    return child;
}

std::string TemporaryName(long owner) {
    return ".dxv-" + std::to_string(owner) + "-0123456789abcdef.tmp";
}

// A run killed inside a save leaves its temporary file; the next save in that folder removes
// it once its run is gone, and never touches a live run's or a user's file.
TEST(DosFilesLeftovers, NextSaveRemovesTemporariesOfEndedRunsOnly) {
    test::TempFolder folder;
    const std::string ended = TemporaryName(EndedProcess());
    const std::string live = TemporaryName(::getppid());
    const char* users[] = {".dxv-12-notahexnumber.tmp", ".dxv-x-0123456789abcdef.tmp",
                           "dxv-1-0123456789abcdef.tmp", ".dxv-0123456789abcdef.tmp"};
    folder.Write(ended, "half a file");
    folder.Write(live, "being written");
    for (const char* name : users) {
        folder.Write(name, "mine");
    }
    folder.Write("SUB/" + ended, "another folder");

    DosPaths paths(folder.Path());
    DosFiles files(paths);
    files.Open(1, "SAVED.TXT", FileMode::Output);
    files.WriteLine(1, "new");
    files.Close(1);

    EXPECT_FALSE(folder.Has(ended));
    EXPECT_EQ(folder.Read(live), "being written");
    for (const char* name : users) {
        EXPECT_EQ(folder.Read(name), "mine") << name;
    }
    EXPECT_TRUE(folder.Has("SUB/" + ended));
    EXPECT_EQ(folder.Read("SAVED.TXT"), "new\r\n");
    EXPECT_EQ(folder.Names().size(), 2 + std::size(users) + 1) << "a temporary file was left";
}

} // namespace
} // namespace dxv
