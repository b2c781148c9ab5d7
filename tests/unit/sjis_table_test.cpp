// The CP932 conversion through the generated tables, checked against the C library's iconv
// "CP932" that they were made from: every single byte and pair, every code point, and random
// strings of both.
#include <gtest/gtest.h>

#include <iconv.h>

#include <cerrno>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>

#include "platform/sjis.h"

namespace dxv {
namespace {

// What a conversion through iconv gives, with the same rules for bad input as the program's:
// UTF-8 to CP932 fails on the first bad sequence (nullopt); CP932 to UTF-8 replaces a bad unit
// (a pair when a lead byte starts it, else one byte) with U+FFFD.
class Reference {
public:
    Reference(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Reference() { iconv_close(cd_); }
    Reference(const Reference&) = delete;
    Reference& operator=(const Reference&) = delete;

    bool Opened() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    std::optional<std::string> Convert(std::string_view in, bool strict) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string out;
        char buffer[256];
        char* inPtr = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        while (inLeft > 0) {
            char* outPtr = buffer;
            std::size_t outLeft = sizeof(buffer);
            const std::size_t rc = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
            if (rc != static_cast<std::size_t>(-1) || errno == E2BIG) {
                continue;
            }
            if (strict) {
                return std::nullopt;
            }
            const std::size_t skip =
                inLeft >= 2 && sjis::IsLeadByte(static_cast<unsigned char>(*inPtr)) ? 2 : 1;
            inPtr += skip;
            inLeft -= skip;
            out.append("\xEF\xBF\xBD");
        }
        return out;
    }

private:
    iconv_t cd_;
};

std::optional<std::string> FromUtf8OrNothing(const std::string& utf8) {
    try {
        return sjis::FromUtf8(utf8);
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
}

std::string Utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

class Cp932TableTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(toUtf8.Opened() && fromUtf8.Opened()) << "iconv has no CP932 here";
    }

    void ExpectSameDecoding(const std::string& cp932) {
        ASSERT_EQ(sjis::ToUtf8(cp932), toUtf8.Convert(cp932, false).value())
            << "bytes " << ::testing::PrintToString(cp932);
    }
    void ExpectSameEncoding(const std::string& utf8) {
        ASSERT_EQ(FromUtf8OrNothing(utf8), fromUtf8.Convert(utf8, true))
            << "text " << ::testing::PrintToString(utf8);
    }

    Reference toUtf8{"UTF-8", "CP932"};
    Reference fromUtf8{"CP932", "UTF-8"};
};

TEST_F(Cp932TableTest, EveryByteAndPairDecodesAsIconvDoes) {
    for (unsigned first = 0; first < 256; ++first) {
        ExpectSameDecoding(std::string(1, static_cast<char>(first)));
        for (unsigned second = 0; second < 256; ++second) {
            ExpectSameDecoding({static_cast<char>(first), static_cast<char>(second)});
        }
    }
}

TEST_F(Cp932TableTest, EveryCodePointEncodesAsIconvDoes) {
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c < 0xD800 || c > 0xDFFF) {
            ExpectSameEncoding(Utf8(c));
        }
    }
    // iconv writes the tag characters as nothing, and the table keeps that.
    EXPECT_EQ(sjis::FromUtf8("A" + Utf8(0xE0041) + "B"), "AB");
}

TEST_F(Cp932TableTest, RandomStringsConvertAsIconvDoes) {
    std::mt19937 random(932);
    std::uniform_int_distribution<int> length(1, 12);
    std::uniform_int_distribution<int> byte(0, 255);
    // Code points mostly where CP932 has characters, some anywhere.
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<char32_t> bmp(0, 0xFFFF);
    std::uniform_int_distribution<char32_t> any(0, 0x10FFFF);
    for (int round = 0; round < 200'000; ++round) {
        std::string bytes;
        std::string text;
        for (int i = length(random); i > 0; --i) {
            bytes += static_cast<char>(byte(random));
            const int k = kind(random);
            if (k == 0) {
                text += static_cast<char>(byte(random)); // often no UTF-8 at all
                continue;
            }
            char32_t c = k < 4 ? bmp(random) : k < 9 ? bmp(random) % 0x80 + 0x3000 : any(random);
            if (c >= 0xD800 && c <= 0xDFFF) {
                c = 0xFF21;
            }
            text += Utf8(c);
        }
        ExpectSameDecoding(bytes);
        ExpectSameEncoding(bytes);
        ExpectSameEncoding(text);
        // A well-formed text comes back as it was.
        if (const std::optional<std::string> cp932 = FromUtf8OrNothing(text)) {
            ExpectSameDecoding(*cp932);
        }
    }
}

} // namespace
} // namespace dxv
