#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

namespace dxv::pack {

// One entry of a quiz pack, as the pack names it.
struct PackEntry {
    enum class Kind { File, Folder, Other }; // Other: a link, a device, anything else
    std::string name; // in UTF-8, parts separated by "/" or "\"; may be hostile ("..", "/x")
    Kind kind = Kind::Other;
};

// Reads a pack's entries one after the other: an LHA (.lzh, .lha) or ZIP archive through
// libarchive, or a folder on the host. Names stored in Shift-JIS (as the old machines' archivers
// wrote them) come out in UTF-8; a ZIP entry marked as UTF-8 stays as it is.
class PackReader {
public:
    virtual ~PackReader() = default;
    // The next entry; false at the end. Throws std::runtime_error on a damaged pack.
    virtual bool Next(PackEntry& entry) = 0;
    // Up to `size` bytes of the current file entry; 0 at its end. Throws on a damaged pack.
    virtual std::size_t Read(char* buffer, std::size_t size) = 0;

    // The reader for `pack`: a folder, else an archive. Throws std::runtime_error when it
    // cannot be opened or is neither.
    static std::unique_ptr<PackReader> Open(const std::filesystem::path& pack);
};

} // namespace dxv::pack
