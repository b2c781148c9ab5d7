#include "platform/files/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <random>

#include "platform/error.h"
#include "platform/files/host_file.h"
#include "platform/files/temporary_files.h"
#include "platform/files/text_reader.h"

namespace dxv {

namespace {

constexpr char kEndOfText = '\x1A';
constexpr std::size_t kFlushSize = 64 * 1024;

[[noreturn]] void ThrowWriteError() {
    throw BasicError(errno == ENOSPC || errno == EDQUOT ? err::kDiskFull : err::kDeviceIo);
}

// The host path of a name the program opens, renames or tests: wildcards belong to Kill only.
std::string HostName(const DosPaths& paths, std::string_view name) {
    if (name.find_first_of("*?") != std::string_view::npos) {
        throw BasicError(err::kBadFileName);
    }
    return paths.ToHost(name);
}

void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ThrowWriteError();
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Temporary files are named ".dxv-<process id>-<16 hex digits>.tmp".
constexpr char kTemporaryPrefix[] = ".dxv-";
constexpr char kTemporarySuffix[] = ".tmp";

// The process that made a temporary file of ours, or 0 when `name` is not one.
pid_t TemporaryOwner(std::string_view name) {
    if (!name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix)) {
        return 0;
    }
    name.remove_prefix(sizeof kTemporaryPrefix - 1);
    name.remove_suffix(sizeof kTemporarySuffix - 1);
    const std::size_t dash = name.find('-');
    if (dash == std::string_view::npos || name.size() - dash - 1 != 16 ||
        name.find_first_not_of("0123456789abcdef", dash + 1) != std::string_view::npos) {
        return 0;
    }
    pid_t owner = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + dash, owner);
    return error == std::errc() && end == name.data() + dash ? owner : 0;
}

