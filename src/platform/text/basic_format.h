#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace dxv {

// How the old runtime's PRINT writes a number: a leading blank (or "-") and a trailing blank.
// Up to 7 significant digits, rounded half away from zero, without trailing zeros and without
// a 0 before the point (" 4500 ", " .5 ", "-3.333333 "). A number of 8 or more whole digits,
// or a fraction that needs more than 7 places after the point, takes the exponent form
// (" 1E+07 ", " 1.234568E+07 ", " 1.234567E-02 "; but " .000001 ").
std::string NumberText(double n);

// STR$: the number as PRINT writes it, without the trailing blank (" 5", "-3").
std::string Str(double n);

// VAL: blanks, tabs and line feeds are ignored everywhere; reading stops at the first
// character that cannot continue the number; no number gives 0. A sign, digits, a decimal
// point and an exponent (E or D) are read; "&H" (hex) and "&O" (octal) give 16-bit values,
// signed ("&HFFFF" is -1). A number too large for a double reads as the largest one.
double Val(std::string_view text);

// One item of a formatted print: a number or a Shift-JIS string.
class UsingValue {
public:
    template <typename T>
    requires std::integral<T> || std::floating_point<T> UsingValue(T number)
        : value_(static_cast<double>(number)) {}
    UsingValue(std::string text) : value_(std::move(text)) {}
    UsingValue(const char* text) : value_(std::string(text)) {}

    bool IsText() const { return std::holds_alternative<std::string>(value_); }
    double Number() const { return std::get<double>(value_); }
    const std::string& Text() const { return std::get<std::string>(value_); }

private:
    std::variant<double, std::string> value_;
};

// PRINT USING with the fields the program uses:
// - a run of "#" is a right-aligned number field; the number is rounded to a whole one and a
//   "-" takes a place in the field; a number too wide for it is printed after a "%" in fixed
//   form with 7 significant digits ("%12345680");
// - "&", blanks, "&" is a string field of 2 + (number of blanks) columns: a shorter string is
//   padded with blanks, a longer one cut to the width, and a double-byte character the cut
//   would split is left out and a blank printed in its place;
// - every other character is printed as it stands.
// Values fill the fields in order. Printing stops at the first field left without a value;
// values left over when the template ends start it again from the beginning.
// BasicError(5) for values with a template that has no field, BasicError(13) for a string in
// a number field or a number in a string field.
std::string FormatUsing(std::string_view templ, const std::vector<UsingValue>& values);

} // namespace dxv
