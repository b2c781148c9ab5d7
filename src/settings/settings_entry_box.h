#pragma once

#include <string>

namespace dxv {

struct Program;

// The lines shown above the settings editor's entry field; an empty third line is not shown.
struct EntryQuestion {
    const std::string& question;
    const std::string& explanation;
    const std::string& thirdLine;
};

// What AskEntry hands back for an empty answer.
const std::string& EmptyEntry();

// Asks for one value in the entry box under the settings form: the question lines and the
// arrow the field follows (without a question, the field follows what the caller printed),
// then LineEdit from `defaultText`. RETURN and ESC take the answer, Up, Down, PgUp and PgDn
// start the field again from the default. An empty answer is EmptyEntry(). The box is painted
// over when the answer is in.
std::string AskEntry(Program& program, const EntryQuestion* question,
                     const std::string& defaultText, int maxLength);

// AskEntry for a value that goes into QUIZ.INI: an answer holding a comma is asked again from
// what was typed, since the file's reader would end the line at the comma.
std::string AskValue(Program& program, const EntryQuestion& question, std::string defaultText,
                     int maxLength);

} // namespace dxv
