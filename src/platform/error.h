#pragma once

#include <stdexcept>

namespace dxv {

// The run-time error numbers of the old machine's runtime that the program tests or raises.
namespace err {
inline constexpr int kIllegalFunctionCall = 5;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kSubscriptOutOfRange = 9;
inline constexpr int kBadFileNumber = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kBadFileMode = 54;
inline constexpr int kFileAlreadyOpen = 55;
inline constexpr int kDeviceIo = 57;
inline constexpr int kFileAlreadyExists = 58;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kBadRecordNumber = 63;
inline constexpr int kBadFileName = 64;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kPathFileAccess = 75;
inline constexpr int kPathNotFound = 76;
} // namespace err

// A run-time error: the one exception type that crosses module boundaries. The program's error
// trap records `code` in ErrorFlag and resumes.
class BasicError : public std::runtime_error {
public:
    explicit BasicError(int code);
    int code() const { return code_; }

private:
    int code_;
};

// The program's END: unwinds to the entry point, which shuts the machine down with `status`.
// It is not an error and the error trap never catches it.
struct ProgramEnd {
    int status = 0;
};

} // namespace dxv
