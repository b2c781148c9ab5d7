#pragma once

#include <string>
#include <string_view>

namespace dxv {

struct Program;

// What the command line asks for. The whole text must be the switch: "-L" or "/L" locks,
// "-U" or "/U" unlocks; anything else, a switch with more text behind it included, starts the
// quiz normally.
enum class StartMode { Normal, Lock, Unlock };

// The command line as the old machine handed it over: leading blanks skipped, a-z folded to
// upper case, trailing blanks kept.
std::string NormaliseCommandLine(std::string_view commandLine);
StartMode ChooseStartMode(std::string_view normalisedCommandLine);

// What a user of a Linux program may ask of it before it starts: "--help" or "--version" as
// the whole command line, exactly as written, prints a text and ends. Any other command line
// is the old machine's.
enum class HostRequest { None, Help, Version };
HostRequest ChooseHostRequest(std::string_view commandLine);
// The text printed for `request` (not None): the usage, or the name and version.
std::string HostRequestText(HostRequest request);

// The program's entry: runs it with the command line text and returns its exit status.
int RunProgram(Program& program, std::string_view commandLine);

} // namespace dxv
