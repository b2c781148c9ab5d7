#include "platform/files/temporary_files.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "../support/temp_folder.h"
#include "platform/files/dos_files.h"

namespace dxv {
namespace {

// A signal that ends the program while a file is being written leaves nothing behind: the
// output's temporary file goes, and the file it would have replaced keeps its content.
TEST(TemporaryFiles, EndingSignalsRemoveThem) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
        SCOPED_TRACE(signal);
        test::TempFolder dir;
        dir.Write("KEEP.TXT", "old");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore); // SIGQUIT would dump one
            ::signal(signal, SIG_DFL);
            RemoveTemporaryFilesOnSignals();
            DosPaths paths(dir.Path());
            DosFiles files(paths);
            files.Open(1, "KEEP.TXT", FileMode::Output);
            files.Write(1, "the secret, half written");
            files.Open(2, "NEW.TXT", FileMode::Output);
            ::raise(signal);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_EQ(dir.Names(), std::vector<std::string>{"KEEP.TXT"});
        EXPECT_EQ(dir.Read("KEEP.TXT"), "old");
    }
}

} // namespace
} // namespace dxv
