#pragma once

#include <string>
#include <string_view>

namespace dxv {

struct Program;

// Reads QUIZ.INI from the current folder into the settings record: ten lines of a 23-byte label
// and a value from byte column 24. A short file keeps the lines it has (the rest read as
// empty); numbers that are not numbers read as 0 and are passed on unchecked. Then starts or
// stops the background music as the file says. A missing file is shown over the screen as it
// stands, and ReturnToMenu is set to 1 with the other settings left as they were.
void ReadSettings(Program& program);

// One line of QUIZ.INI as the settings are taken from it: leading blanks dropped, ended at a
// comma (a valid file has none; a stray one cuts only its own line). The editor reads the file
// this way too, so what it saves reads back as the settings it showed.
std::string SettingsItem(std::string_view line);

// A setting's value as a whole number: the decimal number `text` starts with (blanks ignored,
// no number is 0), rounded, and held inside the range of an int.
int SettingValue(std::string_view text);

} // namespace dxv
