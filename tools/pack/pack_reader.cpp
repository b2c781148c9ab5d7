/*
 * Gives an archive and a plain folder the same face: Next moves to an entry and describes it, and
 * Read then delivers that entry's bytes until it returns 0. PackReader::Open picks the reader.
 * ArchiveReader leaves the formats to libarchive and has names converted to UTF-8, while
 * FolderReader lists the whole tree first and opens one file at a time. Both report links as Other
 * and throw std::runtime_error on failure.
 */
#include "pack/pack_reader.h"

#include <algorithm>
#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <fcntl.h>
#include <locale.h>
#include <stdexcept>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "i18n/messages.h"

namespace dxv::pack {

namespace {

namespace fs = std::filesystem;
using i18n::Format;
using i18n::Tr;

// libarchive converts header names into the locale's character set: for the time of one call,
// this thread's is UTF-8, whatever the process's is.
class Utf8Locale {
public:
    // A constructor that throws has no destructor run, so the thread's locale is changed only
    // after the null test.
    Utf8Locale() : locale_(newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr)) {
        if (locale_ == nullptr) {
            throw std::runtime_error(Tr("the C.UTF-8 locale is missing"));
        }
        previous_ = uselocale(locale_);
    }
    ~Utf8Locale() {
        // The old locale goes back first, because a locale still in use must not be freed.
        uselocale(previous_);
        freelocale(locale_);
    }
    Utf8Locale(const Utf8Locale&) = delete;
    Utf8Locale& operator=(const Utf8Locale&) = delete;

private:
    locale_t locale_;
    locale_t previous_ = nullptr;
};

class ArchiveReader : public PackReader {
public:
    // handle_ is complete before the body runs, so a throw from here still frees the archive.
    explicit ArchiveReader(const fs::path& path) : handle_(archive_read_new()) {
        archive* reader = handle_.get();
        if (reader == nullptr) {
            throw std::runtime_error(Tr("out of memory"));
        }
        const Utf8Locale utf8;
        // Only the two formats quiz packs came in, and no compression filter around them.
        archive_read_support_format_lha(reader);
        archive_read_support_format_zip(reader);
        archive_read_set_format_option(reader, "lha", "hdrcharset", "CP932");
        archive_read_set_format_option(reader, "zip", "hdrcharset", "CP932");
        if (archive_read_open_filename(reader, path.c_str(), 65536) != ARCHIVE_OK) {
            throw std::runtime_error(
                Format(Tr("%1 is neither an LHA nor a ZIP archive (%2)"), {path.string(), Error()}));
        }
    }

    bool Next(PackEntry& entry) override {
        const Utf8Locale utf8;
        archive_entry* header = nullptr;
        const int status = archive_read_next_header(handle_.get(), &header);
        if (status == ARCHIVE_EOF) {
            return false;
        }
        // A warning still comes with a usable header; only statuses below it, which are worse, end
        // the reading.
        if (status < ARCHIVE_WARN) {
            throw std::runtime_error(Format(Tr("the archive is damaged (%1)"), {Error()}));
        }
        const char* name = archive_entry_pathname_utf8(header);
        if (name == nullptr) {
            name = archive_entry_pathname(header);
        }
        // Copied, as the header belongs to libarchive and is reused for the next entry. A missing
        // name becomes an empty one, which the import lists as skipped.
        entry.name = name != nullptr ? name : "";
        const bool link =
            archive_entry_hardlink(header) != nullptr || archive_entry_symlink(header) != nullptr;
        // A hard link can carry the type of a regular file, so any link is sent to `default` by
        // way of 0.
        switch (link ? 0 : archive_entry_filetype(header)) {
        case AE_IFREG:
            entry.kind = PackEntry::Kind::File;
            break;
        case AE_IFDIR:
            entry.kind = PackEntry::Kind::Folder;
            break;
        default:
            entry.kind = PackEntry::Kind::Other;
            break;
        }
        return true;
    }

