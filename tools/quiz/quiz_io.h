#pragma once

#include <optional>
#include <string>

namespace dxv::quiz {

// A whole file's bytes; nothing when it cannot be read.
std::optional<std::string> ReadBytes(const std::string& path);

// Writes `bytes` through a temporary file renamed into place, so a failure leaves no half-written
// file and an old one as it was; false on failure.
bool WriteBytes(const std::string& path, const std::string& bytes);

} // namespace dxv::quiz
