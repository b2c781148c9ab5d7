#pragma once

#include <string>
#include <vector>

#include "quiz/quiz_file.h"

namespace dxv::quiz {

enum class Severity { Error, Warning, Note };

// One finding: the 1-based line meant and a UTF-8 text.
struct Finding {
    int line = 0;
    Severity severity = Severity::Error;
    std::string text;
};

// Where a file lies: the host folder its pictures are looked for in, and the host path of the
// file itself (to see that the game's file list offers it). A file that is being converted
// may have its pictures put beside it later: a missing one is then a warning, not an error.
struct Location {
    std::string folder;
    std::string path;
    bool picturesMayFollow = false;
};

// Everything in `file` that the game would reject, cut or show wrongly, and the spellings its
// typed answers lack, in line order.
std::vector<Finding> CheckFile(const File& file, const Location& location);

bool HasError(const std::vector<Finding>& findings);

// "LINE: error: text" with the severity's word.
std::string FormatFinding(const std::string& name, const Finding& finding);

} // namespace dxv::quiz
