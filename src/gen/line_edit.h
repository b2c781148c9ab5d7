#pragma once

#include <string>
#include <string_view>

namespace dxv {

struct Program;

// Edits one line in place: a field of `maxLength` bytes from the text cursor, shown filled with
// `initial`. Insert is on at the start (Ins toggles it); Left, Right, Home and End move over
// whole characters; Del and BS remove one. RETURN, ESC, Up, Down, PgUp and PgDn end the
// editing and are left in `exitKey`; other control codes and special keys are ignored. Returns
// the text without its trailing blanks.
//
// inputMode 0 takes what is typed as it is. 1: the kana-kanji front end off, full-width
// characters only (typed ones converted); -1: the front end on, half-width only; 2 or more: on,
// full-width; -2 or less: off, half-width.
//
// A field that would run past column 80 is BasicError 5.
std::string LineEdit(Program& program, std::string_view initial, int maxLength,
                     std::string& exitKey, int inputMode);

} // namespace dxv
