/*
 * Converts doubles to the old runtime's number text and back, and fills print templates. On the
 * way out, RoundToSeven reduces a magnitude to digits and a power of ten, Magnitude picks fixed or
 * exponent form from that rounded result, and Str puts the sign in front. On the way in, Val drops
 * blanks and hands the rest to RadixValue or DecimalValue, and the latter leaves the final
 * conversion to ReadDecimal. FormatUsing cuts its template into pieces first, then walks them
 * while it consumes values. Nothing is kept between calls.
 */
#include "platform/text/basic_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/error.h"
#include "platform/sjis.h"
#include "platform/text/decimal_number.h"

namespace dxv {

namespace {

// The old runtime's "type mismatch": a string given where a number is expected, or the reverse.
constexpr int kTypeMismatch = 13;

constexpr int kSignificantDigits = 7;

// |n| rounded to seven significant digits, half away from zero, as the old runtime's single
// precision numbers were: the digits without trailing zeros and the power of ten of the
// first one. The double is first read as the 15 digits it holds reliably, so a value such as
// 1.0000005 rounds as written.
struct SevenDigits {
    std::string digits;
    int exponent = 0;
};

// `a` must be finite and not negative, because the digits are taken by position and the exponent
// by its 'e'. For 1234567.5 the text is 1.23456750000000e+06: the eighth digit is 5, so 1234567
// becomes 1234568 with exponent 6.
SevenDigits RoundToSeven(double a) {
    char text[64];
    std::snprintf(text, sizeof(text), "%.14e", a);
    std::string digits{text[0]};
    digits.append(text + 2, 14);
    int exponent = std::atoi(std::strchr(text, 'e') + 1);
    const bool up = digits[kSignificantDigits] >= '5';
    digits.resize(kSignificantDigits);
    if (up) {
        int i = kSignificantDigits - 1;
        for (; i >= 0 && digits[static_cast<std::size_t>(i)] == '9'; --i) {
            digits[static_cast<std::size_t>(i)] = '0';
        }
        // All seven digits were 9, as for 9999999.5: the loop left 0000000, so a 1 goes in front,
        // the last 0 is dropped and the exponent rises from 6 to 7.
        if (i < 0) {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exponent;
        } else {
            ++digits[static_cast<std::size_t>(i)];
        }
    }
    digits.erase(digits.find_last_not_of('0') + 1);
    return {digits.empty() ? "0" : digits, exponent};
}

// Digits d1 d2 ... with the first one worth 10^exponent, written without an exponent.
std::string FixedForm(const SevenDigits& n) {
    // The first digit sits -exponent places after the point, so one zero fewer comes before it:
    // digit 5 with exponent -3 gives ".005".
    if (n.exponent < 0) {
        return "." + std::string(static_cast<std::size_t>(-n.exponent - 1), '0') + n.digits;
    }
    const auto wholeDigits = static_cast<std::size_t>(n.exponent + 1);
    // Trailing zeros were stripped by the rounding and have to come back in a whole number: "45"
    // with exponent 3 needs four places and gives "4500".
    if (n.digits.size() <= wholeDigits) {
        return n.digits + std::string(wholeDigits - n.digits.size(), '0');
    }
    return n.digits.substr(0, wholeDigits) + "." + n.digits.substr(wholeDigits);
}

// The digits of |n| as PRINT writes them, without the sign: seven significant digits in
// fixed form while they fit in seven places before or after the point, else "d.ddddddE+XX".
std::string Magnitude(double n) {
    const double a = std::fabs(n);
    char text[32];
    // Infinity and NaN have to leave here, since their text has no exponent for RoundToSeven to
    // find.
    if (!std::isfinite(a)) {
        std::snprintf(text, sizeof(text), "%g", a);
        return text;
    }
    if (a == 0) {
        return "0";
    }
    const SevenDigits seven = RoundToSeven(a);
    // Counts the places fixed form would need. 0.01234567 has seven digits and exponent -2, so 7 -
    // 1 + 2 = 8 places, one too many, and it takes the exponent form; 0.000001 needs 6 and stays
    // fixed.
    const int placesAfterPoint = static_cast<int>(seven.digits.size()) - 1 - seven.exponent;
    const bool fixed = seven.exponent >= 0 ? seven.exponent < kSignificantDigits
                                           : placesAfterPoint <= kSignificantDigits;
    if (fixed) {
        return FixedForm(seven);
    }
    std::string result{seven.digits[0]};
    if (seven.digits.size() > 1) {
        result += "." + seven.digits.substr(1);
    }
    std::snprintf(text, sizeof(text), "E%c%02d", seven.exponent < 0 ? '-' : '+',
                  std::abs(seven.exponent));
    return result + text;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The value of hex or octal digits, kept to 16 bits and read as a signed number.
double RadixValue(std::string_view digits, int radix) {
    unsigned value = 0;
    for (const char c : digits) {
        int digit = -1;
        if (IsDigit(c)) {
            digit = c - '0';
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        }
        // A digit outside the radix ends the number, so "18" read as octal gives 1.
        if (digit < 0 || digit >= radix) {
            break;
        }
        // Masking at every step keeps the last 16 bits and stops long input from overflowing: hex
        // 12345 ends as 2345, which is 9029.
        value = (value * static_cast<unsigned>(radix) + static_cast<unsigned>(digit)) & 0xFFFF;
    }
    return value >= 0x8000 ? static_cast<double>(value) - 0x10000 : static_cast<double>(value);
}

double DecimalValue(std::string_view s) {
    std::size_t pos = 0;
    bool negative = false;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
        negative = s[pos] == '-';
        ++pos;
    }
    // Collects the number in the form ReadDecimal accepts: no sign, since it takes no "+", and 'e'
    // for any of the exponent letters, so "+1D3" becomes "1e3".
    std::string number;
    bool anyDigit = false;
    for (; pos < s.size() && IsDigit(s[pos]); ++pos) {
        number += s[pos];
        anyDigit = true;
    }
    if (pos < s.size() && s[pos] == '.') {
        number += '.';
        for (++pos; pos < s.size() && IsDigit(s[pos]); ++pos) {
            number += s[pos];
            anyDigit = true;
        }
    }
    if (!anyDigit) {
        return 0;
    }
    bool negativeExponent = false;
    if (pos < s.size() && (s[pos] == 'E' || s[pos] == 'e' || s[pos] == 'D' || s[pos] == 'd')) {
        std::size_t expPos = pos + 1;
        if (expPos < s.size() && (s[expPos] == '+' || s[expPos] == '-')) {
            negativeExponent = s[expPos] == '-';
            ++expPos;
        }
        // The exponent letter counts only with a digit after it; "5E" and "5E+" both read as 5.
        if (expPos < s.size() && IsDigit(s[expPos])) {
            number += negativeExponent ? "e-" : "e";
            for (; expPos < s.size() && IsDigit(s[expPos]); ++expPos) {
                number += s[expPos];
            }
        }
    }
    double value = 0;
    const DecimalResult result = ReadDecimal(number.data(), number.data() + number.size(), value);
    // ReadDecimal reports too large and too small alike and leaves `value` alone, so the
    // exponent's sign chooses: "1E999" gives the largest double, "1E-999" gives 0.
    if (result.error == std::errc::result_out_of_range) {
        value = negativeExponent ? 0.0 : std::numeric_limits<double>::max();
    }
    return negative ? -value : value;
}

// A template cut into its pieces: literal text, number fields and string fields.
struct Piece {
    enum class Kind { Literal, Number, Text };
    Kind kind;
    std::string literal;
    std::size_t width = 0;
};

std::vector<Piece> ParseTemplate(std::string_view templ) {
    std::vector<Piece> pieces;
    // Extends the last piece while it is literal, so a run of plain characters ends up as one
    // piece.
    auto addLiteral = [&](std::string_view text) {
        if (pieces.empty() || pieces.back().kind != Piece::Kind::Literal) {
            pieces.push_back({Piece::Kind::Literal, "", 0});
        }
        pieces.back().literal += text;
    };
    std::size_t pos = 0;
    while (pos < templ.size()) {
        if (templ[pos] == '#') {
            const std::size_t end = std::min(templ.find_first_not_of('#', pos), templ.size());
            pieces.push_back({Piece::Kind::Number, "", end - pos});
            pos = end;
            continue;
        }
        if (templ[pos] == '&') {
            // Only blanks may stand between the two marks, and both marks count towards the width:
            // "&  &" is 4 wide. Without a closing mark the "&" falls through and is printed as a
            // literal.
            const std::size_t close = std::min(templ.find_first_not_of(' ', pos + 1), templ.size());
            if (close < templ.size() && templ[close] == '&') {
                pieces.push_back({Piece::Kind::Text, "", close - pos + 1});
                pos = close + 1;
                continue;
            }
        }
        const std::size_t length = sjis::CharLength(templ, pos);
        addLiteral(templ.substr(pos, length));
        pos += length;
    }
    return pieces;
}

std::string NumberField(double n, std::size_t width) {
    // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3.
    double rounded = std::round(n);
    if (rounded == 0) {
        rounded = 0; // no "-0"
    }
    const std::string sign = rounded < 0 ? "-" : "";
    // The largest double has 309 whole digits, so the buffer holds any value written without
    // decimals.
    char whole[400];
    std::snprintf(whole, sizeof(whole), "%.0f", std::fabs(rounded));
    const std::string text = sign + whole;
    // The sign counts towards the width, so -123 in three places prints as "%-123". Returning here
    // also keeps the unsigned subtraction below from wrapping.
    if (text.size() > width) {
        // Too wide: the number after a "%", still in fixed form, to seven significant digits.
        return "%" + sign +
               (std::isfinite(rounded) && rounded != 0 ? FixedForm(RoundToSeven(std::fabs(rounded)))
                                                       : std::string(whole));
    }
    return std::string(width - text.size(), ' ') + text;
}

std::string TextField(std::string_view text, std::size_t width) {
    // The padding relies on the cut being no longer than `width` bytes.
    const std::string_view cut = sjis::CutBytes(text, width);
    return std::string(cut) + std::string(width - cut.size(), ' ');
}

} // namespace

std::string NumberText(double n) {
    return Str(n) + " ";
}

std::string Str(double n) {
    // Negative zero is not less than 0, so it is written " 0".
    return (n < 0 ? "-" : " ") + Magnitude(n);
}

double Val(std::string_view text) {
    // Blanks go before anything is examined, so "1 2" reads as 12 and "& H1F" is still hex.
    std::string s;
    for (const char c : text) {
        if (c != ' ' && c != '\t' && c != '\n') {
            s += c;
        }
    }
    // The "&" has to come first: with a sign before it the text goes to DecimalValue, which finds
    // no digit and gives 0.
    if (s.size() >= 2 && s[0] == '&') {
        if (s[1] == 'H' || s[1] == 'h') {
            return RadixValue(std::string_view(s).substr(2), 16);
        }
        if (s[1] == 'O' || s[1] == 'o') {
            return RadixValue(std::string_view(s).substr(2), 8);
        }
    }
    return DecimalValue(s);
}

std::string FormatUsing(std::string_view templ, const std::vector<UsingValue>& values) {
    const std::vector<Piece> pieces = ParseTemplate(templ);
    const bool hasField = std::any_of(pieces.begin(), pieces.end(), [](const Piece& piece) {
        return piece.kind != Piece::Kind::Literal;
    });
    // Without this check the loop below would never end, because only a field consumes a value.
    if (!values.empty() && !hasField) {
        throw BasicError(err::kIllegalFunctionCall);
    }
    std::string out;
    std::size_t next = 0;
    // The body runs once even without values, which prints the literals before the first field.
    // With "##/##" and 1, 2, 3 the second pass writes " 3/" and stops at the empty field, giving "
    // 1/ 2 3/".
    do {
        for (const Piece& piece : pieces) {
            if (piece.kind == Piece::Kind::Literal) {
                out += piece.literal;
                continue;
            }
            if (next == values.size()) {
                return out;
            }
            const UsingValue& value = values[next++];
            if (value.IsText() != (piece.kind == Piece::Kind::Text)) {
                throw BasicError(kTypeMismatch);
            }
            out += value.IsText() ? TextField(value.Text(), piece.width)
                                  : NumberField(value.Number(), piece.width);
        }
    } while (next < values.size());
    return out;
}

} // namespace dxv
