#pragma once

#include <array>
#include <string>
#include <string_view>

namespace dxv {

// The settings editor's ten data-directory slots, 1 … 10 (0 unused); each directory keeps its
// closing ";", and an empty slot is free. Slots 1-5 are written to line 1 of QUIZ.INI, 6-10 to
// line 2.
using DataDirSlots = std::array<std::string, 11>;

// Takes the directories from lines 1 and 2 as read (values from byte 24). A directory runs to
// the next ";" after its first byte (a last one without its ";" gets one, as the reader takes
// it). Five attempts a line each take the next slot, counting on across both lines; the line
// ends when nothing follows a directory, and an attempt that finds none leaves its slot empty
// and ends the line: an empty line 1 leaves slot 1 empty, "A:\X\;;" leaves the slot after
// A:\X\; empty. Where those places would lose a directory the game reads (a line holding
// more than five), every directory takes the next slot instead, up to the tenth, so saving
// unchanged never loses one.
DataDirSlots LoadDataDirSlots(std::string_view line1, std::string_view line2);

// The slots of one line joined as they are written (each already ends with ";").
std::string JoinDataDirSlots(const DataDirSlots& slots, int first, int last);

// Line 1 (slots 1-5) or line 2 (slots 6-10) of QUIZ.INI as it is written: the line's own label
// and its slots.
std::string DataDirLine(int line, const DataDirSlots& slots);

// A directory as typed into a slot, made into the stored form: "" (or "dummy", the entry box's
// empty answer) clears the slot; a DOS directory gets its final "\;" and, when it lacked both,
// a drive colon after its first character ("A\DATA" becomes "A:\DATA\;"); a host folder
// (starting with "/") gets a final "/;". Characters are whole: the second byte of a
// double-byte character is never taken for "\".
std::string NormaliseDataDir(std::string_view entered);

} // namespace dxv
