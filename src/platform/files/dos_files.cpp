#include "platform/files/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <random>

#include "platform/error.h"

namespace dxv {

namespace {

constexpr char kEndOfText = '\x1A';
constexpr std::size_t kFlushSize = 64 * 1024;

std::string ParentFolder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The error number for a failed open, create, delete or rename of `path`.
int PathError(int error, const std::string& path) {
    switch (error) {
    case ENOENT:
        return IsFolder(ParentFolder(path)) ? err::kFileNotFound : err::kPathNotFound;
    case ENOTDIR:
        return err::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return err::kPermissionDenied;
    case EISDIR:
    case EBUSY:
        return err::kPathFileAccess;
    case ENOSPC:
    case EDQUOT:
        return err::kDiskFull;
    case ENAMETOOLONG:
        return err::kBadFileName;
    default:
        return err::kDeviceIo;
    }
}

[[noreturn]] void ThrowPathError(const std::string& path) {
    throw BasicError(PathError(errno, path));
}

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

// The whole content of a file (53 missing, 75 not a plain file, 70 not readable). A pipe or a
// device is refused: it could keep the program waiting, or never end. Opening does not wait
// for a pipe's writer.
std::string ReadWholeFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        ThrowPathError(path);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw BasicError(err::kPathFileAccess);
    }
    std::string content;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) {
            break;
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ::close(fd);
            throw BasicError(err::kDeviceIo);
        }
        content.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return content;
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

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// Past the line end at `at` (CR LF, LF or a lone CR), or `at` itself at the end of the text.
std::size_t SkipLineEnd(std::string_view text, std::size_t at) {
    if (at >= text.size()) {
        return at;
    }
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
        return at + 2;
    }
    return at + 1;
}

// The comma-separated item of `text` at `pos`, which moves past it and its comma or line end.
std::string TakeItem(std::string_view text, std::size_t& pos) {
    std::size_t at = pos;
    while (at < text.size() && text[at] == ' ') {
        ++at;
    }
    auto endsItem = [&](std::size_t i) { return text[i] == ',' || IsLineEnd(text[i]); };
    std::string item;
    if (at < text.size() && text[at] == '"') {
        // A quoted item may hold commas; what follows its closing quote up to the comma or
        // the line end is dropped.
        const std::size_t open = ++at;
        while (at < text.size() && text[at] != '"' && !IsLineEnd(text[at])) {
            ++at;
        }
        item = text.substr(open, at - open);
        while (at < text.size() && !endsItem(at)) {
            ++at;
        }
    } else {
        const std::size_t start = at;
        while (at < text.size() && !endsItem(at)) {
            ++at;
        }
        item = text.substr(start, at - start);
    }
    pos = at < text.size() && text[at] == ',' ? at + 1 : SkipLineEnd(text, at);
    return item;
}

} // namespace

struct DosFiles::OpenFile {
    FileMode mode = FileMode::Input;
    std::string hostPath;
    int fd = -1;
    // Input: the whole file, where its text ends (the first 0x1A) and the read position.
    std::string content;
    std::size_t textEnd = 0;
    std::size_t pos = 0;
    // Output and Append: bytes not yet written, and the length of the file with them.
    std::string pending;
    long length = 0;
    // Output: the temporary file renamed onto hostPath on Close.
    std::string tempPath;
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
        }
    }

    std::string_view Text() const { return std::string_view(content).substr(0, textEnd); }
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
    content = ReadWholeFile(hostPath);
    textEnd = std::min(content.find(kEndOfText), content.size());
}

void DosFiles::OpenFile::OpenOutput() {
    struct stat st {};
    const bool exists = ::stat(hostPath.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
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
    if (exists) {
        ::fchmod(fd, st.st_mode & 07777);
    }
}

void DosFiles::OpenFile::OpenAppend() {
    fd = ::open(hostPath.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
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

// Opening a missing file creates it empty; a file that may not be written is still opened,
// for reading only (a picture on a read-only disk).
void DosFiles::OpenFile::OpenRandom() {
    fd = ::open(hostPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        if (error == EACCES || error == EPERM || error == EROFS) {
            fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
            writable = false;
        }
        if (fd < 0) {
            throw BasicError(PathError(error, hostPath));
        }
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        throw BasicError(err::kPathFileAccess);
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
    OpenFile& file = Get(number).Expect(FileMode::Input);
    if (file.pos >= file.textEnd) {
        throw BasicError(err::kInputPastEnd);
    }
    std::size_t end = file.pos;
    while (end < file.textEnd && !IsLineEnd(file.content[end])) {
        ++end;
    }
    std::string line = file.content.substr(file.pos, end - file.pos);
    file.pos = SkipLineEnd(file.Text(), end);
    return line;
}

std::string DosFiles::ReadItem(int number) {
    OpenFile& file = Get(number).Expect(FileMode::Input);
    if (file.pos >= file.textEnd) {
        throw BasicError(err::kInputPastEnd);
    }
    return TakeItem(file.Text(), file.pos);
}

std::vector<std::string> TextItems(std::string_view bytes) {
    const std::string_view text = bytes.substr(0, std::min(bytes.find(kEndOfText), bytes.size()));
    std::vector<std::string> items;
    for (std::size_t pos = 0; pos < text.size();) {
        items.push_back(TakeItem(text, pos));
    }
    return items;
}

bool DosFiles::AtEnd(int number) {
    const OpenFile& file = Get(number).Expect(FileMode::Input);
    return file.pos >= file.textEnd;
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
    const OpenFile& file = Get(number).Expect(FileMode::Random);
    CheckRecord(position);
    if (count < 0) {
        throw BasicError(err::kIllegalFunctionCall);
    }
    std::string bytes(static_cast<std::size_t>(count), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::pread(file.fd, bytes.data() + got, bytes.size() - got,
                                  position - 1 + static_cast<long>(got));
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

long DosFiles::Length(int number) {
    const OpenFile& file = Get(number);
    switch (file.mode) {
    case FileMode::Input:
        return static_cast<long>(file.content.size());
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
