// The password lock run whole, headless, in a folder in memory. The first byte chooses the
// case: unlock of any bytes as a locked file (it ends, whatever the bytes), or lock then unlock
// of any text, after which the file holds the text's items, one a line.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "headless_program.h"
#include "platform/files/dos_files.h"

namespace {

constexpr char kLockScript[] = "text SOURCE.TXT\nkey RETURN\ntext LOCKED.DAT\nkey RETURN\n"
                               "text Secret\nkey RETURN\n";
constexpr char kUnlockScript[] = "text LOCKED.DAT\nkey RETURN\ntext Secret\nkey RETURN\n";

int Run(const dxv::fuzz::MemoryFolder& folder, const char* script, const char* commandLine) {
    dxv::test::HeadlessProgram program(folder / "run", script);
    return program.Run(commandLine);
}

// The items of a text file as the lock reads them, each followed by CR LF.
std::string ItemLines(const dxv::fuzz::MemoryFolder& folder, const std::string& name) {
    const dxv::DosPaths paths(folder / "run");
    dxv::DosFiles files(paths);
    files.Open(1, name, dxv::FileMode::Input);
    std::string lines;
    while (!files.AtEnd(1)) {
        lines += files.ReadItem(1) + "\r\n";
    }
    files.Close(1);
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const dxv::fuzz::MemoryFolder folder;
    const std::string_view bytes = dxv::fuzz::AsText(data + 1, size - 1);
    if (data[0] % 2 == 0) {
        folder.Write("run/LOCKED.DAT", bytes);
        Run(folder, kUnlockScript, "-U");
        return 0;
    }
    // A quoted item may hold commas and line ends, which a file of one item a line cannot
    // keep apart: the round trip is for unquoted text, as the lock's users write it.
    std::string text(bytes);
    std::erase(text, '"');
    folder.Write("run/SOURCE.TXT", text);
    if (Run(folder, kLockScript, "-L") != 0) {
        dxv::fuzz::Fail("the lock of a readable text file failed");
    }
    const std::string expected = ItemLines(folder, "SOURCE.TXT");
    if (Run(folder, kUnlockScript, "-U") != 0 || folder.Read("run/LOCKED.DAT") != expected) {
        dxv::fuzz::Fail("lock then unlock did not give the items back");
    }
    return 0;
}
