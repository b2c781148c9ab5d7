/*
 * Brings a quiz pack into the game folder so that it either arrives whole or is taken back.
 * ImportPack reads entries from a PackReader and lets Extraction write the wanted ones into a
 * ScratchFolder inside the game folder. It then strips any wrapping folders, renames the content
 * to a free eight-byte name and enters that in QUIZ.INI as the last step. Names are handled in
 * UTF-8 and turned into Shift-JIS to measure, compare or store them. An entry that cannot be used
 * is listed as skipped, while a broken limit or a failed write ends the import.
 */
#include "pack/pack_import.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "i18n/messages.h"
#include "pack/pack_reader.h"
#include "platform/error.h"
#include "platform/files/dos_files.h"
#include "platform/files/scoped_file.h"
#include "platform/sjis.h"
#include "settings/data_dir_slots.h"
#include "settings/settings_file.h"

namespace dxv::pack {

namespace {

namespace fs = std::filesystem;
using i18n::Format;
using i18n::Tr;

constexpr std::size_t kFolderNameBytes = 8; // a DOS name's length, so every screen shows it
constexpr int kSettingsLines = 10;

// Meant for UTF-8 text, where bytes of multibyte characters are never in a-z. In Shift-JIS the
// second byte of a character can be, and folding would turn it into another character.
std::string AsciiUpper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

// `end` has to be in capitals, because only the name is folded.
bool EndsWith(const std::string& name, std::string_view end) {
    return name.size() >= end.size() && AsciiUpper(name.substr(name.size() - end.size())) == end;
}

// What a file of the pack is to the game, by its name; nullopt for what the game never reads.
enum class FileKind { Question, Picture, Extra };
// Looks at the last part alone, so the sub-folder a file stands in does not matter. `parts` must
// not be empty, which NameParts ensures.
std::optional<FileKind> KindOf(const std::vector<std::string>& parts) {
    const std::string& name = parts.back();
    if (EndsWith(name, ".DAT")) {
        return FileKind::Question;
    }
    if (EndsWith(name, ".MAG")) {
        return FileKind::Picture;
    }
    if (AsciiUpper(name) == "SLOT.GRA" || EndsWith(name, ".MML")) {
        return FileKind::Extra;
    }
    return std::nullopt;
}

// The parts of an entry's name inside the pack, or nullopt with the reason it is not taken.
// A leading "/" or drive is dropped, as archivers do; ".." is refused, and so is a part the
// game could not name (no Shift-JIS form).
std::optional<std::vector<std::string>> NameParts(std::string name, std::string& why) {
    // DOS archivers may store "\" between folders. "C:\A\B.DAT" becomes "C:/A/B.DAT", loses its
    // drive and, as empty parts are dropped, ends as "A" and "B.DAT".
    std::replace(name.begin(), name.end(), '\\', '/');
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
        name.erase(0, 2);
    }
    std::vector<std::string> parts;
    // `end` is the size when no "/" is left, so `start` then passes the size and the loop ends.
    for (std::size_t start = 0; start <= name.size();) {
        std::size_t end = std::min(name.find('/', start), name.size());
        std::string part = name.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            why = Tr("its name climbs out of the pack");
            return std::nullopt;
        }
        try {
            // Called for its exception alone; the part itself stays in UTF-8.
            sjis::FromUtf8(part);
        } catch (const std::invalid_argument&) {
            why = Tr("its name has no Shift-JIS form");
            return std::nullopt;
        }
        parts.push_back(std::move(part));
    }
    if (parts.empty()) {
        why = Tr("it has no name");
        return std::nullopt;
    }
    return parts;
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string joined;
    for (const std::string& part : parts) {
        joined += (joined.empty() ? "" : "/") + part;
    }
    return joined;
}

// The folder made for the pack, removed with everything in it unless it is kept.
class ScratchFolder {
public:
    explicit ScratchFolder(const fs::path& parent) {
        // mkdtemp writes the name it chose over the X's, so the pattern must be a string of its
        // own. Making the folder inside `parent` keeps it on the same file system, which the later
        // rename needs.
        std::string pattern = (parent / ".dxv-import-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw ImportError(Format(Tr("cannot make a folder in %1"), {parent.string()}));
        }
        path_ = pattern;
    }
    ~ScratchFolder() {
        if (!path_.empty()) {
            std::error_code ignored;
            fs::remove_all(path_, ignored);
        }
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const fs::path& Path() const { return path_; }
    // Makes path_ follow the folder, so the destructor would still remove it at its new place
    // until Keep is called.
    void MoveTo(const fs::path& to) {
        if (::rename(path_.c_str(), to.c_str()) != 0) {
            throw ImportError(Format(Tr("cannot make the folder %1"), {to.string()}));
        }
        path_ = to;
    }
    void Keep() { path_.clear(); }

private:
    fs::path path_;
};

// Writes the pack's files under `root`, counting them against the limits.
class Extraction {
public:
    Extraction(const fs::path& root, const ImportLimits& limits) : root_(root), limits_(limits) {}

