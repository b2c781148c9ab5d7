#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "../support/file_tree.h"
#include "../support/headless_program.h"
#include "../support/temp_folder.h"
#include "platform/text/text_dump.h"

namespace dxv {
namespace {

namespace fs = std::filesystem;

constexpr char kLockScript[] = "text SOURCE.TXT\nkey RETURN\ntext LOCKED.DAT\nkey RETURN\n"
                               "text Secret\nkey RETURN\n";
constexpr char kUnlockScript[] = "text LOCKED.DAT\nkey RETURN\ntext Secret\nkey RETURN\n";

struct HostileCase {
    const char* name;
    const char* commandLine;
    const char* file; // the file the utility reads, made hostile
    std::function<void(const fs::path&)> make;
};

void MakePipe(const fs::path& path) {
    ::mkfifo(path.c_str(), 0644);
}
void LinkToEndlessDevice(const fs::path& path) {
    fs::create_symlink("/dev/zero", path);
}
void MakeFolder(const fs::path& path) {
    fs::create_directory(path);
}

class HostileLockFile : public ::testing::TestWithParam<HostileCase> {};

// A file the lock or unlock reads that is a pipe, a link to an endless device or a folder:
// the utility reports a broken file and ends with status 1, without waiting, running out of
// memory, or writing anything.
TEST_P(HostileLockFile, IsReportedAndNothingIsWritten) {
    const HostileCase& c = GetParam();
    test::TempFolder temp;
    const fs::path folder = temp / "run";
    fs::create_directory(folder);
    c.make(folder / c.file);
    const auto before = test::ReadTree(folder);

    const bool lock = std::string_view(c.commandLine) == "-L";
    test::HeadlessProgram program(folder, lock ? kLockScript : kUnlockScript);
    EXPECT_EQ(program.Run(c.commandLine), 1);
    EXPECT_NE(DumpText(program.GetMachine().Text()).find("ﾌｧｲﾙが異常です"), std::string::npos)
        << DumpText(program.GetMachine().Text());
    EXPECT_EQ(test::ReadTree(folder), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileLockFile,
    ::testing::Values(HostileCase{"LockSourcePipe", "-L", "SOURCE.TXT", MakePipe},
                      HostileCase{"LockSourceEndless", "-L", "SOURCE.TXT", LinkToEndlessDevice},
                      HostileCase{"LockSourceFolder", "-L", "SOURCE.TXT", MakeFolder},
                      HostileCase{"UnlockPipe", "-U", "LOCKED.DAT", MakePipe},
                      HostileCase{"UnlockEndless", "-U", "LOCKED.DAT", LinkToEndlessDevice},
                      HostileCase{"UnlockFolder", "-U", "LOCKED.DAT", MakeFolder}),
    [](const ::testing::TestParamInfo<HostileCase>& testParam) { return testParam.param.name; });

} // namespace
} // namespace dxv
