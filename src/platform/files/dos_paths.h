#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace dxv {

// One entry that a directory search found.
struct FoundEntry {
    std::string name; // as the program sees it (Shift-JIS)
    bool directory = false;
    std::string path; // the host path of the entry
};

// The DOS file names the program uses, mapped to host paths. Every drive letter maps to a
// host folder (by default the current folder); "\" and "/" both separate; each component is
// matched case-insensitively against what exists; a trailing blank of a name is dropped, as DOS
// does; ".." never climbs above the drive's root (the folder the drive maps to), as on DOS; a
// host path such as /home/me/quiz/ works as it stands.
//
// Host names are seen as Shift-JIS: a UTF-8 name in its Shift-JIS form, any other name as it
// stands (it is Shift-JIS already). A name with no Shift-JIS form or with a "\" in it is left
// out of searches and matches nothing. A new name is created in UTF-8 when it has that form.
class DosPaths {
public:
    explicit DosPaths(std::string currentFolder);

    // Maps drive `letter` (A-Z, either case) to `hostFolder`.
    void MapDrive(char letter, std::string hostFolder);
    const std::string& CurrentFolder() const { return current_; }

    // The host path for a DOS name. Throws BasicError 64 (bad file name) for an empty name or
    // one that cannot be a file name.
    std::string ToHost(std::string_view dosName) const;

    // The entries matching a pattern with wildcards ("A:\DATA\*.DAT"), of every kind (folders
    // and hidden entries too), sorted by name. A folder that does not exist gives none.
    std::vector<FoundEntry> Find(std::string_view pattern) const;

private:
    std::string current_;
    std::array<std::string, 26> drives_;
};

// Whether a word is written as a DOS path: a drive letter and colon first, or a "\" in it (not
// the second byte of a double-byte character).
bool LooksLikeDosPath(std::string_view word);

// Whether a DOS wildcard pattern ("*.DAT", "QUIZ?.*") matches `name`, ignoring case.
bool WildcardMatch(std::string_view pattern, std::string_view name);

} // namespace dxv
