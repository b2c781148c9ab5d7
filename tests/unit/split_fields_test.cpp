#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/split_fields.h"

namespace dxv {
namespace {

struct SplitCase {
    const char* text;
    char separator;
    int startColumn;
    std::vector<std::string> fields; // 1 … count
};

const SplitCase kSplitCases[] = {
    {"a;bc;", ';', 1, {"a", "bc"}},
    {"#K=1;A=0", ';', 2, {"K=1", "A=0"}},
    {"A:\\X\\;;", ';', 1, {"A:\\X\\", ""}},
    // An empty field takes the next separator and field into itself.
    {"a;;b;c", ';', 1, {"a", ";b", "c"}},
    // Blanks stay; a missing last field is empty.
    {"  (NULL)   ,120,", ',', 1, {"  (NULL)   ", "120"}},
    {"name", ',', 1, {"name"}},
    // A start past the end gives one empty field, an empty text too.
    {"abc", ';', 9, {""}},
    {"", ';', 1, {""}},
    // Never more than ten fields: the eleventh and later are ignored.
    {"1;2;3;4;5;6;7;8;9;10;11;12", ';', 1, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
};

TEST(SplitFields, CutsAsTheFileReadersExpect) {
    for (const SplitCase& c : kSplitCases) {
        SplitResult fields;
        fields[3] = "stale";
        const int count = SplitFields(c.text, c.separator, c.startColumn, fields);
        ASSERT_EQ(count, static_cast<int>(c.fields.size())) << c.text;
        for (std::size_t f = 1; f <= 10; ++f) {
            const std::string expected = f <= c.fields.size() ? c.fields[f - 1] : "";
            EXPECT_EQ(fields[f], expected) << c.text << " field " << f;
        }
    }
}

} // namespace
} // namespace dxv
