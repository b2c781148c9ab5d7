#pragma once

namespace dxv {

// The exit status of a run that ended without doing what it was asked (the lock utility's
// failures).
inline constexpr int kFailedRunStatus = 1;

// The program's END: the machine shuts down where the entry point catches it, and the
// program exits with `status`.
[[noreturn]] void EndProgram(int status = 0);

} // namespace dxv
