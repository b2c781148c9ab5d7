#pragma once

#include <string>

namespace dxv {

// The program's own short-lived files (output waiting to be renamed into place, the command
// interpreter's exchange files) are listed here while they exist, so that a signal ending the
// program removes them: no file of ours outlives the program, whichever way it ends.

// Marks `path` as ours for as long as the mark lives. Cheap; safe to hold in any number up
// to a few dozen at once (past that a file is simply not listed).
class TemporaryFileMark {
public:
    TemporaryFileMark() = default;
    explicit TemporaryFileMark(const std::string& path);
    ~TemporaryFileMark() { Clear(); }
    TemporaryFileMark(const TemporaryFileMark&) = delete;
    TemporaryFileMark& operator=(const TemporaryFileMark&) = delete;
    TemporaryFileMark(TemporaryFileMark&& other) noexcept;
    TemporaryFileMark& operator=(TemporaryFileMark&& other) noexcept;

    // The file is gone or kept: it is no longer removed on a signal.
    void Clear();

private:
    int slot_ = -1;
};

// Deletes every marked file. Safe in a signal handler.
void RemoveTemporaryFiles();

// Installs handlers for the signals that end the program (TERM, HUP, INT, QUIT and the
// crashes) that delete the marked files and then end it as the signal would have: for each
// signal still at its default. A frontend that handles one itself either ends the program
// the normal way (the files are removed as the machine closes) or calls RemoveTemporaryFiles
// from its handler.
void RemoveTemporaryFilesOnSignals();

} // namespace dxv
