// A quiz pack (an LHA or ZIP archive) imported into a game folder: whatever the archive holds,
// nothing is written outside the new data folder but QUIZ.INI, the bounds hold, and a refused
// pack leaves the game folder as it was.
#include <filesystem>
#include <string>

#include "fuzz_support.h"
#include "pack/pack_import.h"

namespace {

namespace fs = std::filesystem;

// Adds to `files` without resetting it, so the caller passes a counter that starts at zero.
// Subfolders are walked but add neither bytes nor count.
std::uint64_t BytesUnder(const fs::path& folder, std::size_t& files) {
    std::uint64_t bytes = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        // The link test comes first because is_regular_file() follows links: a link to a file
        // would otherwise pass as a file.
        if (entry.is_symlink() || (!entry.is_regular_file() && !entry.is_directory())) {
            dxv::fuzz::Fail("the import made something that is neither file nor folder");
        }
        if (entry.is_regular_file()) {
            bytes += entry.file_size();
            ++files;
        }
    }
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const dxv::fuzz::MemoryFolder folder;
    folder.Write("PACK.LZH", dxv::fuzz::AsText(data, size));
    const std::string ini = "\xC3\xDE\xB0\xC0\xA5\xC3\xDE\xA8\xDA\xB8\xC4\xD8#1       = A:\\DATA\\;\r\n";
    folder.Write("game/QUIZ.INI", ini);
    dxv::pack::ImportLimits limits;
    limits.fileBytes = 1 << 20;
    limits.totalBytes = 2 << 20;
    limits.files = 64;
    dxv::pack::ImportResult result;
    bool imported = true;
    try {
        // Only ImportError counts as a refusal; another exception leaves the harness and stops the
        // run.
        result = dxv::pack::ImportPack(folder / "PACK.LZH", folder / "game", limits);
    } catch (const dxv::pack::ImportError&) {
        imported = false;
    }

    std::size_t entries = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.Path())) {
        (void)entry;
        ++entries;
    }
    std::size_t gameEntries = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder / "game")) {
        const std::string name = entry.path().filename().string();
        // After a refusal `result` is still default-made, so its folder name is not consulted.
        if (name != "QUIZ.INI" && (!imported || name != result.folder)) {
            dxv::fuzz::Fail("the import left " + name + " in the game folder");
        }
        ++gameEntries;
    }
    // The top level holds just PACK.LZH and game. The count of game also catches what the name
    // check cannot: a missing QUIZ.INI, or a reported folder that was never made.
    if (entries != 2 || gameEntries != (imported ? 2u : 1u)) {
        dxv::fuzz::Fail("the import wrote outside its folder");
    }
    if (!imported) {
        if (folder.Read("game/QUIZ.INI") != ini) {
            dxv::fuzz::Fail("a refused pack changed QUIZ.INI");
        }
        return 0;
    }
    std::size_t files = 0;
    // BytesUnder must stay the left operand: || runs it first, and it fills `files` for the second
    // test.
    if (BytesUnder(folder / ("game/" + result.folder), files) > limits.totalBytes ||
        files > limits.files) {
        dxv::fuzz::Fail("the import passed its bounds");
    }
    // Each file belongs in exactly one list: 3 question files, 2 pictures and 1 extra need 6 files
    // on disk.
    if (files != result.questionFiles.size() + result.pictures.size() + result.extras.size()) {
        dxv::fuzz::Fail("the import wrote files it does not report");
    }
    return 0;
}
