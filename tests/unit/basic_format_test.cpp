#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/sjis.h"
#include "platform/text/basic_format.h"

namespace dxv {
namespace {

using namespace dxv::literals;

struct NumberCase {
    double value;
    const char* printed; // NumberText
    const char* str;     // Str
};

const NumberCase kNumberCases[] = {
    {5, " 5 ", " 5"},
    {-3, "-3 ", "-3"},
    {0, " 0 ", " 0"},
    {-0.0, " 0 ", " 0"},
    {4500, " 4500 ", " 4500"},
    // Eight whole digits and more take the exponent form, seven significant digits.
    {12345678, " 1.234568E+07 ", " 1.234568E+07"},
    {10000000, " 1E+07 ", " 1E+07"},
    {9999999, " 9999999 ", " 9999999"},
    {9999999.5, " 1E+07 ", " 1E+07"},
    {0.5, " .5 ", " .5"},
    {-0.5, "-.5 ", "-.5"},
    {1.0 / 3, " .3333333 ", " .3333333"},
    {-2.0 / 3, "-.6666667 ", "-.6666667"},
    {3.25, " 3.25 ", " 3.25"},
    {0.1, " .1 ", " .1"},
    {123.456, " 123.456 ", " 123.456"},
    {1234567.4, " 1234567 ", " 1234567"},
    // The seventh digit is rounded half away from zero.
    {1234566.5, " 1234567 ", " 1234567"},
    {123456.25, " 123456.3 ", " 123456.3"},
    {-123456.25, "-123456.3 ", "-123456.3"},
    {1.0000005, " 1.000001 ", " 1.000001"},
    // A fraction is fixed while it needs at most seven places after the point.
    {0.05, " .05 ", " .05"},
    {0.001, " .001 ", " .001"},
    {0.0099, " .0099 ", " .0099"},
    {0.000001, " .000001 ", " .000001"},
    {0.00125, " .00125 ", " .00125"},
    {0.01234567, " 1.234567E-02 ", " 1.234567E-02"},
    {0.0000001, " .0000001 ", " .0000001"},
    {0.00000001, " 1E-08 ", " 1E-08"},
    {12345678.5, " 1.234568E+07 ", " 1.234568E+07"},
};

TEST(BasicFormatNumber, PrintsAndStrsAsTheOldRuntime) {
    for (const NumberCase& c : kNumberCases) {
        EXPECT_EQ(NumberText(c.value), c.printed) << c.value;
        EXPECT_EQ(Str(c.value), c.str) << c.value;
    }
}

struct ValCase {
    const char* text;
    double value;
};

const ValCase kValCases[] = {
    {"050", 50},
    {"5x", 5},
    {"abc", 0},
    {"", 0},
    {" 1 2 ", 12},
    {"\t3\n4", 34},
    {"-.5", -0.5},
    {"+7", 7},
    {"- 8", -8},
    {"1E3", 1000},
    {"1e+3", 1000},
    {"25E-1", 2.5},
    {"1D2", 100},
    {"1E", 1},
    {"1E+", 1},
    {"3.5.2", 3.5},
    {"12-3", 12},
    {".", 0},
    {"-", 0},
    {"&HFF", 255},
    {"&hff", 255},
    {"&HFFFF", -1},
    {"&H8000", -32768},
    {"&H7FFF", 32767},
    {"&H1G", 1},
    {"&H", 0},
    {"&O17", 15},
    {"&O8", 0},
    {"1E400", 1.7976931348623157e308},
    {"1E-400", 0},
};

TEST(BasicFormatVal, ReadsTheNumberAtTheStart) {
    for (const ValCase& c : kValCases) {
        EXPECT_EQ(Val(c.text), c.value) << '"' << c.text << '"';
    }
}

// The ranking line's name field: 19 columns.
constexpr const char* kNameField = " &                 & ";

struct UsingCase {
    std::string templ;
    std::vector<UsingValue> values;
    std::string expected;
};

std::vector<UsingCase> UsingCases() {
    return {
        {"######", {0}, "     0"},
        {"######", {4500}, "  4500"},
        {"######", {1234567}, "%1234567"},
        {"###", {1234}, "%1234"},
        {"###", {-12}, "-12"},
        {"##", {-12}, "%-12"},
        {"###", {2.5}, "  3"},
        {"###", {-0.4}, "  0"},
        // Too wide: fixed form, seven significant digits, never the exponent form.
        {"###", {123456789012.0}, "%123456800000"},
        {"###", {12345678}, "%12345680"},
        {"###", {1e20}, "%100000000000000000000"},
        {"##", {-1234567.5}, "%-1234568"},
        {kNameField, {"ABC"}, " ABC                 "},
        {kNameField, {"ABCDEFGHIJKLMNOPQRS"}, " ABCDEFGHIJKLMNOPQRS "},
        {kNameField, {"ABCDEFGHIJKLMNOPQRSTUVW"}, " ABCDEFGHIJKLMNOPQRS "},
        // Nine double-byte characters fill 18 columns; the tenth would need columns 19 and 20.
        {kNameField, {"あいうえおかきくけこ"_sj}, " " + "あいうえおかきくけ"_sj + "  "},
        {kNameField, {"Aあいうえおかきくけこ"_sj}, " " + "Aあいうえおかきくけ"_sj + " "},
        {"&&", {"xyz"}, "xy"},
        {"&  &|", {""}, "    |"},
        {"第#位"_sj, {3}, "第3位"_sj},
        {"第##位 &  &点"_sj, {10, "ABCDEF"}, "第10位 ABCD点"_sj},
        // Literal text after the last value is printed; the next field without a value stops.
        {"#-#-#", {1, 2}, "1-2-"},
        {"<##>", {}, "<"},
        // Values left over start the template again.
        {"##,", {1, 2, 3}, " 1, 2, 3,"},
        {"[&&]", {"ab", "cd"}, "[ab][cd]"},
        // A lone "&" and other marks are literal.
        {"& #!", {7}, "& 7!"},
        {"plain", {}, "plain"},
    };
}

TEST(BasicFormatUsing, FillsNumberAndStringFields) {
    for (const UsingCase& c : UsingCases()) {
        EXPECT_EQ(FormatUsing(c.templ, c.values), c.expected)
            << sjis::ToUtf8(c.templ) << " -> " << sjis::ToUtf8(c.expected);
    }
}

TEST(BasicFormatUsing, RejectsValuesWithoutAFieldAndMismatchedTypes) {
    auto codeOf = [](std::string_view templ, const std::vector<UsingValue>& values) {
        try {
            FormatUsing(templ, values);
        } catch (const BasicError& error) {
            return error.code();
        }
        return 0;
    };
    EXPECT_EQ(codeOf("plain", {1}), err::kIllegalFunctionCall);
    EXPECT_EQ(codeOf("###", {"text"}), 13);
    EXPECT_EQ(codeOf("&  &", {5}), 13);
}

} // namespace
} // namespace dxv