// Deletes the temporary files in `folder` that runs killed before they could clean up left
// behind: those whose process is gone. A live run's are never touched.
void RemoveAbandonedTemporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t owner = TemporaryOwner(entry->d_name);
        if (owner > 0 && owner != ::getpid() && ::kill(owner, 0) != 0 && errno == ESRCH) {
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

// Makes a rename in `folder` last: the folder's entry is written out as its file's data was.
// A folder that cannot be synced (some file systems refuse) leaves the rename as it stands.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Creates a temporary file in `folder` under a name no existing file has (O_EXCL), so a
// user's file is never touched.
int CreateTemporary(const std::string& folder, std::string& path) {
    static std::mt19937_64 generator{std::random_device{}()};
    RemoveAbandonedTemporaries(folder);
    for (;;) {
        char name[64];
        std::snprintf(name, sizeof name, "%s%ld-%016llx%s", kTemporaryPrefix,
                      static_cast<long>(::getpid()), static_cast<unsigned long long>(generator()),
                      kTemporarySuffix);
        path = folder + "/" + name;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
}

} // namespace

struct DosFiles::OpenFile {
    FileMode mode = FileMode::Input;
    std::string hostPath;
    int fd = -1;
    // Input: the whole file, read when it was opened.
    TextReader text;
    // Output and Append: bytes not yet written, and the length of the file with them.
    std::string pending;
    long length = 0;
    // Output: the temporary file renamed onto hostPath on Close, removed if a signal ends
    // the program first.
    std::string tempPath;
    TemporaryFileMark tempMark;
    // Random: false when the file could only be opened for reading.
    bool writable = true;

    ~OpenFile() {
        if (fd >= 0) {
            ::close(fd);
        }
        if (!tempPath.empty()) {
            ::unlink(tempPath.c_str());
        }
    }

    void OpenInput();
    void OpenOutput();
    void OpenAppend();
    void OpenRandom();

    OpenFile& Expect(FileMode wanted) {
        if (mode != wanted) {
            throw BasicError(err::kBadFileMode);
        }
        return *this;
    }

    void Flush() {
        WriteAll(fd, pending);
        pending.clear();
    }

    // Writes everything out and puts it in place; the destructor cleans up after a failure.
    // An input file holds no descriptor: it was read whole when opened.
    void Commit() {
        if (fd < 0) {
            return;
        }
        if (mode == FileMode::Output || mode == FileMode::Append) {
            Flush();
        }
        if (mode == FileMode::Output && ::fsync(fd) != 0) {
            ThrowWriteError();
        }
        const int closing = fd;
        fd = -1;
        if (::close(closing) != 0) {
            ThrowWriteError();
        }
        if (mode == FileMode::Output) {
            if (::rename(tempPath.c_str(), hostPath.c_str()) != 0) {
                ThrowPathError(hostPath);
            }
            tempPath.clear();
            SyncFolder(ParentFolder(hostPath));
            tempMark.Clear();
        }
    }
};

DosFiles::DosFiles(const DosPaths& paths) : paths_(paths) {}

DosFiles::~DosFiles() {
    AbandonAll();
}

int DosFiles::FreeFile() const {
    for (int number = 1; number <= kMaxFiles; ++number) {
        if (!files_[static_cast<std::size_t>(number)]) {
            return number;
        }
    }
    return 0;
}

DosFiles::OpenFile& DosFiles::Get(int number) {
    if (number < 1 || number > kMaxFiles || !files_[static_cast<std::size_t>(number)]) {
        throw BasicError(err::kBadFileNumber);
    }
    return *files_[static_cast<std::size_t>(number)];
}

void DosFiles::Open(int number, std::string_view name, FileMode mode) {
    if (number < 1 || number > kMaxFiles) {
        throw BasicError(err::kBadFileNumber);
    }
    auto& slot = files_[static_cast<std::size_t>(number)];
    if (slot) {
        throw BasicError(err::kFileAlreadyOpen);
    }
    auto file = std::make_unique<OpenFile>();
    file->mode = mode;
    file->hostPath = HostName(paths_, name);
    // A file may be open for input under several numbers, but one being written is open
    // under one number only.
    for (const auto& other : files_) {
        if (other && other->hostPath == file->hostPath &&
            (mode != FileMode::Input || other->mode != FileMode::Input)) {
            throw BasicError(err::kFileAlreadyOpen);
        }
    }
    switch (mode) {
    case FileMode::Input:
        file->OpenInput();
        break;
    case FileMode::Output:
        file->OpenOutput();
        break;
    case FileMode::Append:
        file->OpenAppend();
        break;
    case FileMode::Random:
        file->OpenRandom();
        break;
    }
    slot = std::move(file);
}

void DosFiles::OpenFile::OpenInput() {
    text = TextReader(ReadWholeFile(hostPath));
}

void DosFiles::OpenFile::OpenOutput() {
    // The name is checked now, not when the finished file is renamed onto it at Close.
    if (hostPath.size() - hostPath.rfind('/') - 1 > NAME_MAX) {
        throw BasicError(err::kBadFileName);
    }
    struct stat st {};
    const bool exists = ::stat(hostPath.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        throw BasicError(err::kPathFileAccess);
    }
    if (exists && ::access(hostPath.c_str(), W_OK) != 0) {
        throw BasicError(err::kPermissionDenied);
    }
    fd = CreateTemporary(ParentFolder(hostPath), tempPath);
    if (fd < 0) {
        const int error = errno;
        tempPath.clear();
        throw BasicError(PathError(error, hostPath));
    }
    tempMark = TemporaryFileMark(tempPath);
    if (exists) {
        ::fchmod(fd, st.st_mode & 07777);
    }
}

void DosFiles::OpenFile::OpenAppend() {
    if (CheckRegularFile(hostPath)) {
        fd = OpenRegularFile(hostPath, O_RDWR | O_APPEND);
    } else {
        fd = ::open(hostPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0666);
    }
    if (fd < 0) {
        ThrowPathError(hostPath);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        throw BasicError(err::kDeviceIo);
    }
    length = static_cast<long>(st.st_size);
    // Text written after an end-of-text byte would never be read back: write over it.
    char last = 0;
    if (length > 0 && ::pread(fd, &last, 1, st.st_size - 1) == 1 && last == kEndOfText) {
        if (::ftruncate(fd, st.st_size - 1) != 0) {
            ThrowWriteError();
        }
        --length;
    }
}

// Opening a missing file creates it empty (never through a link to nothing); a file that may
// not be written is still opened, for reading only (a picture on a read-only disk).
void DosFiles::OpenFile::OpenRandom() {
    if (!CheckRegularFile(hostPath)) {
        fd = ::open(hostPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            ThrowPathError(hostPath);
        }
        return;
    }
    try {
        fd = OpenRegularFile(hostPath, O_RDWR);
    } catch (const BasicError& error) {
        if (error.code() != err::kPermissionDenied) {
            throw;
        }
        fd = OpenRegularFile(hostPath, O_RDONLY);
        writable = false;
    }
}

void DosFiles::Close(int number) {
    if (number < 1 || number > kMaxFiles) {
        throw BasicError(err::kBadFileNumber);
    }
    // Closing a number that is not open does nothing, as in the old runtime.
    std::unique_ptr<OpenFile> file = std::move(files_[static_cast<std::size_t>(number)]);
    if (file) {
        file->Commit();
        if (file->mode != FileMode::Input) {
            NoteChange();
        }
    }
}

void DosFiles::CloseAll() {
    int failure = 0;
    for (int number = 1; number <= kMaxFiles; ++number) {
        try {
            Close(number);
        } catch (const BasicError& error) {
            failure = failure != 0 ? failure : error.code();
        }
    }
    if (failure != 0) {
        throw BasicError(failure);
    }
}

void DosFiles::Abandon(int number) {
    if (number < 1 || number > kMaxFiles) {
        throw BasicError(err::kBadFileNumber);
    }
    files_[static_cast<std::size_t>(number)].reset();
}

void DosFiles::AbandonAll() {
    for (auto& file : files_) {
        file.reset();
    }
}

std::string DosFiles::ReadLine(int number) {
    return Get(number).Expect(FileMode::Input).text.ReadLine();
}

std::string DosFiles::ReadItem(int number) {
    return Get(number).Expect(FileMode::Input).text.ReadItem();
}

bool DosFiles::AtEnd(int number) {
    return Get(number).Expect(FileMode::Input).text.AtEnd();
}

void DosFiles::Write(int number, std::string_view text) {
    OpenFile& file = Get(number);
    if (file.mode != FileMode::Output && file.mode != FileMode::Append) {
        throw BasicError(err::kBadFileMode);
    }
    file.pending += text;
    file.length += static_cast<long>(text.size());
    if (file.pending.size() >= kFlushSize) {
        file.Flush();
    }
}

void DosFiles::WriteLine(int number, std::string_view text) {
    Write(number, text);
    Write(number, "\r\n");
}

namespace {

void CheckRecord(long record) {
    if (record < 1) {
        throw BasicError(err::kBadRecordNumber);
    }
}

} // namespace

int DosFiles::GetByte(int number, long record) {
    const std::string byte = ReadBytes(number, record, 1);
    return byte.empty() ? 0 : static_cast<unsigned char>(byte[0]);
}

void DosFiles::PutByte(int number, long record, int value) {
    OpenFile& file = Get(number).Expect(FileMode::Random);
    CheckRecord(record);
    if (value < 0 || value > 255) {
        throw BasicError(err::kIllegalFunctionCall);
    }
    if (!file.writable) {
        throw BasicError(err::kPermissionDenied);
    }
    const char byte = static_cast<char>(value);
    if (::pwrite(file.fd, &byte, 1, record - 1) != 1) {
        ThrowWriteError();
    }
}

std::string DosFiles::ReadBytes(int number, long position, long count) {
    const OpenFile& file = Get(number);
    if (file.mode != FileMode::Input && file.mode != FileMode::Random) {
        throw BasicError(err::kBadFileMode);
    }
    CheckRecord(position);
    if (count < 0) {
        throw BasicError(err::kIllegalFunctionCall);
    }
    if (file.mode == FileMode::Input) {
        const std::string& content = file.text.Content();
        const std::size_t start = std::min(static_cast<std::size_t>(position - 1), content.size());
        return content.substr(start, static_cast<std::size_t>(count));
    }
    return ReadBytesAt(file.fd, position - 1, static_cast<std::size_t>(count));
}

long DosFiles::Length(int number) {
    const OpenFile& file = Get(number);
    switch (file.mode) {
    case FileMode::Input:
        return static_cast<long>(file.text.Content().size());
    case FileMode::Output:
    case FileMode::Append:
        return file.length;
    case FileMode::Random:
        break;
    }
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) {
        throw BasicError(err::kDeviceIo);
    }
    return static_cast<long>(st.st_size);
}

