#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files/dos_paths.h"

namespace dxv {

class GraphicsPlane;
class Palette;

// The graphics exchange file a command sees while it runs (its name in DXV_GVRAM):
//   8 bytes "DXVGVRAM", width and height as 16-bit little-endian words (640, 400),
//   16 palette entries as 16-bit little-endian words R*256 + G*16 + B,
//   then width x height palette indexes (one byte a dot, rows from the top).
// When the command ends the machine reads the file back, so a picture viewer draws on the
// screen as the old machine's viewers did. A file the command left malformed is ignored.
namespace gvram {
inline constexpr char kMagic[] = "DXVGVRAM";
std::string Encode(const GraphicsPlane& plane, const Palette& palette);
// False (and nothing changed) when `bytes` is not a well-formed exchange file.
bool Decode(std::string_view bytes, GraphicsPlane& plane, Palette& palette);
} // namespace gvram

// The folder of the running program, where the commands shipped with it sit; "" when unknown.
std::string RunningProgramFolder();

// `word` written as one argument of a command line: as it stands when it holds no blank, tab or
// double quote; otherwise in double quotes, each double quote inside written twice.
std::string QuotedArgument(std::string_view word);

// What a command built into the program is handed: what a spawned program would get.
struct CommandCall {
    std::vector<std::string> args; // the words after the command's name, DOS paths mapped
    std::string folder;            // the folder it runs in
    std::string gvramPath;         // the graphics exchange file (DXV_GVRAM), "" for none
    std::string musicPath;         // the music exchange file (DXV_MUSIC), "" for none
};

// A command that runs in the program's own process, where no process can be started: it does
// what the program of its name does, through the same exchange files, and returns its exit
// status.
struct BuiltInCommand {
    std::string name; // the command's name, matched without regard to case
    std::function<int(const CommandCall&)> run;
};

// A small command interpreter, not a shell: the first word names the program, looked for in
// the current folder first, then on PATH, then in the program's own folder (case-insensitively,
// with or without an extension); the rest is split into arguments at blanks (a stretch in
// double quotes, such as a path with blanks, holds its blanks and loses its quotes; "" inside
// it is one double quote), and an argument
// written as a DOS path (a drive letter and colon, or containing "\") is mapped to its host
// path. The program is executed directly, so no text can become shell syntax; its output is
// kept off the screen.
//
// A build can give it built-in commands: a command name whose last part (after any drive or
// folder, without an extension) is a built-in's name, in any case, runs that built-in and no
// program, with the same arguments and exchange files.
class CommandRunner {
public:
    explicit CommandRunner(const DosPaths& paths,
                           std::string programFolder = RunningProgramFolder())
        : paths_(paths), programFolder_(std::move(programFolder)) {}

    // The commands that run in this process; none unless a build's entry point sets them.
    void SetBuiltInCommands(std::vector<BuiltInCommand> commands) {
        builtIns_ = std::move(commands);
    }

    // The host path of the program a command name finds, the built-in's name for a built-in
    // command, or "" when none is found.
    std::string Find(std::string_view name) const;

    // The program (or the built-in's name) and the arguments a command line runs; empty when
    // the program is not found.
    std::vector<std::string> Resolve(std::string_view commandLine) const;

    // Runs the command line and waits for it to end, exchanging the graphics plane through
    // DXV_GVRAM. With `musicRequest`, DXV_MUSIC names an empty file that a music command
    // writes its request into (platform/sound/music.h); `*musicRequest` gets what the file
    // holds at the end ("" for nothing). Returns the exit status, or -1 when the program is
    // not found or cannot start.
    int Run(std::string_view commandLine, GraphicsPlane& plane, Palette& palette,
            std::string* musicRequest = nullptr) const;

private:
    const BuiltInCommand* BuiltInFor(std::string_view name) const;

    const DosPaths& paths_;
    std::string programFolder_;
    std::vector<BuiltInCommand> builtIns_;
};

} // namespace dxv
