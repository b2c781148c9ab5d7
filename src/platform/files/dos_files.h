#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/dos_paths.h"

namespace dxv {

enum class FileMode { Input, Output, Append, Random };

// The program's open files, by file number 1-15, with the old runtime's error numbers
// (BasicError): 52 bad file number, 53 file not found, 54 bad file mode, 55 already open,
// 57 device I/O, 61 disk full, 62 input past end, 63 bad record number, 64 bad file name,
// 70 permission denied, 75 path/file access error, 76 path not found.
//
// Text files are written with CR LF and read with CR LF or LF; a 0x1A byte ends the text.
// Output replaces a whole file through a temporary file renamed into place on Close, so the
// old content survives a failure; a file never closed leaves the old content as it was.
// Random files are byte records of length 1, read and written in place; opening a missing
// one creates it empty, as the old runtime did.
class DosFiles {
public:
    static constexpr int kMaxFiles = 15;

    explicit DosFiles(const DosPaths& paths);
    ~DosFiles();
    DosFiles(const DosFiles&) = delete;
    DosFiles& operator=(const DosFiles&) = delete;

    // The lowest file number not in use; 0 when all are (the caller then gets error 52 on use).
    int FreeFile() const;
    void Open(int number, std::string_view name, FileMode mode);
    void Close(int number);
    // Closes every open file (the program's END), committing written files.
    void CloseAll();
    // Drops one open file without committing what was written (a number not open: nothing).
    void Abandon(int number);
    // Drops every open file without committing what was written (an abnormal end).
    void AbandonAll();

    // Text input. ReadLine: the line up to CR LF or LF. ReadItem: one comma-separated item:
    // leading blanks dropped, ends at a comma or the line end; an item that starts with a
    // double quote runs to the closing quote. Both raise 62 past the end.
    std::string ReadLine(int number);
    std::string ReadItem(int number);
    bool AtEnd(int number);

    // Text output; WriteLine adds CR LF.
    void Write(int number, std::string_view text);
    void WriteLine(int number, std::string_view text);

    // Byte access (Random files): record r is the byte at 1-based position r.
    int GetByte(int number, long record);
    void PutByte(int number, long record, int value);
    // `count` bytes from 1-based `position`; fewer at the end of the file. Also reads an Input
    // file byte for byte, 0x1A and all: a read that can neither create nor change the file.
    std::string ReadBytes(int number, long position, long count);

    long Length(int number);

    // Deletes every file matching a name that may hold wildcards; 53 when none matches.
    void Kill(std::string_view pattern);
    bool Exists(std::string_view name) const;
    // Renames a file (for the program's own replace-by-rename steps).
    void Rename(std::string_view from, std::string_view to);
    // Gives the file `from` the second name `to` (a hard link), or where the file system has
    // none, makes `to` a whole copy of it: `from` stays in place throughout. 58 when `to`
    // exists.
    void KeepCopy(std::string_view from, std::string_view to);

    // A memory-image file: marker byte, segment, offset and length words, then the data. Returns
    // the data (its length from the header, cut to what the file holds).
    std::vector<std::uint8_t> LoadMemoryImage(std::string_view name) const;

    const DosPaths& Paths() const { return paths_; }

    // Called once a change to the files is on disk: an output file put in place, an appended
    // or random file closed, a file deleted, renamed or kept as a copy. The browser writes its
    // stored game folder out there.
    void SetChangeListener(std::function<void()> listener) { changed_ = std::move(listener); }

private:
    struct OpenFile;
    OpenFile& Get(int number);
    // 55 when `hostPath` is open under some file number (it may not be deleted or renamed).
    void ThrowIfOpen(const std::string& hostPath) const;

    void NoteChange() const {
        if (changed_) {
            changed_();
        }
    }

    const DosPaths& paths_;
    std::array<std::unique_ptr<OpenFile>, kMaxFiles + 1> files_;
    std::function<void()> changed_;
};

} // namespace dxv
