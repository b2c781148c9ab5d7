#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace dxv::pack {

// How much one pack may bring: a pack past any of these is refused whole.
struct ImportLimits {
    std::uint64_t fileBytes = std::uint64_t{64} << 20; // the game's own read bound
    std::uint64_t totalBytes = std::uint64_t{256} << 20;
    std::size_t files = 4096;
};

// What an import did. Names are relative to the new folder, in UTF-8.
struct ImportResult {
    std::string folder;  // the new data folder in the game folder (a host name)
    std::string dataDir; // the directory QUIZ.INI now names, in Shift-JIS ("A:\QUIZ\")
    std::vector<std::string> questionFiles;
    std::vector<std::string> pictures;
    // The pack's own SLOT.GRA and music pieces (MUSIC/*.MML), kept in the new folder only:
    // whether they replace the player's is the player's choice.
    std::vector<std::string> extras;
    std::vector<std::string> skipped; // "name: why", for each entry not taken
};

// A pack that cannot be imported; nothing of it is left behind.
class ImportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Imports the quiz pack `pack` (an LHA or ZIP archive, or a folder) into the game folder
// `gameFolder`: its question files (*.DAT), pictures (*.MAG), SLOT.GRA and music pieces
// (*.MML) go into a new folder named after the pack, keeping their bytes and the pack's
// sub-folders (a single folder around everything is dropped); QUIZ.INI gains the folder in its
// first free data directory slot, written whole through a temporary file. Nothing is written
// outside the new folder but QUIZ.INI: a name climbing out of the pack, a link or a device is
// skipped, and a pack past `limits` is refused. Throws ImportError, having removed what it made.
ImportResult ImportPack(const std::filesystem::path& pack, const std::filesystem::path& gameFolder,
                        const ImportLimits& limits = {});

} // namespace dxv::pack