    // Files one entry under exactly one list of `result`, except folders, which leave no trace.
    // Returning without reading the entry's data is allowed, as the reader's Next passes over it.
    void Take(PackReader& reader, const PackEntry& entry, ImportResult& result) {
        std::string why;
        const std::optional<std::vector<std::string>> parts = NameParts(entry.name, why);
        // Tested before `parts`, so that a folder entry such as "./", which has no name left, is
        // not reported as skipped.
        if (entry.kind == PackEntry::Kind::Folder) {
            return; // folders are made for the files they hold
        }
        if (entry.kind == PackEntry::Kind::Other) {
            result.skipped.push_back(entry.name + ": " + Tr("it is a link or a device, not a file"));
            return;
        }
        if (!parts) {
            result.skipped.push_back(entry.name + ": " + why);
            return;
        }
        const std::optional<FileKind> kind = KindOf(*parts);
        if (!kind) {
            result.skipped.push_back(entry.name + ": " + Tr("the game does not use such a file"));
            return;
        }
        const std::string name = Joined(*parts);
        // "a.dat" and "A.DAT" are one file to the game, so the first one wins. The name is folded
        // while still UTF-8 and converted afterwards; the other order could damage Shift-JIS
        // characters.
        if (!taken_.insert(sjis::FromUtf8(AsciiUpper(name))).second) {
            result.skipped.push_back(entry.name + ": " +
                                     Tr("the pack holds another file of that name"));
            return;
        }
        // Skipped entries do not count. With a limit of 4096 the 4097th accepted file ends the
        // import.
        if (++files_ > limits_.files) {
            throw ImportError(
                Format(Tr("the pack holds more than %1 files"), {std::to_string(limits_.files)}));
        }
        Write(reader, *parts);
        (*kind == FileKind::Question  ? result.questionFiles
         : *kind == FileKind::Picture ? result.pictures
                                      : result.extras)
            .push_back(name);
    }

private:
    // Makes the folders of `parts` below the root (never through a link: the import makes every
    // one of them) and writes the file as a new one.
    void Write(PackReader& reader, const std::vector<std::string>& parts) {
        fs::path path = root_;
        for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
            path /= parts[i];
            // An existing folder is fine, since an earlier file may have needed it. If a file has
            // that name instead, the next mkdir or the open below fails.
            if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
                throw ImportError(Format(Tr("cannot make the folder %1"), {path.string()}));
            }
        }
        path /= parts.back();
        // O_EXCL refuses a path that already exists, so a file written earlier is never
        // overwritten.
        const int fd =
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            throw ImportError(Format(Tr("cannot write %1"), {path.string()}));
        }
        std::uint64_t fileBytes = 0;
        char buffer[65536];
        bool ok = true;
        try {
            // Counts the bytes really unpacked, before they are written, so a size stated in the
            // archive plays no part. A file exactly at the bound still passes.
            for (std::size_t got; ok && (got = reader.Read(buffer, sizeof buffer)) > 0;) {
                fileBytes += got;
                totalBytes_ += got;
                if (fileBytes > limits_.fileBytes || totalBytes_ > limits_.totalBytes) {
                    const std::uint64_t bound = fileBytes > limits_.fileBytes
                                                    ? limits_.fileBytes
                                                    : limits_.totalBytes;
                    throw ImportError(
                        Format(Tr("the pack is larger than the game reads: %1 passes the bound "
                                  "of %2 bytes"),
                               {Joined(parts), std::to_string(bound)}));
                }
                ok = WriteAll(fd, buffer, got);
            }
        } catch (...) {
            ::close(fd);
            // The half-written file stays behind here; the scratch folder takes it along when it
            // is removed.
            throw;
        }
        // close comes first in the test so that it runs even after a failed write. Its own error
        // counts as well, as some file systems report a failed write only then.
        if (::close(fd) != 0 || !ok) {
            throw ImportError(Format(Tr("cannot write %1"), {path.string()}));
        }
    }

    // write may take fewer bytes than asked, so the loop goes on with the rest. A result of 0
    // counts as failure, or the loop might never end.
    static bool WriteAll(int fd, const char* data, std::size_t size) {
        while (size > 0) {
            const ssize_t done = ::write(fd, data, size);
            if (done < 0 && errno == EINTR) {
                continue;
            }
            if (done <= 0) {
                return false;
            }
            data += done;
            size -= static_cast<std::size_t>(done);
        }
        return true;
    }

    fs::path root_;
    // A reference: the limits must outlive the Extraction, as ImportPack's parameter does.
    const ImportLimits& limits_;
    std::set<std::string> taken_; // names as the game folds them
    std::size_t files_ = 0;
    std::uint64_t totalBytes_ = 0;
};

