#include "platform/frontend/tty/key_decoder.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <stdexcept>

#include "platform/input/keyboard.h"
#include "platform/sjis.h"

namespace dxv {

namespace {

constexpr char kEsc = '\x1b';
// A sequence longer than this is not one the decoder knows: it is dropped.
constexpr std::size_t kLongestSequence = 32;

TerminalInput KeyInput(std::string code) {
    return TerminalInput{TerminalInput::Kind::Key, std::move(code), {}};
}

TerminalInput HelpInput() {
    return TerminalInput{TerminalInput::Kind::Help, {}, {}};
}

// What one step of decoding found at the front of the bytes.
struct Step {
    enum class Result { Done, Incomplete };
    Result result = Result::Done;
    std::size_t length = 0;
    std::optional<TerminalInput> input; // none: the bytes are dropped
    bool overlong = false; // a sequence too long to be a key: the rest of it is dropped too
};

Step Done(std::size_t length, std::optional<TerminalInput> input = std::nullopt) {
    return Step{Step::Result::Done, length, std::move(input)};
}

Step Incomplete() {
    return Step{Step::Result::Incomplete, 0, std::nullopt};
}

// The key a letter names at the end of ESC [ or ESC O.
std::optional<TerminalInput> LetterKey(char letter, bool ss3) {
    switch (letter) {
    case 'A':
        return KeyInput(keys::kUp);
    case 'B':
        return KeyInput(keys::kDown);
    case 'C':
        return KeyInput(keys::kRight);
    case 'D':
        return KeyInput(keys::kLeft);
    case 'H':
        return KeyInput(keys::kHome);
    case 'F':
        return KeyInput(keys::kEnd);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
        return KeyInput(keys::Function(letter - 'P' + 1));
    case 'Z':
        return KeyInput(keys::kTab);
    case 'M':
        if (ss3) {
            return KeyInput(keys::kReturn);
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// The key of ESC [ n ~.
std::optional<TerminalInput> TildeKey(int number) {
    switch (number) {
    case 1:
    case 7:
        return KeyInput(keys::kHome);
    case 2:
        return KeyInput(keys::kInsert);
    case 3:
        return KeyInput(keys::kDelete);
    case 4:
    case 8:
        return KeyInput(keys::kEnd);
    case 5:
        return KeyInput(keys::kPageUp);
    case 6:
        return KeyInput(keys::kPageDown);
    case 23:
    case 28:
        return HelpInput();
    default:
        break;
    }
    if (number >= 11 && number <= 15) {
        return KeyInput(keys::Function(number - 10));
    }
    if (number >= 17 && number <= 21) {
        return KeyInput(keys::Function(number - 11));
    }
    return std::nullopt;
}

// The numbers of a parameter string "n;n;n" (a missing one is 0).
std::vector<int> Numbers(std::string_view params) {
    std::vector<int> numbers;
    for (;;) {
        const std::size_t end = params.find(';');
        const std::string_view part = params.substr(0, end);
        int value = 0;
        std::from_chars(part.data(), part.data() + part.size(), value);
        numbers.push_back(value);
        if (end == std::string_view::npos) {
            return numbers;
        }
        params.remove_prefix(end + 1);
    }
}

// A mouse report from xterm's button code and a 1-based cell; none for the wheel and the
// extra buttons, which the old mouse does not have.
std::optional<TerminalInput> MouseInput(int code, int column, int row, bool released) {
    if ((code & (64 | 128)) != 0) {
        return std::nullopt;
    }
    TerminalMouse mouse;
    mouse.column = column;
    mouse.row = row;
    constexpr TerminalMouse::Button kButtons[] = {
        TerminalMouse::Button::Left, TerminalMouse::Button::Middle, TerminalMouse::Button::Right,
        TerminalMouse::Button::None};
    mouse.button = kButtons[code & 3];
    mouse.motion = (code & 32) != 0;
    mouse.release = released || (!mouse.motion && mouse.button == TerminalMouse::Button::None);
    mouse.press = !mouse.release && !mouse.motion;
    return TerminalInput{TerminalInput::Kind::Mouse, {}, mouse};
}

// ESC [ ... : the bytes from the "[" on.
Step DecodeCsi(std::string_view bytes) {
    if (bytes.size() < 3) {
        return Incomplete();
    }
    if (bytes[2] == '[') { // the Linux console's F1-F5: ESC [ [ A-E
        if (bytes.size() < 4) {
            return Incomplete();
        }
        const char letter = bytes[3];
        if (letter >= 'A' && letter <= 'E') {
            return Done(4, KeyInput(keys::Function(letter - 'A' + 1)));
        }
        return Done(4);
    }
    if (bytes[2] == 'M') { // the older mouse report: three bytes, each its value + 32
        if (bytes.size() < 6) {
            return Incomplete();
        }
        const auto value = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]) - 32; };
        const int code = value(3);
        return Done(6, MouseInput(code, value(4), value(5), (code & 3) == 3));
    }
    // The scan stops at the longest known length, so what is dropped of an overlong sequence
    // does not depend on how much of it has arrived.
    const std::size_t end = std::min(bytes.size(), kLongestSequence);
    std::size_t i = 2;
    while (i < end && bytes[i] >= 0x30 && bytes[i] <= 0x3F) {
        ++i;
    }
    const std::string_view params = bytes.substr(2, i - 2);
    while (i < end && bytes[i] >= 0x20 && bytes[i] <= 0x2F) {
        ++i;
    }
    if (i == kLongestSequence) {
        Step step = Done(i);
        step.overlong = true;
        return step;
    }
    if (i == bytes.size()) {
        return Incomplete();
    }
    const char last = bytes[i];
    if (last < 0x40 || last > 0x7E) {
        return Done(i); // not a sequence: drop what came before the stray byte
    }
    const std::size_t length = i + 1;
    if (!params.empty() && params[0] == '<') {
        const std::vector<int> n = Numbers(params.substr(1));
        if ((last == 'M' || last == 'm') && n.size() == 3) {
            return Done(length, MouseInput(n[0], n[1], n[2], last == 'm'));
        }
        return Done(length);
    }
    if (last == '~') {
        return Done(length, TildeKey(Numbers(params).front()));
    }
    return Done(length, LetterKey(last, false));
}

Step DecodeEscape(std::string_view bytes) {
    if (bytes.size() < 2) {
        return Incomplete();
    }
    if (bytes[1] == '[') {
        return DecodeCsi(bytes);
    }
    if (bytes[1] == 'O') {
        if (bytes.size() < 3) {
            return Incomplete();
        }
        return Done(3, LetterKey(bytes[2], true));
    }
    // ESC before anything else (ESC ESC, or Alt with a key): the ESC key on its own.
    return Done(1, KeyInput(keys::kEscape));
}

Step DecodeUtf8(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    std::size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    } else {
        return Done(1);
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i == bytes.size()) {
            return Incomplete();
        }
        if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80) {
            return Done(i);
        }
    }
    try {
        return Done(length, KeyInput(sjis::FromUtf8(bytes.substr(0, length))));
    } catch (const std::invalid_argument&) {
        return Done(length);
    }
}

