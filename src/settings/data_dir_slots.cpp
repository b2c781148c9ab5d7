#include "settings/data_dir_slots.h"

#include <cstddef>
#include <vector>

#include "platform/sjis.h"

namespace dxv {

using namespace literals;

namespace {

constexpr std::size_t kValueColumn = 24;

// The characters of a text, each as its bytes.
std::vector<std::string> Characters(std::string_view text) {
    std::vector<std::string> characters;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = sjis::CharLength(text, pos);
        characters.emplace_back(text.substr(pos, length));
        pos += length;
    }
    return characters;
}

std::string Joined(const std::vector<std::string>& characters) {
    std::string text;
    for (const std::string& character : characters) {
        text += character;
    }
    return text;
}

bool EndsWith(const std::vector<std::string>& characters, std::string_view last) {
    return !characters.empty() && characters.back() == last;
}

// Whether the character before the final ";" is "\".
bool BackslashBeforeEnd(const std::vector<std::string>& characters) {
    return characters.size() >= 2 && characters[characters.size() - 2] == "\\";
}

std::string NormaliseHostFolder(std::vector<std::string> characters) {
    if (EndsWith(characters, ";")) {
        characters.pop_back();
    }
    if (!EndsWith(characters, "/") && !EndsWith(characters, "\\")) {
        characters.emplace_back("/");
    }
    characters.emplace_back(";");
    return Joined(characters);
}

std::string NormaliseDosDirectory(std::vector<std::string> characters) {
    if (!EndsWith(characters, ";")) {
        characters.emplace_back(";");
        if (!BackslashBeforeEnd(characters)) {
            characters.back() = "\\";
            characters.emplace_back(";");
            if (characters[1] != ":") {
                characters.insert(characters.begin() + 1, ":");
            }
        }
    } else if (!BackslashBeforeEnd(characters)) {
        characters.back() = "\\";
        characters.emplace_back(";");
    }
    return Joined(characters);
}

} // namespace

DataDirSlots LoadDataDirSlots(std::string_view line1, std::string_view line2) {
    DataDirSlots slots;
    std::size_t slot = 0;
    for (std::string_view line : {line1, line2}) {
        std::size_t start = kValueColumn - 1;
        while (slot < 10 && start < line.size()) {
            const std::size_t separator = line.find(';', start + 1);
            if (separator == std::string_view::npos) {
                // The reader closes a line that lacks its final ";" (a lone ";" left at the
                // end is no directory).
                if (line.back() != ';') {
                    slots[++slot] = std::string(line.substr(start)) + ";";
                }
                break;
            }
            slots[++slot] = std::string(line.substr(start, separator + 1 - start));
            start = separator + 1;
        }
    }
    return slots;
}

std::string JoinDataDirSlots(const DataDirSlots& slots, int first, int last) {
    std::string joined;
    for (int slot = first; slot <= last; ++slot) {
        joined += slots[static_cast<std::size_t>(slot)];
    }
    return joined;
}

std::string NormaliseDataDir(std::string_view entered) {
    if (entered.empty() || entered == "dummy") {
        return "";
    }
    std::vector<std::string> characters = Characters(entered);
    if (characters.front() == "/") {
        return NormaliseHostFolder(std::move(characters));
    }
    return NormaliseDosDirectory(std::move(characters));
}

std::string DataDirLine(int line, const DataDirSlots& slots) {
    if (line == 1) {
        return "ﾃﾞｰﾀ･ﾃﾞｨﾚｸﾄﾘ#1       = "_sj + JoinDataDirSlots(slots, 1, 5);
    }
    return "ﾃﾞｰﾀ･ﾃﾞｨﾚｸﾄﾘ#2       = "_sj + JoinDataDirSlots(slots, 6, 10);
}

} // namespace dxv
