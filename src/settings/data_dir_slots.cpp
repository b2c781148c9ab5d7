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
    // The ";" is off by now, so the test sees the folder's own last character: `/quiz` and
    // `/quiz/;` both end as `/quiz/;`.
    if (!EndsWith(characters, "/") && !EndsWith(characters, "\\")) {
        characters.emplace_back("/");
    }
    characters.emplace_back(";");
    return Joined(characters);
}

std::string NormaliseDosDirectory(std::vector<std::string> characters) {
    if (!EndsWith(characters, ";")) {
        // The ";" is added first so that BackslashBeforeEnd can look at the character in front of
        // it. `A\DATA` becomes `A\DATA;`, then `A\DATA\;`, then `A:\DATA\;`.
        characters.emplace_back(";");
        if (!BackslashBeforeEnd(characters)) {
            characters.back() = "\\";
            characters.emplace_back(";");
            // At least three characters are here by now, so index 1 exists even for a single typed
            // letter: `A` becomes `A:\;`.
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

constexpr std::size_t kSlotCount = 10;
constexpr int kAttemptsPerLine = 5;

// One directory of a settings line: from its first byte up to and including the next ";"
// after it; a last one without its ";" gets one, as the reader takes it; "" when nothing (or
// only a lone ";") is left. `last` when the line ends with it.
struct DirItem {
    std::string text;
    std::size_t next = 0;
    bool last = true;
};

DirItem TakeDirItem(std::string_view line, std::size_t start) {
    if (start >= line.size()) {
        return {};
    }
    const std::size_t separator = line.find(';', start + 1);
    if (separator == std::string_view::npos) {
        return {line.back() != ';' ? std::string(line.substr(start)) + ";" : "", 0, true};
    }
    return {std::string(line.substr(start, separator + 1 - start)), separator + 1,
            separator + 1 >= line.size()};
}

// The slots as the editor's loading has always placed them: five attempts a line from byte 24,
// each taking the next slot, counting on across both lines; an attempt that finds nothing
// leaves its slot empty and ends the line (so an empty line 1 leaves slot 1 empty).
DataDirSlots PlaceByAttempts(std::string_view line1, std::string_view line2) {
    DataDirSlots slots;
    std::size_t slot = 0;
    for (std::string_view line : {line1, line2}) {
        std::size_t start = kValueColumn - 1;
        for (int attempt = 0; attempt < kAttemptsPerLine; ++attempt) {
            const DirItem item = TakeDirItem(line, start);
            slots[++slot] = item.text;
            if (item.last) {
                break;
            }
            start = item.next;
        }
    }
    return slots;
}

// Every directory the game reads (a line may hold more than five), each in the next slot.
DataDirSlots NumberOn(std::string_view line1, std::string_view line2) {
    DataDirSlots slots;
    std::size_t slot = 0;
    for (std::string_view line : {line1, line2}) {
        std::size_t start = kValueColumn - 1;
        while (slot < kSlotCount) {
            const DirItem item = TakeDirItem(line, start);
            if (!item.text.empty()) {
                slots[++slot] = item.text;
            }
            if (item.last) {
                break;
            }
            start = item.next;
        }
    }
    return slots;
}

// The directories of the slots in order, the empty slots left out.
std::vector<std::string> Filled(const DataDirSlots& slots) {
    std::vector<std::string> filled;
    for (const std::string& slot : slots) {
        if (!slot.empty()) {
            filled.push_back(slot);
        }
    }
    return filled;
}

} // namespace

DataDirSlots LoadDataDirSlots(std::string_view line1, std::string_view line2) {
    const DataDirSlots placed = PlaceByAttempts(line1, line2);
    const DataDirSlots numbered = NumberOn(line1, line2);
    return Filled(placed) == Filled(numbered) ? placed : numbered;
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
