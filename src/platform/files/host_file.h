#pragma once

#include <cstddef>
#include <string>

namespace dxv {

// The rules every open of a named host file shares, with the old runtime's error numbers.

// The most a whole-file read takes; a larger file gives error 7 (out of memory).
inline constexpr std::size_t kWholeFileLimit = std::size_t{64} << 20;

// The error number for a failed open, create, delete or rename of `path` (from errno).
int PathError(int error, const std::string& path);
[[noreturn]] void ThrowPathError(const std::string& path);

std::string ParentFolder(const std::string& path);

// Checks what `path` names before it is opened, so nothing is created through a link and no
// open blocks: 53 for a dangling link, 75 for a folder, a pipe, a device or a socket. Returns
// false when nothing is there.
bool CheckRegularFile(const std::string& path);

// Opens an existing regular file with `flags` (O_RDONLY or O_RDWR): it is never created and
// the open never waits (53 missing, 75 not a regular file, 70 not permitted).
int OpenRegularFile(const std::string& path, int flags);

// 7 when a file of `size` bytes is more than a whole-file read takes.
void CheckWholeFileSize(long long size);

// Up to `count` bytes of an open file from `offset` (fewer at its end); 7 when `count` is more
// than a whole-file read takes, 57 when the read fails.
std::string ReadBytesAt(int fd, long long offset, std::size_t count);

// The whole content of a regular file, at most kWholeFileLimit bytes.
std::string ReadWholeFile(const std::string& path);

} // namespace dxv
