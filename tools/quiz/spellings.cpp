/*
 * Derives further spellings of quiz answers by switching between kana scripts and character
 * widths. Each Shift-JIS answer is decoded through UTF-8 to code points, so that one element is
 * one character and a script change is a fixed offset; the variants then go back the same way to
 * be compared as bytes. Half-width katakana needs a table, and a voiced sound takes two characters
 * there. The conversion to full width tests its guesses with the conversion to half width, so the
 * two must stay in step.
 */
#include "quiz/spellings.h"

#include <algorithm>
#include <stdexcept>

#include "platform/sjis.h"

namespace dxv::quiz {

namespace {

using Text = std::u32string;

// Full-width forms of the half-width katakana U+FF61 … U+FF9F, in their order.
constexpr std::u32string_view kFullForHalf =
    U"。「」、・ヲァィゥェォャュョッー"
    U"アイウエオカキクケコサシスセソタチツテト"
    U"ナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜";
// An index into kFullForHalf plus this gives the half-width code: カ is at 21, so 0xFF61 + 21 =
// 0xFF76. Inserting or reordering an entry shifts the ones after it.
constexpr char32_t kHalfFirst = 0xFF61;
constexpr char32_t kHalfVoiced = 0xFF9E;     // ﾞ
constexpr char32_t kHalfSemiVoiced = 0xFF9F; // ﾟ

Text Decode(const std::string& utf8) {
    Text out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        // The shift leaves the payload bits of the lead byte. For あ (E3 81 82) length is 3 and the
        // mask 0x0F, giving 3, then 0xC1, then 0x3042.
        char32_t code = length == 1 ? b : b & (0x7F >> length);
        for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k) {
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        out.push_back(code);
        i += length;
    }
    return out;
}

std::string Encode(const Text& text) {
    std::string out;
    for (const char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

bool IsHiragana(char32_t c) {
    return c >= 0x3041 && c <= 0x3096;
}
bool IsKatakana(char32_t c) {
    return c >= 0x30A1 && c <= 0x30F6;
}
bool IsHalfKatakana(char32_t c) {
    return c >= kHalfFirst && c <= kHalfSemiVoiced;
}
bool IsAsciiAlnum(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}
bool IsWideAlnum(char32_t c) {
    return c >= 0xFEE0 && IsAsciiAlnum(c - 0xFEE0);
}

// Replaces one character by one, so the length is kept; characters failing the test pass through.
template <typename Test, typename Change> Text Map(const Text& text, Test test, Change change) {
    Text out;
    for (const char32_t c : text) {
        out.push_back(test(c) ? change(c) : c);
    }
    return out;
}

// A full-width katakana as half-width: one character, or a base and its sound mark.
Text HalfWidthOf(char32_t c) {
    // The lookup has to come first: ツ follows ッ, which passes isBase, so the voiced test below
    // would otherwise turn ツ into ッ and a mark.
    const std::size_t at = kFullForHalf.find(c);
    if (at != std::u32string_view::npos) {
        return Text(1, static_cast<char32_t>(kHalfFirst + at));
    }
    if (c == U'ヴ') {
        return HalfWidthOf(U'ウ') + kHalfVoiced;
    }
    // Voiced forms follow their base: カ ガ … ト ド, and ハ バ パ … ホ ボ ポ.
    const auto halfOf = [](char32_t base, char32_t mark) {
        return Text{static_cast<char32_t>(kHalfFirst + kFullForHalf.find(base)), mark};
    };
    const auto isBase = [](char32_t b) {
        return kFullForHalf.find(b) != std::u32string_view::npos &&
               ((b >= U'カ' && b <= U'ト') || (b >= U'ハ' && b <= U'ホ'));
    };
    if (IsKatakana(c) && isBase(c - 1)) {
        return halfOf(c - 1, kHalfVoiced);
    }
    // パ gets here because the character before it, バ, is not in the table; two back is ハ, so it
    // becomes ﾊﾟ.
    if (c >= U'ハ' && c <= U'ポ' && isBase(c - 2)) {
        return halfOf(c - 2, kHalfSemiVoiced);
    }
    return Text(1, c);
}

Text ToHalfKatakana(const Text& text) {
    Text out;
    for (const char32_t c : text) {
        out += HalfWidthOf(c);
    }
    return out;
}

Text ToFullKatakana(const Text& text) {
    Text out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (!IsHalfKatakana(c) || c == kHalfVoiced || c == kHalfSemiVoiced) {
            out.push_back(c);
            continue;
        }
        char32_t full = kFullForHalf[c - kHalfFirst];
        if (i + 1 < text.size() && (text[i + 1] == kHalfVoiced || text[i + 1] == kHalfSemiVoiced)) {
            // A voiced form is one past its base and a semi-voiced one two past. That guess is
            // kept only if it converts back to this very pair: ｶﾞ gives ガ, but ｱﾞ guesses ィ,
            // fails, and its mark stays a separate half-width character.
            const Text voiced =
                ToHalfKatakana(Text(1, full + (text[i + 1] == kHalfVoiced ? 1 : 2)));
            const Text vu = ToHalfKatakana(Text(1, U'ヴ'));
            const Text pair{c, text[i + 1]};
            if (pair == vu) {
                full = U'ヴ';
                ++i;
            } else if (voiced == pair) {
                full += text[i + 1] == kHalfVoiced ? 1 : 2;
                ++i;
            }
        }
        out.push_back(full);
    }
    return out;
}

bool Has(const Text& text, bool (*test)(char32_t)) {
    return std::any_of(text.begin(), text.end(), test);
}

// The likely variants of one answer, likeliest first.
std::vector<Text> VariantsOf(const Text& answer) {
    std::vector<Text> variants;
    // The two blocks run parallel from 0x3041 and 0x30A1: あ 0x3042 + 0x60 = ア 0x30A2. ー lies
    // outside both tests, so コーヒー becomes こーひー.
    const auto toKatakana = [](char32_t c) { return c + 0x60; };
    const auto toHiragana = [](char32_t c) { return c - 0x60; };
    // Holds the answer with its hiragana turned into katakana, so that あ also reaches the
    // half-width step at the end and yields ｱ.
    Text katakana = answer;
    if (Has(answer, IsHiragana)) {
        katakana = Map(answer, IsHiragana, toKatakana);
        variants.push_back(katakana);
    }
    if (Has(answer, IsKatakana)) {
        variants.push_back(Map(answer, IsKatakana, toHiragana));
    }
    if (Has(answer, IsHalfKatakana)) {
        const Text full = ToFullKatakana(answer);
        variants.push_back(full);
        variants.push_back(Map(full, IsKatakana, toHiragana));
    }
    if (Has(answer, IsAsciiAlnum)) {
        variants.push_back(Map(answer, IsAsciiAlnum, [](char32_t c) { return c + 0xFEE0; }));
    }
    if (Has(answer, IsWideAlnum)) {
        variants.push_back(Map(answer, IsWideAlnum, [](char32_t c) { return c - 0xFEE0; }));
    }
    if (Has(katakana, IsKatakana)) {
        variants.push_back(ToHalfKatakana(katakana));
    }
    return variants;
}

} // namespace

std::vector<std::string> MissingSpellings(const std::vector<std::string>& answers) {
    std::vector<std::string> missing;
    for (const std::string& answer : answers) {
        for (const Text& variant : VariantsOf(Decode(sjis::ToUtf8(answer)))) {
            std::string spelling;
            try {
                spelling = sjis::FromUtf8(Encode(variant));
            } catch (const std::invalid_argument&) {
                continue; // no Shift-JIS form (ゔ): nobody can type it either
            }
            const auto known = [&](const std::string& s) { return s == spelling; };
            // Both lists are checked: for あ and ア, each finds the other already accepted, and both
            // yield ｱ, which is added once.
            if (std::none_of(answers.begin(), answers.end(), known) &&
                std::none_of(missing.begin(), missing.end(), known)) {
                missing.push_back(spelling);
            }
        }
    }
    return missing;
}

} // namespace dxv::quiz
