#include "platform/files/dos_paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <stdexcept>
#include <utility>

#include "platform/error.h"
#include "platform/sjis.h"

namespace dxv {

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

bool HasDrive(std::string_view name) {
    return name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':';
}

// Upper-cases the ASCII letters, leaving the second byte of a double-byte character alone (it
// may fall in the letter range and is not a letter there).
std::string FoldCase(std::string_view text) {
    std::string folded(text);
    for (std::size_t i = 0; i < folded.size(); ++i) {
        const auto b = static_cast<unsigned char>(folded[i]);
        if (sjis::IsLeadByte(b)) {
            ++i;
        } else if (b >= 'a' && b <= 'z') {
            folded[i] = static_cast<char>(b - 'a' + 'A');
        }
    }
    return folded;
}

// The position of the last "\" or "/" that is a separator and not the second byte of a
// double-byte character (0x5C is one in Shift-JIS), or npos.
std::size_t LastSeparator(std::string_view text) {
    std::size_t last = std::string_view::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (sjis::IsLeadByte(static_cast<unsigned char>(text[i]))) {
            ++i;
        } else if (IsSeparator(text[i])) {
            last = i;
        }
    }
    return last;
}

std::string_view DropTrailingBlanks(std::string_view text) {
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

std::vector<std::string> SplitComponents(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    auto take = [&](std::size_t end) {
        std::string_view part = DropTrailingBlanks(text.substr(start, end - start));
        if (!part.empty()) {
            parts.emplace_back(part);
        }
        start = end + 1;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (sjis::IsLeadByte(static_cast<unsigned char>(text[i]))) {
            ++i;
        } else if (IsSeparator(text[i])) {
            take(i);
        }
    }
    take(text.size());
    return parts;
}

std::string Join(const std::string& folder, std::string_view name) {
    std::string path = folder;
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    path += name;
    return path;
}

bool EntryExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Whether `text` is well-formed UTF-8: no stray continuation bytes, no overlong forms, no
// surrogates, nothing past U+10FFFF.
bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            low = b == 0xE0 ? 0xA0 : 0x80;
            high = b == 0xED ? 0x9F : 0xBF;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            low = b == 0xF0 ? 0x90 : 0x80;
            high = b == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

// Whether a "\" stands in `name` (not as the second byte of a double-byte character).
bool HasBackslash(std::string_view name) {
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (sjis::IsLeadByte(static_cast<unsigned char>(name[i]))) {
            ++i;
        } else if (name[i] == '\\') {
            return true;
        }
    }
    return false;
}

// The name the program sees for a host entry: a UTF-8 name in Shift-JIS; a name that is not
// UTF-8 is Shift-JIS already and stays as it is. A name with no Shift-JIS form, or with a "\"
// that a DOS path would take for a separator, cannot be named by the program: none.
std::optional<std::string> ProgramName(std::string_view hostName) {
    std::string name(hostName);
    if (IsValidUtf8(hostName)) {
        try {
            name = sjis::FromUtf8(hostName);
        } catch (const std::invalid_argument&) {
            return std::nullopt;
        }
    }
    if (HasBackslash(name)) {
        return std::nullopt;
    }
    return name;
}

// How a name the program gives is spelled on the host: in UTF-8 when it reads back as the same
// Shift-JIS, so that the host shows it readably; otherwise as it stands.
std::string HostSpelling(std::string_view name) {
    try {
        std::string utf8 = sjis::ToUtf8(name);
        if (sjis::FromUtf8(utf8) == name) {
            return utf8;
        }
    } catch (const std::invalid_argument&) {
    }
    return std::string(name);
}

bool NamesEntry(std::string_view hostName, const std::string& foldedName) {
    const std::optional<std::string> name = ProgramName(hostName);
    return name && FoldCase(*name) == foldedName;
}

// The entry of `folder` that `name` names ignoring case: the spelling given or its UTF-8 form
// when that exists, else the byte-wise first of the entries that match, else "" (none does).
std::string MatchEntry(const std::string& folder, const std::string& name) {
    const std::string wanted = FoldCase(name);
    for (const std::string& spelling : {name, HostSpelling(name)}) {
        if (EntryExists(Join(folder, spelling)) && NamesEntry(spelling, wanted)) {
            return spelling;
        }
    }
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return {};
    }
    std::string best;
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view candidate = entry->d_name;
        if (NamesEntry(candidate, wanted) && (best.empty() || candidate < best)) {
            best = candidate;
        }
    }
    ::closedir(dir);
    return best;
}

// The components of a DOS name with "." dropped and ".." taken back, never above the drive's
// root: as on DOS, ".." at "A:\" stays there, so no name a data file gives leaves the drive.
std::vector<std::string> BelowRoot(std::vector<std::string> parts) {
    std::vector<std::string> kept;
    for (std::string& part : parts) {
        if (part == "..") {
            if (!kept.empty()) {
                kept.pop_back();
            }
        } else if (part != ".") {
            kept.push_back(std::move(part));
        }
    }
    return kept;
}