void DosFiles::ThrowIfOpen(const std::string& hostPath) const {
    for (const auto& file : files_) {
        if (file && file->hostPath == hostPath) {
            throw BasicError(err::kFileAlreadyOpen);
        }
    }
}

void DosFiles::Kill(std::string_view pattern) {
    std::vector<FoundEntry> found = paths_.Find(pattern);
    std::erase_if(found, [](const FoundEntry& entry) { return entry.directory; });
    if (found.empty()) {
        throw BasicError(err::kFileNotFound);
    }
    for (const FoundEntry& entry : found) {
        ThrowIfOpen(entry.path);
    }
    for (const FoundEntry& entry : found) {
        if (::unlink(entry.path.c_str()) != 0) {
            ThrowPathError(entry.path);
        }
    }
    NoteChange();
}

bool DosFiles::Exists(std::string_view name) const {
    return !paths_.Find(name).empty();
}

void DosFiles::Rename(std::string_view from, std::string_view to) {
    const std::string fromHost = HostName(paths_, from);
    const std::string toHost = HostName(paths_, to);
    struct stat st {};
    if (::lstat(fromHost.c_str(), &st) != 0) {
        ThrowPathError(fromHost);
    }
    if (::lstat(toHost.c_str(), &st) == 0) {
        throw BasicError(err::kFileAlreadyExists);
    }
    ThrowIfOpen(fromHost);
    if (::rename(fromHost.c_str(), toHost.c_str()) != 0) {
        ThrowPathError(toHost);
    }
    NoteChange();
}

