/*
 * Carries music requests as text and plays the piece they hold. A request's bytes are decoded, its
 * lines parsed into notes and the finished piece published through a shared pointer; the mixer
 * then asks that piece for the notes in a time window and adds their sound to the output. A
 * published piece is not changed again, so a holder of the old one can go on using it after a new
 * one is taken.
 */
#include "platform/sound/music.h"

#include <vector>

#include "platform/error.h"

namespace dxv {

namespace music {

namespace {

constexpr std::string_view KindWord(Request::Kind kind) {
    switch (kind) {
    case Request::Kind::Loop:
        return "loop";
    case Request::Kind::Once:
        return "once";
    case Request::Kind::Stop:
        break;
    }
    return "stop";
}

// The views point into `bytes` and live no longer than it. Empty lines inside the text are kept,
// but a final LF adds none: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string_view> Lines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    while (!bytes.empty()) {
        const std::size_t end = std::min(bytes.find('\n'), bytes.size());
        std::string_view line = bytes.substr(0, end);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        bytes.remove_prefix(std::min(end + 1, bytes.size()));
    }
    return lines;
}

} // namespace

std::string Encode(const Request& request) {
    std::string out = std::string(kMagic) + "\n" + std::string(KindWord(request.kind)) + "\n";
    if (request.kind != Request::Kind::Stop) {
        for (const std::string& line : request.lines) {
            out += line + "\n";
        }
    }
    return out;
}

std::optional<Request> Decode(std::string_view bytes) {
    if (bytes.size() > kLargestRequest) {
        return std::nullopt;
    }
    const std::vector<std::string_view> lines = Lines(bytes);
    if (lines.size() < 2 || lines[0] != kMagic) {
        return std::nullopt;
    }
    Request request;
    if (lines[1] == "loop") {
        request.kind = Request::Kind::Loop;
    } else if (lines[1] == "once") {
        request.kind = Request::Kind::Once;
    } else if (lines[1] == "stop" && lines.size() == 2) {
        // The kind is already Stop by default. A stop request with further lines is malformed.
        return request;
    } else {
        return std::nullopt;
    }
    request.lines.assign(lines.begin() + 2, lines.end());
    return request;
}

} // namespace music

std::deque<ScheduledNote> MusicPiece::NotesBetween(Micros from, Micros to) const {
    std::deque<ScheduledNote> found;
    // A length of zero would divide by zero below and keep a looping piece from ever advancing.
    if (length <= 0 || to <= from) {
        return found;
    }
    // Starts at the pass that contains `from`, rounding down. With two notes of 500000 each,
    // looping, and the window [1400000, 1600000), it starts at 1000000 and finds the notes at
    // 1000000 and 1500000.
    Micros passStart = loop && from > 0 ? from / length * length : 0;
    while (passStart < to) {
        Micros at = passStart;
        for (const NoteEvent& note : notes) {
            if (at >= to) {
                break;
            }
            // A note begun before `from` counts while it still lasts, so its start can lie before
            // the window.
            if (at + note.length > from) {
                found.push_back({at, note});
            }
            at += note.length;
        }
        if (!loop) {
            break;
        }
        passStart += length;
    }
    return found;
}

bool MusicVoice::Take(std::string_view exchangeBytes) {
    const std::optional<music::Request> request = music::Decode(exchangeBytes);
    if (!request) {
        return false;
    }
    if (request->kind == music::Request::Kind::Stop) {
        piece_.reset();
        return true;
    }
    auto piece = std::make_shared<MusicPiece>();
    piece->loop = request->kind == music::Request::Kind::Loop;
    // Starts from the defaults and is shared by the request's lines, so a tempo set in one line
    // holds in the next.
    TuneState state;
    try {
        for (const std::string& line : request->lines) {
            for (const NoteEvent& note : ParseTune(line, state)) {
                piece->notes.push_back(note);
                piece->length += note.length;
            }
        }
    } catch (const BasicError&) {
        return false;
    }
    if (piece->length <= 0) {
        return false;
    }
    // Replaced only after every line has parsed, so a bad tune leaves the current piece playing.
    piece_ = std::move(piece);
    return true;
}

void MixMusic(const MusicPiece& piece, Micros from, int sampleRate, float amplitude, float* out,
              std::size_t sampleCount) {
    // The division rounds down, so the extra microsecond keeps the window from ending short: 512
    // samples at 44100 Hz give 11609 + 1.
    const Micros span = static_cast<Micros>(sampleCount) * kMicrosPerSecond / sampleRate + 1;
    const std::deque<ScheduledNote> notes = piece.NotesBetween(from, from + span);
    if (notes.empty()) {
        return;
    }
    std::vector<float> voice(sampleCount);
    RenderSquareWave(notes, from, sampleRate, amplitude, voice.data(), sampleCount);
    for (std::size_t i = 0; i < sampleCount; ++i) {
        out[i] += voice[i];
    }
}

} // namespace dxv