// Where the pack's files stand: a single folder around all of them is the pack's own wrapping.
fs::path ContentRoot(const fs::path& folder) {
    fs::path root = folder;
    for (;;) {
        std::vector<fs::directory_entry> entries(fs::directory_iterator(root), {});
        // Skipped entries were never written and so do not count: "README.TXT" beside "QUIZ/A.DAT"
        // still leaves QUIZ as the only entry. Nested wrappings go too, since the loop descends
        // until it meets a file or more than one entry.
        if (entries.size() != 1 || !entries[0].is_directory() || entries[0].is_symlink()) {
            return root;
        }
        root = entries[0].path();
    }
}

// The pack's name as a data folder's: at most eight bytes of Shift-JIS, without the characters
// that a DOS name or a QUIZ.INI line cannot hold.
std::string FolderName(const fs::path& pack) {
    fs::path named = pack;
    // A path ending in "/" has no file name of its own; its parent path is the same folder without
    // the slash.
    if (!named.has_filename()) {
        named = named.parent_path();
    }
    // A folder keeps its whole name, "QUIZ.V2" becoming "QUIZ_V2", while an archive loses its
    // extension: "My quiz.lzh" becomes "MY_QUIZ".
    std::string stem = fs::is_directory(pack) ? named.filename().string() : named.stem().string();
    std::string name;
    for (std::size_t at = 0; at < stem.size();) {
        std::size_t length = 1;
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so it is taken whole.
        while (at + length < stem.size() && (stem[at + length] & 0xC0) == 0x80) {
            ++length;
        }
        std::string character = stem.substr(at, length);
        at += length;
        if (character.size() == 1 &&
            std::string_view(" ;,\\/:*?\"<>|.").find(character[0]) != std::string_view::npos) {
            character = "_";
        }
        std::string sjisName;
        try {
            sjisName = sjis::FromUtf8(name + character);
        } catch (const std::invalid_argument&) {
            // A character without a Shift-JIS form is left out, and the name goes on after it.
            continue;
        }
        // Stops before the character that would not fit, so none is cut in half: seven letters and
        // a two-byte character make nine bytes, and the seven letters remain.
        if (sjisName.size() > kFolderNameBytes) {
            break;
        }
        name += character;
    }
    return name.empty() ? "PACK" : AsciiUpper(name);
}

// `name`, or the first of NAME~1 … NAME~99 (cut to eight bytes) that nothing in `folder` is
// called, ignoring case.
std::string FreeName(const fs::path& folder, const std::string& name) {
    std::set<std::string> used;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        used.insert(AsciiUpper(entry.path().filename().string()));
    }
    if (!used.contains(AsciiUpper(name))) {
        return name;
    }
    const std::string sjisName = sjis::FromUtf8(name);
    for (int n = 1; n <= 99; ++n) {
        const std::string tail = "~" + std::to_string(n);
        // Room for the tail is taken from the name: "QUIZPACK" gives "QUIZPA~1" and later
        // "QUIZP~10".
        const std::string candidate =
            sjis::ToUtf8(sjis::CutBytes(sjisName, kFolderNameBytes - tail.size())) + tail;
        if (!used.contains(AsciiUpper(candidate))) {
            return candidate;
        }
    }
    throw ImportError(
        Format(Tr("the game folder already holds a hundred folders called %1"), {name}));
}

