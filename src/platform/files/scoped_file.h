#pragma once

#include <string_view>

#include "platform/files/dos_files.h"

namespace dxv {

// A file number held for one operation. Close commits what was written; when an error
// abandons the operation first, the file is dropped without committing anything, so a
// half-written file never replaces the old one.
class ScopedFile {
public:
    ScopedFile(DosFiles& files, std::string_view name, FileMode mode)
        : files_(files), number_(files.FreeFile()) {
        files_.Open(number_, name, mode);
    }
    ~ScopedFile() {
        if (number_ >= 1) {
            files_.Abandon(number_);
        }
    }
    ScopedFile(const ScopedFile&) = delete;
    ScopedFile& operator=(const ScopedFile&) = delete;

    int Number() const { return number_; }
    void Close() {
        const int number = number_;
        number_ = 0;
        files_.Close(number);
    }

private:
    DosFiles& files_;
    int number_;
};

} // namespace dxv