void DosFiles::KeepCopy(std::string_view from, std::string_view to) {
    const std::string fromHost = HostName(paths_, from);
    const std::string toHost = HostName(paths_, to);
    struct stat st {};
    if (::lstat(toHost.c_str(), &st) == 0) {
        throw BasicError(err::kFileAlreadyExists);
    }
    if (::link(fromHost.c_str(), toHost.c_str()) == 0) {
        SyncFolder(ParentFolder(toHost));
        NoteChange();
        return;
    }
    if (errno != EPERM && errno != EXDEV && errno != ENOTSUP && errno != EMLINK) {
        ThrowPathError(errno == ENOENT ? fromHost : toHost);
    }
    // The copy is written whole before it takes its name; a failure leaves no part of it.
    const std::string bytes = ReadWholeFile(fromHost);
    const int number = FreeFile();
    Open(number, to, FileMode::Output);
    Write(number, bytes);
    Close(number);
}

std::vector<std::uint8_t> DosFiles::LoadMemoryImage(std::string_view name) const {
    constexpr std::size_t kHeaderSize = 7;
    const std::string bytes = ReadWholeFile(HostName(paths_, name));
    if (bytes.size() < kHeaderSize) {
        throw BasicError(err::kInputPastEnd);
    }
    const std::size_t length =
        static_cast<unsigned char>(bytes[5]) + 256u * static_cast<unsigned char>(bytes[6]);
    const std::size_t available = std::min(length, bytes.size() - kHeaderSize);
    return {bytes.begin() + kHeaderSize,
            bytes.begin() + static_cast<std::ptrdiff_t>(kHeaderSize + available)};
}

} // namespace dxv
