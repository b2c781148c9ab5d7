#pragma once

#include <array>
#include <string>
#include <string_view>

namespace dxv {

// The settings editor's ten data-directory slots, 1 … 10 (0 unused); each directory keeps its
// closing ";", and an empty slot is free. Slots 1-5 are written to line 1 of QUIZ.INI, 6-10 to
// line 2.
using DataDirSlots = std::array<std::string, 11>;

// Takes the directories from lines 1 and 2 as read (values from byte 24): each the next slot,
// numbered on across both lines up to the tenth, so every directory the game reads (a line may
// hold more than five) has a slot, and saving unchanged loses none. A directory runs to the
// next ";" after its first byte; the line ends when nothing follows it, or at an attempt that
// finds nothing. A last directory without its ";" gets one, as the reader takes it.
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