// Gives QUIZ.INI the data directory `dir` (stored form, "A:\NAME\;") in its first free slot.
// Lines 3-10 are written back as they were read.
void AddDataDir(const fs::path& gameFolder, const std::string& dir) {
    const DosPaths paths(gameFolder.string());
    DosFiles files(paths);
    // One larger than the line count, so that indexes are line numbers; element 0 stays unused.
    std::array<std::string, kSettingsLines + 1> lines;
    try {
        ScopedFile in(files, "QUIZ.INI", FileMode::Input);
        // A shorter file leaves the remaining lines empty, and ten lines are written back all the
        // same.
        for (int line = 1; line <= kSettingsLines && !files.AtEnd(in.Number()); ++line) {
            lines[static_cast<std::size_t>(line)] = files.ReadLine(in.Number());
        }
    } catch (const BasicError& error) {
        throw ImportError(Format(Tr("cannot read QUIZ.INI in %1 (error %2)"),
                                 {gameFolder.string(), std::to_string(error.code())}));
    }
    // The directories as the settings editor takes them, so the line reads back as it showed.
    DataDirSlots slots = LoadDataDirSlots(SettingsItem(lines[1]), SettingsItem(lines[2]));
    // Slots are numbered from 1, so the search leaves out element 0.
    const auto free = std::find_if(slots.begin() + 1, slots.end(),
                                   [](const std::string& slot) { return slot.empty(); });
    if (free == slots.end()) {
        throw ImportError(Tr("QUIZ.INI names ten data directories already: remove one in the "
                             "game's settings first"));
    }
    *free = dir;
    lines[1] = DataDirLine(1, slots);
    lines[2] = DataDirLine(2, slots);
    try {
        ScopedFile out(files, "QUIZ.INI", FileMode::Output);
        for (int line = 1; line <= kSettingsLines; ++line) {
            files.WriteLine(out.Number(), lines[static_cast<std::size_t>(line)]);
        }
        // Closed inside the try, so that an error raised by closing becomes an ImportError like
        // one from writing.
        out.Close();
    } catch (const BasicError& error) {
        throw ImportError(Format(Tr("cannot write QUIZ.INI (error %1): it is as it was"),
                                 {std::to_string(error.code())}));
    }
}

} // namespace

ImportResult ImportPack(const fs::path& pack, const fs::path& gameFolder,
                        const ImportLimits& limits) {
    std::unique_ptr<PackReader> reader;
    try {
        // Opened before the scratch folder exists: an unreadable pack makes nothing in the game
        // folder, and a folder pack that contains the game folder has been listed before the
        // import adds to it.
        reader = PackReader::Open(pack);
    } catch (const std::runtime_error& error) {
        throw ImportError(error.what());
    }
    ImportResult result;
    ScratchFolder scratch(gameFolder);
    Extraction extraction(scratch.Path(), limits);
    try {
        for (PackEntry entry; reader->Next(entry);) {
            extraction.Take(*reader, entry, result);
        }
    } catch (const ImportError&) {
        // ImportError is a runtime_error too; caught here first, it passes on unchanged.
        throw;
    } catch (const std::runtime_error& error) {
        throw ImportError(error.what());
    }
    // Pictures or music alone do not make a pack. Throwing here lets the scratch folder remove
    // what was written.
    if (result.questionFiles.empty()) {
        throw ImportError(Format(Tr("%1 holds no question file (*.DAT)"), {pack.string()}));
    }

    // Drop the pack's own wrapping folder from every name.
    const fs::path root = ContentRoot(scratch.Path());
    // "." when there is no wrapping. Otherwise each taken file lies below it, so with "QUIZ" the
    // first five characters of "QUIZ/A.DAT" go, leaving "A.DAT".
    const std::string wrapping = root.lexically_relative(scratch.Path()).generic_string();
    if (wrapping != ".") {
        for (auto* names : {&result.questionFiles, &result.pictures, &result.extras}) {
            for (std::string& name : *names) {
                name.erase(0, wrapping.size() + 1);
            }
        }
    }

    result.folder = FreeName(gameFolder, FolderName(pack));
    const fs::path target = gameFolder / result.folder;
    if (root != scratch.Path()) {
        // The wrapping's content becomes the folder; the rest of the scratch folder goes.
        if (::rename(root.c_str(), target.c_str()) != 0) {
            throw ImportError(Format(Tr("cannot make the folder %1"), {target.string()}));
        }
    } else {
        scratch.MoveTo(target);
        // From here on the destructor no longer removes the folder, so the failure path below has
        // to.
        scratch.Keep();
    }
    result.dataDir = "A:\\" + sjis::FromUtf8(result.folder) + "\\";
    try {
        // The slot form ends in ";" and the reported one does not: "A:\QUIZ\;" against "A:\QUIZ\".
        AddDataDir(gameFolder, result.dataDir + ";");
    } catch (const ImportError&) {
        std::error_code ignored;
        // Errors of the removal are dropped so that the caller gets the reason the import failed.
        fs::remove_all(target, ignored);
        throw;
    }
    return result;
}

} // namespace dxv::pack
