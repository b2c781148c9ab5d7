#include "platform/speech/screen_reading.h"

#include <algorithm>

#include "platform/sjis.h"
#include "platform/text/text_dump.h"

namespace dxv {

namespace {

bool IsBlank(std::string_view character) {
    return character == " " || character == "\x81\x40"; // a blank of either width
}

// Whether a character carries something to say: a letter, a digit, kana or a kanji, but not a
// punctuation mark, a symbol or a piece of a frame.
bool IsSpeakable(std::string_view character) {
    const auto lead = static_cast<unsigned char>(character[0]);
    if (character.size() == 1) {
        return (lead >= '0' && lead <= '9') || (lead >= 'A' && lead <= 'Z') ||
               (lead >= 'a' && lead <= 'z') || (lead >= 0xA6 && lead <= 0xDD);
    }
    const auto trail = static_cast<unsigned char>(character[1]);
    if (lead == 0x81) {
        return trail >= 0x58 && trail <= 0x5A; // 々 〆 〇
    }
    if (lead == 0x84) {
        return trail < 0x9F; // Cyrillic letters, not the frame pieces after them
    }
    return lead != 0x85 && lead != 0x86;
}

// The words of a text joined by one blank; `all` keeps the words that hold nothing to say.
std::string Words(std::string_view line, bool all) {
    std::string spoken;
    std::string word;
    bool speakable = false;
    const auto endWord = [&] {
        if (speakable || (all && !word.empty())) {
            spoken += (spoken.empty() ? "" : " ") + word;
        }
        word.clear();
        speakable = false;
    };
    for (std::size_t pos = 0; pos < line.size();) {
        const std::size_t length = sjis::CharLength(line, pos);
        const std::string_view character = line.substr(pos, length);
        pos += length;
        if (IsBlank(character)) {
            endWord();
            continue;
        }
        word += character;
        speakable = speakable || IsSpeakable(character);
    }
    endWord();
    return spoken;
}

} // namespace

std::string TidyBlanks(std::string_view text) {
    return Words(text, true);
}

std::string SpokenRow(const TextPlane& text, int row) {
    return Words(RowBytes(text, row), false);
}

std::vector<std::string> ScreenReading::Changes(const TextPlane& text) {
    std::vector<std::string> changes;
    for (int row = 1; row <= TextPlane::kRows; ++row) {
        std::string spoken = SpokenRow(text, row);
        std::string& said = said_[static_cast<std::size_t>(row)];
        if (spoken == said) {
            continue;
        }
        said = std::move(spoken);
        if (!said.empty()) {
            changes.push_back(said);
        }
    }
    return changes;
}

void ScreenReading::Heard(const TextPlane& text, int first, int last) {
    for (int row = std::max(first, 1); row <= std::min(last, TextPlane::kRows); ++row) {
        said_[static_cast<std::size_t>(row)] = SpokenRow(text, row);
    }
}

} // namespace dxv
