#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/error.h"
#include "platform/sound/sound.h"

namespace dxv {

namespace {

constexpr int kEnd = -1;
constexpr int kNumberCap = 100'000; // any value past every range; keeps long digit runs in int
constexpr int kLowestOctave = 0;
constexpr int kHighestOctave = 6;
constexpr int kLongestLength = 64;

[[noreturn]] void Invalid() {
    throw BasicError(err::kIllegalFunctionCall);
}

bool IsDigit(int c) {
    return c >= '0' && c <= '9';
}

// Reads a tune a character at a time. The blank is skipped wherever it stands, even between
// the digits of a number; letters come back in upper case.
class TuneReader {
public:
    explicit TuneReader(std::string_view text) : text_(text) {}

    int Peek() {
        while (pos_ < text_.size() && text_[pos_] == ' ') {
            ++pos_;
        }
        if (pos_ == text_.size()) {
            return kEnd;
        }
        const int c = static_cast<unsigned char>(text_[pos_]);
        return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
    }

    int Take() {
        const int c = Peek();
        if (c != kEnd) {
            ++pos_;
        }
        return c;
    }

    bool TakeIf(int wanted) {
        if (Peek() != wanted) {
            return false;
        }
        ++pos_;
        return true;
    }

    // A number in [low, high] if one follows; one out of that range is an error.
    std::optional<int> Number(int low, int high) {
        if (!IsDigit(Peek())) {
            return std::nullopt;
        }
        int value = 0;
        while (IsDigit(Peek())) {
            value = std::min(value * 10 + (Take() - '0'), kNumberCap);
        }
        if (value < low || value > high) {
            Invalid();
        }
        return value;
    }

    int RequiredNumber(int low, int high) {
        const std::optional<int> value = Number(low, high);
        if (!value) {
            Invalid();
        }
        return *value;
    }

    int Dots() {
        int count = 0;
        while (TakeIf('.')) {
            ++count;
        }
        return count;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// Semitones above C of the notes A to G.
constexpr int kSemitoneOf[] = {9, 11, 0, 2, 4, 5, 7};

// Equal temperament with A of octave 2 at 440 Hz; `semitone` counts from C of octave 0 and may
// step one past either end of the octave range through a sharp or a flat.
double Frequency(int semitone) {
    return 440.0 * std::exp2(static_cast<double>(semitone - 33) / 12.0);
}

// A 1/n note lasts 240 / (tempo * n) seconds; each dot adds half of what the previous part added.
Micros Duration(const TuneState& state, int n, int dots) {
    const double whole = 240.0 / (static_cast<double>(state.tempo) * n);
    return SecondsToMicros(whole * (2.0 - std::ldexp(1.0, -dots)));
}

NoteEvent MakeNote(const TuneState& state, int semitone, Micros length) {
    return {Frequency(semitone), length, length * state.gateEighths / 8};
}

NoteEvent MakeRest(Micros length) {
    return {0, length, length};
}

void ParseModeLetter(TuneReader& in, TuneState& state) {
    switch (in.Take()) {
    case 'N':
        state.gateEighths = 7;
        break;
    case 'L':
        state.gateEighths = 8;
        break;
    case 'S':
        state.gateEighths = 6;
        break;
    case 'F':
        state.background = false;
        break;
    case 'B':
        state.background = true;
        break;
    default:
        Invalid();
    }
}

} // namespace

std::vector<NoteEvent> ParseTune(std::string_view mml, TuneState& state) {
    // Work on a copy so that an invalid tune leaves the player's settings as they were.
    TuneState next = state;
    std::vector<NoteEvent> notes;
    TuneReader in(mml);
    while (in.Peek() != kEnd) {
        const int command = in.Take();
        switch (command) {
        case 'A':
        case 'B':
        case 'C':
        case 'D':
        case 'E':
        case 'F':
        case 'G': {
            int semitone = 12 * next.octave + kSemitoneOf[command - 'A'];
            if (in.TakeIf('#') || in.TakeIf('+')) {
                ++semitone;
            } else if (in.TakeIf('-')) {
                --semitone;
            }
            const int n = in.Number(0, kLongestLength).value_or(0);
            const int dots = in.Dots();
            notes.push_back(
                MakeNote(next, semitone, Duration(next, n == 0 ? next.length : n, dots)));
            break;
        }
        case 'P': {
            const int n = in.RequiredNumber(1, kLongestLength);
            notes.push_back(MakeRest(Duration(next, n, in.Dots())));
            break;
        }
        case 'N': {
            const int number = in.RequiredNumber(0, 84);
            const Micros length = Duration(next, next.length, 0);
            notes.push_back(number == 0 ? MakeRest(length) : MakeNote(next, number - 1, length));
            break;
        }
        case 'O':
            next.octave = in.RequiredNumber(kLowestOctave, kHighestOctave);
            break;
        case '<':
            next.octave = std::max(next.octave - 1, kLowestOctave);
            break;
        case '>':
            next.octave = std::min(next.octave + 1, kHighestOctave);
            break;
        case 'L':
            next.length = in.RequiredNumber(1, kLongestLength);
            break;
        case 'T':
            next.tempo = in.RequiredNumber(32, 255);
            break;
        case 'M':
            ParseModeLetter(in, next);
            break;
        default:
            Invalid();
        }
    }
    state = next;
    return notes;
}

} // namespace dxv
