#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dxv {

struct Program;

enum class LockMode { Lock, Unlock };

// The byte every locked file is scrambled with: each byte b is stored as b XOR mask.
inline constexpr std::uint8_t kScrambleMask = 0x5A;

// The mask a locked file was scrambled with, read from its final CR LF; kScrambleMask when the
// file does not end in a scrambled CR LF.
std::uint8_t DetectScrambleMask(std::string_view locked);
std::string Scramble(std::string_view bytes, std::uint8_t mask);

// The password lock: lock makes a scrambled copy of a text file with the password as its
// first line and the file's comma-separated items one per line; unlock restores a locked file
// in place when the password matches, and gives up after three misses. Ends the program when
// it has finished; a run-time error abandons it and travels to the caller.
void LockUtility(Program& program, LockMode mode);

} // namespace dxv
