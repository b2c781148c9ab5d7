#pragma once

#include <optional>
#include <string>

#include "quiz/quiz_check.h"

namespace dxv::quiz {

// The tools' exit status.
inline constexpr int kOk = 0;
inline constexpr int kFoundError = 1;
inline constexpr int kCannotRead = 2;

// A file named on the command line: its pictures are looked for in its folder.
Location LocationOf(const std::string& path);

// A whole file's bytes; nothing when it cannot be read.
std::optional<std::string> ReadBytes(const std::string& path);

// Writes `bytes` through a temporary file renamed into place, so a failure leaves no half-written
// file and an old one as it was; false on failure.
bool WriteBytes(const std::string& path, const std::string& bytes);

} // namespace dxv::quiz
