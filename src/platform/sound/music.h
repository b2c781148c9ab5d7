#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sound/notes.h"

namespace dxv {

// The music exchange file a command sees while it runs (its name in DXV_MUSIC): the machine
// makes it empty, and a music command writes one request into it as text lines:
//   "DXVMUSIC"
//   "loop" (play the piece over and over), "once" (play it once) or "stop" (silence)
//   for "loop" and "once": the piece, one or more lines in the music macro language, each
//   line played after the one before with the tune settings carried over (a fresh piece
//   starts from the player's defaults).
// Lines end with LF or CR LF. A file left empty asks for nothing; a malformed one is ignored.
namespace music {

inline constexpr char kMagic[] = "DXVMUSIC";
// A request past this size is not read at all.
inline constexpr std::size_t kLargestRequest = 64 * 1024;

struct Request {
    enum class Kind { Loop, Once, Stop };
    Kind kind = Kind::Stop;
    std::vector<std::string> lines; // the piece's tune lines
};

std::string Encode(const Request& request);
// nullopt when `bytes` is not a well-formed request.
std::optional<Request> Decode(std::string_view bytes);

} // namespace music

// A piece of music in its own time, which starts at 0.
struct MusicPiece {
    std::vector<NoteEvent> notes;
    Micros length = 0; // of one pass
    bool loop = false;

    // The notes that sound at some time in [from, to), placed on the piece's time; a looping
    // piece's passes follow one another without a gap.
    std::deque<ScheduledNote> NotesBetween(Micros from, Micros to) const;
};

// The sound board's music player: one piece at a time, a new one taking the place of the
// old, "stop" ending it. It keeps no clock: the audio device starts each new piece as it
// gets it and plays it on a voice of its own, mixed with the beeper's tunes.
class MusicVoice {
public:
    // Carries out a request from the exchange file. False (and nothing changed) for an empty,
    // malformed or unplayable one: a piece whose tune is invalid or holds no time.
    bool Take(std::string_view exchangeBytes);

    // The piece playing, or nullptr. Each piece taken is a new object, so the device can tell
    // a piece started again from the one it is playing.
    std::shared_ptr<const MusicPiece> Piece() const { return piece_; }

private:
    std::shared_ptr<const MusicPiece> piece_;
};

// Adds the piece's sound to `out`, for the samples starting at time `from` of the piece.
void MixMusic(const MusicPiece& piece, Micros from, int sampleRate, float amplitude, float* out,
              std::size_t sampleCount);

} // namespace dxv
