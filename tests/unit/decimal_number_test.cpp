/*
 * Checks that ReadDecimal reads a number at the start of a text and reports where it ended, what
 * went wrong and the value. The table runs through one loop that compares all three results, and a
 * separate test looks at the sign of zero.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "platform/text/decimal_number.h"

namespace dxv {
namespace {

// No case reads as -7, so finding it afterwards proves that a failed read left the caller's
// variable alone.
constexpr double kUntouched = -7;

struct DecimalCase {
    const char* text;
    // A number out of range still counts as read, 5 characters for "1e400", while text that isn't
    // a number gives 0.
    std::size_t used; // characters read
    std::errc error;
    double value; // kUntouched where the value stays as it was
};

// How the number ends and rounds, and the ends of a double's range, as std::from_chars reads
// them in the "C" locale.
const DecimalCase kDecimalCases[] = {
    {"12", 2, std::errc(), 12},
    {"1.5 s", 3, std::errc(), 1.5},
    {"-.25", 4, std::errc(), -0.25},
    {"5.", 2, std::errc(), 5},
    {"1,5", 1, std::errc(), 1}, // never a locale's decimal comma
    {"1e3x", 3, std::errc(), 1000},
    {"25E-1", 5, std::errc(), 2.5},
    {"1e", 1, std::errc(), 1},
    {"1e+", 1, std::errc(), 1},
    {"1D2", 1, std::errc(), 1},
    {"0.1", 3, std::errc(), 0.1},
    {"123456789012345678901234567890", 30, std::errc(), 1.2345678901234568e29},
    {"1.7976931348623158e308", 22, std::errc(), 1.7976931348623157e308},
    {"1e-310", 6, std::errc(), 1e-310},
    {"2.5e-324", 8, std::errc(), 4.9406564584124654e-324},
    {"0e999999", 8, std::errc(), 0},
    {"1e400", 5, std::errc::result_out_of_range, kUntouched},
    {"1.8e308", 7, std::errc::result_out_of_range, kUntouched},
    {"1e-400", 6, std::errc::result_out_of_range, kUntouched},
    {"0.1e-323", 8, std::errc::result_out_of_range, kUntouched},
    {"", 0, std::errc::invalid_argument, kUntouched},
    {"-", 0, std::errc::invalid_argument, kUntouched},
    {".", 0, std::errc::invalid_argument, kUntouched},
    {"+1", 0, std::errc::invalid_argument, kUntouched},
    {" 1", 0, std::errc::invalid_argument, kUntouched},
    {"e5", 0, std::errc::invalid_argument, kUntouched},
};

TEST(ReadDecimalTest, ReadsAsTheCLocaleDoes) {
    for (const DecimalCase& c : kDecimalCases) {
        double value = kUntouched;
        const DecimalResult result = ReadDecimal(c.text, c.text + std::strlen(c.text), value);
        EXPECT_EQ(result.end - c.text, static_cast<std::ptrdiff_t>(c.used)) << c.text;
        EXPECT_EQ(result.error, c.error) << c.text;
        // The comparison is exact, so rounding has to reach the nearest double. The smallest one
        // above zero is about 4.94e-324: 2.5e-324 is more than half of it and rounds up, but
        // 0.1e-323 is less than half and is reported as out of range.
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(ReadDecimalTest, NegativeZeroKeepsItsSign) {
    double value = kUntouched;
    const std::string text = "-0.0";
    ReadDecimal(text.data(), text.data() + text.size(), value);
    // Negative zero compares equal to zero, so the sign needs a check of its own.
    EXPECT_TRUE(value == 0 && std::signbit(value));
}

} // namespace
} // namespace dxv