// A DOS name taken apart: the host folder it starts from and the components below it.
struct SplitName {
    std::string base;
    std::vector<std::string> parts;
};

// "A:..." starts at drive A's folder (with or without a "\" after the colon: the drive's
// folder is its root and its current folder alike); "/..." is a host path; "\..." is the root
// of the current drive, which is the current folder; anything else is relative to it. The
// components of a host path are left to the host; those of a DOS name stay below its drive's
// root.
SplitName Split(std::string_view name, const std::string& current,
                const std::array<std::string, 26>& drives) {
    SplitName split;
    if (HasDrive(name)) {
        const auto drive =
            static_cast<std::size_t>(std::toupper(static_cast<unsigned char>(name[0])) - 'A');
        split.base = drives[drive].empty() ? current : drives[drive];
        name.remove_prefix(2);
    } else if (name.front() == '/') {
        split.base = "/";
        split.parts = SplitComponents(name);
        return split;
    } else {
        split.base = current;
    }
    split.parts = BelowRoot(SplitComponents(name));
    return split;
}

// Joins the components onto the base, each spelled as it exists on disk; from the first one
// that does not exist on, the rest are spelled as a new name is (a file about to be created).
std::string Resolve(const SplitName& split) {
    std::string path = split.base;
    bool exists = true;
    for (const std::string& part : split.parts) {
        std::string spelled;
        if (exists && part != "." && part != "..") {
            spelled = MatchEntry(path, part);
        }
        if (spelled.empty()) {
            const bool relative = part == "." || part == "..";
            exists = exists && relative;
            spelled = relative ? part : HostSpelling(part);
        }
        path = Join(path, spelled);
    }
    return path;
}

bool IsDirectory(const std::string& path, const dirent& entry) {
    if (entry.d_type == DT_DIR) {
        return true;
    }
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) {
        return false;
    }
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

DosPaths::DosPaths(std::string currentFolder)
    : current_(currentFolder.empty() ? std::string(".") : std::move(currentFolder)) {}

void DosPaths::MapDrive(char letter, std::string hostFolder) {
    const int upper = std::toupper(static_cast<unsigned char>(letter));
    if (upper < 'A' || upper > 'Z') {
        throw BasicError(err::kIllegalFunctionCall);
    }
    drives_[static_cast<std::size_t>(upper - 'A')] = std::move(hostFolder);
}

std::string DosPaths::ToHost(std::string_view dosName) const {
    if (DropTrailingBlanks(dosName).empty() || dosName.find('\0') != std::string_view::npos) {
        throw BasicError(err::kBadFileName);
    }
    return Resolve(Split(dosName, current_, drives_));
}

std::vector<FoundEntry> DosPaths::Find(std::string_view pattern) const {
    std::vector<FoundEntry> found;
    if (pattern.find('\0') != std::string_view::npos) {
        return found;
    }
    std::string_view folderPart;
    std::string_view namePart = pattern;
    if (const std::size_t sep = LastSeparator(pattern); sep != std::string_view::npos) {
        folderPart = pattern.substr(0, sep + 1);
        namePart = pattern.substr(sep + 1);
    } else if (HasDrive(pattern)) {
        folderPart = pattern.substr(0, 2);
        namePart = pattern.substr(2);
    }
    namePart = DropTrailingBlanks(namePart);
    if (namePart.empty()) {
        return found;
    }
    const std::string folder =
        folderPart.empty() ? current_ : Resolve(Split(folderPart, current_, drives_));
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return found;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view hostName = entry->d_name;
        if (hostName == "." || hostName == "..") {
            continue;
        }
        std::optional<std::string> name = ProgramName(hostName);
        if (!name || !WildcardMatch(namePart, *name)) {
            continue;
        }
        std::string path = Join(folder, hostName);
        const bool directory = IsDirectory(path, *entry);
        found.push_back({std::move(*name), directory, std::move(path)});
    }
    ::closedir(dir);
    std::sort(found.begin(), found.end(),
              [](const FoundEntry& a, const FoundEntry& b) { return a.name < b.name; });
    return found;
}

namespace {

// "*" matches any run of bytes, "?" exactly one; both strings already case-folded.
bool Glob(std::string_view pattern, std::string_view name) {
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starP = std::string_view::npos;
    std::size_t starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

} // namespace

bool LooksLikeDosPath(std::string_view word) {
    return HasDrive(word) || HasBackslash(word);
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
    const std::string foldedPattern = FoldCase(pattern);
    const std::string foldedName = FoldCase(name);
    if (Glob(foldedPattern, foldedName)) {
        return true;
    }
    // As in DOS, "NAME.*" also matches NAME without an extension, so "*.*" matches everything.
    const std::string_view p = foldedPattern;
    return p.size() >= 2 && p.substr(p.size() - 2) == ".*" &&
           Glob(p.substr(0, p.size() - 2), foldedName);
}

} // namespace dxv
