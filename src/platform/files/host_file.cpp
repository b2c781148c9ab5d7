/*
 * Opens and reads host files by path and turns failures into BasicError numbers. A path is checked
 * with stat before the open and the descriptor with fstat after it, so only a regular file reaches
 * the caller. Whole-file reading builds on that open and on positioned reads, taking chunks until
 * one comes back empty. Errors travel through errno, which has to be read before another call
 * changes it.
 */
#include "platform/files/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/error.h"

namespace dxv {

namespace {

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Owns one descriptor and closes it on scope exit, so a throw between open and return leaks
// nothing; a negative value means none is held.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }
    int Release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

} // namespace

std::string ParentFolder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    // For "/a.dat" the slash is at 0 and substr would give an empty string, so the root is named
    // outright; "/d/a.dat" gives "/d".
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

int PathError(int error, const std::string& path) {
    switch (error) {
    case ENOENT:
        // ENOENT does not say which part is missing, so the parent is looked up: an existing
        // folder means the file is missing, otherwise the path is.
        return IsFolder(ParentFolder(path)) ? err::kFileNotFound : err::kPathNotFound;
    case ENOTDIR:
        return err::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return err::kPermissionDenied;
    case EISDIR:
    case EBUSY:
    case ENXIO:
        return err::kPathFileAccess;
    case ENOSPC:
    case EDQUOT:
        return err::kDiskFull;
    case ENAMETOOLONG:
        return err::kBadFileName;
    case ENOMEM:
        return err::kOutOfMemory;
    default:
        return err::kDeviceIo;
    }
}

void ThrowPathError(const std::string& path) {
    // errno must still be that of the failed call, so nothing that may set it can come between.
    throw BasicError(PathError(errno, path));
}

bool CheckRegularFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            throw BasicError(err::kPathFileAccess);
        }
        return true;
    }
    // Kept because a failing lstat overwrites errno.
    const int error = errno;
    if (error == ENOENT && ::lstat(path.c_str(), &st) == 0) {
        throw BasicError(err::kFileNotFound); // a link to nothing
    }
    if (error != ENOENT) {
        throw BasicError(PathError(error, path));
    }
    return false;
}

int OpenRegularFile(const std::string& path, int flags) {
    if (!CheckRegularFile(path)) {
        throw BasicError(PathError(ENOENT, path));
    }
    // Non-blocking, so a pipe put in the file's place since the check cannot hold the open.
    Descriptor fd(::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.Get() < 0) {
        ThrowPathError(path);
    }
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) {
        throw BasicError(err::kDeviceIo);
    }
    if (!S_ISREG(st.st_mode)) {
        throw BasicError(err::kPathFileAccess);
    }
    ::fcntl(fd.Get(), F_SETFL, ::fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK);
    // From here the caller must close the descriptor.
    return fd.Release();
}

void CheckWholeFileSize(long long size) {
    // The limit itself passes: 67108864 bytes are accepted, 67108865 are not.
    if (size < 0 || static_cast<unsigned long long>(size) > kWholeFileLimit) {
        throw BasicError(err::kOutOfMemory);
    }
}

std::string ReadBytesAt(int fd, long long offset, std::size_t count) {
    CheckWholeFileSize(static_cast<long long>(count));
    std::string bytes(count, '\0');
    std::size_t got = 0;
    // pread may return less than asked, so each pass continues after the bytes already held.
    while (got < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got,
                                  static_cast<off_t>(offset + static_cast<long long>(got)));
        if (n == 0) {
            break;
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw BasicError(err::kDeviceIo);
        }
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

std::string ReadWholeFile(const std::string& path) {
    constexpr std::size_t kChunk = 64 * 1024;
    const Descriptor fd(OpenRegularFile(path, O_RDONLY));
    std::string content;
    // A 100000-byte file arrives as 65536, then 34464, then an empty chunk that ends the loop.
    for (;;) {
        const std::string chunk =
            ReadBytesAt(fd.Get(), static_cast<long long>(content.size()), kChunk);
        if (chunk.empty()) {
            break;
        }
        // Counted as it is read: the file may grow after it was opened.
        CheckWholeFileSize(static_cast<long long>(content.size() + chunk.size()));
        content += chunk;
    }
    return content;
}

} // namespace dxv