Step DecodeOne(std::string_view bytes) {
    const auto byte = static_cast<unsigned char>(bytes[0]);
    switch (byte) {
    case 0x03:
        return Done(1, TerminalInput{TerminalInput::Kind::Interrupt, {}, {}});
    case '\r':
    case '\n':
        return Done(1, KeyInput(keys::kReturn));
    case '\t':
        return Done(1, KeyInput(keys::kTab));
    case 0x08:
    case 0x7F:
        return Done(1, KeyInput(keys::kBackspace));
    case kEsc:
        return DecodeEscape(bytes);
    default:
        break;
    }
    if (byte < 0x20) {
        return Done(1);
    }
    if (byte < 0x80) {
        return Done(1, KeyInput(std::string(1, static_cast<char>(byte))));
    }
    return DecodeUtf8(bytes);
}

} // namespace

void KeyDecoder::Decode(std::vector<TerminalInput>& out, bool flushing) {
    std::size_t pos = 0;
    while (pos < pending_.size()) {
        if (droppingOverlong_) {
            const auto byte = static_cast<unsigned char>(pending_[pos]);
            if (byte >= 0x20 && byte <= 0x3F) {
                ++pos;
                continue;
            }
            droppingOverlong_ = false;
        }
        const std::string_view rest = std::string_view(pending_).substr(pos);
        Step step = DecodeOne(rest);
        if (step.result == Step::Result::Incomplete) {
            if (!flushing) {
                break;
            }
            // Given up: a lone ESC is the key; the start of a UTF-8 character is dropped.
            step = rest[0] == kEsc ? Done(1, KeyInput(keys::kEscape)) : Done(1);
        }
        if (step.input) {
            out.push_back(std::move(*step.input));
        }
        droppingOverlong_ = step.overlong;
        pos += step.length;
    }
    pending_.erase(0, pos);
}

std::vector<TerminalInput> KeyDecoder::Feed(std::string_view bytes) {
    pending_.append(bytes);
    std::vector<TerminalInput> out;
    Decode(out, false);
    return out;
}

std::vector<TerminalInput> KeyDecoder::Flush() {
    std::vector<TerminalInput> out;
    Decode(out, true);
    droppingOverlong_ = false;
    return out;
}

} // namespace dxv