    std::size_t Read(char* buffer, std::size_t size) override {
        const la_ssize_t got = archive_read_data(handle_.get(), buffer, size);
        if (got < 0) {
            throw std::runtime_error(Format(Tr("the archive is damaged (%1)"), {Error()}));
        }
        return static_cast<std::size_t>(got);
    }

private:
    std::string Error() const {
        // libarchive returns null when no error text is set, and a null pointer must not become a
        // std::string.
        const char* text = archive_error_string(handle_.get());
        return text != nullptr ? text : "unknown error";
    }

    struct Free {
        void operator()(archive* a) const { archive_read_free(a); }
    };
    std::unique_ptr<archive, Free> handle_;
};

// A folder on the host, walked in name order without following links.
class FolderReader : public PackReader {
public:
    explicit FolderReader(const fs::path& path) : root_(path) {
        std::error_code error;
        // The iterator lists links to folders but does not enter them. An error ends the loop and
        // is reported below, so a partly read tree is never used.
        for (fs::recursive_directory_iterator it(path, error), end; !error && it != end;
             it.increment(error)) {
            entries_.push_back(it->path());
        }
        if (error) {
            throw std::runtime_error(Format(Tr("cannot read the folder %1 (%2)"),
                                            {path.string(), error.message()}));
        }
        // Hosts list folders in no fixed order. Sorting makes it predictable which of two names
        // that differ in case is taken.
        std::sort(entries_.begin(), entries_.end());
    }

    ~FolderReader() override { CloseFile(); }
    FolderReader(const FolderReader&) = delete;
    FolderReader& operator=(const FolderReader&) = delete;

    // Closes the previous entry's file first, so at most one is open and Read has to follow the
    // Next it belongs to.
    bool Next(PackEntry& entry) override {
        CloseFile();
        if (next_ == entries_.size()) {
            return false;
        }
        const fs::path& path = entries_[next_++];
        entry.name = path.lexically_relative(root_).generic_string();
        std::error_code error;
        // symlink_status looks at the link itself; status would report its target and pass a link
        // off as a file.
        const fs::file_status status = fs::symlink_status(path, error);
        entry.kind = fs::is_regular_file(status) ? PackEntry::Kind::File
                     : fs::is_directory(status)  ? PackEntry::Kind::Folder
                                                 : PackEntry::Kind::Other;
        if (entry.kind == PackEntry::Kind::File) {
            // A file that became a link since the walk is not followed either.
            file_ = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
            if (file_ < 0) {
                throw std::runtime_error(Format(Tr("cannot read %1"), {path.string()}));
            }
        }
        return true;
    }

    // Needs an entry of kind File from the last Next; for other kinds file_ is -1 and the read
    // fails with an exception.
    std::size_t Read(char* buffer, std::size_t size) override {
        ssize_t got = 0;
        do {
            got = read(file_, buffer, size);
        } while (got < 0 && errno == EINTR);
        if (got < 0) {
            throw std::runtime_error(Tr("cannot read a file of the folder"));
        }
        return static_cast<std::size_t>(got);
    }

private:
    void CloseFile() {
        if (file_ >= 0) {
            close(file_);
            // Marks the file as closed, so that a second call cannot close a descriptor number
            // since given to something else.
            file_ = -1;
        }
    }

    fs::path root_;
    std::vector<fs::path> entries_;
    std::size_t next_ = 0;
    int file_ = -1;
};

} // namespace

std::unique_ptr<PackReader> PackReader::Open(const fs::path& pack) {
    std::error_code error;
    // With `error` given, a path that does not exist counts as no folder, and opening it as an
    // archive reports the failure.
    if (fs::is_directory(pack, error)) {
        return std::make_unique<FolderReader>(pack);
    }
    return std::make_unique<ArchiveReader>(pack);
}

} // namespace dxv::pack
