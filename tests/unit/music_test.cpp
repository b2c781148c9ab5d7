/*
 * Follows music from a command's request to the samples. A command writes a small text request,
 * music::Decode checks it, MusicVoice turns it into a MusicPiece or stops, and the piece lists its
 * notes for a span of time or is mixed into a buffer. The tests go up that path: the request
 * format, the voice, the piece, then a Machine running shell scripts and the bundled commands.
 * Throughout, a request that cannot be played leaves the current piece alone.
 */
#include "platform/sound/music.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "../support/temp_folder.h"
#include "platform/commands/command_runner.h"
#include "platform/machine.h"

namespace dxv {
namespace {

using Kind = music::Request::Kind;

TEST(MusicExchange, DecodeTakesOnlyAWellFormedRequest) {
    struct Case {
        std::string bytes;
        std::optional<Kind> kind; // nullopt: malformed
        std::vector<std::string> lines;
    };
    // Lines may end in LF or CRLF, and the last needs no ending. The signature is case-sensitive,
    // loop and once need a tune, and stop must have none. The last case has kLargestRequest bytes
    // of tune alone, so its header takes it over the limit.
    const std::vector<Case> cases = {
        {"DXVMUSIC\nloop\nT120C\n", Kind::Loop, {"T120C"}},
        {"DXVMUSIC\r\nonce\r\nC\r\nD", Kind::Once, {"C", "D"}},
        {"DXVMUSIC\nstop\n", Kind::Stop, {}},
        {"", std::nullopt, {}},
        {"DXVMUSIC\n", std::nullopt, {}},
        {"DXVMUSIC\nstop\nC\n", std::nullopt, {}},
        {"DXVMUSIC\nplay\nC\n", std::nullopt, {}},
        {"dxvmusic\nloop\nC\n", std::nullopt, {}},
        {"DXVMUSIC\nloop\n" + std::string(music::kLargestRequest, 'C'), std::nullopt, {}},
    };
    for (const Case& c : cases) {
        const std::optional<music::Request> request = music::Decode(c.bytes);
        // Must be an ASSERT: the lines below use c.kind whenever a request was decoded.
        ASSERT_EQ(request.has_value(), c.kind.has_value()) << c.bytes.substr(0, 30);
        if (request) {
            EXPECT_EQ(request->kind, *c.kind) << c.bytes;
            EXPECT_EQ(request->lines, c.lines) << c.bytes;
            // Encoding again and decoding must give the same lines, even for the request that came
            // with CRLF.
            EXPECT_EQ(music::Decode(music::Encode(*request))->lines, c.lines) << c.bytes;
        }
    }
}

// Builds the bytes a command would write, so the voice tests go through Decode as well.
std::string Request(Kind kind, std::vector<std::string> lines) {
    return music::Encode({kind, std::move(lines)});
}

TEST(MusicVoice, TakesAPieceStopsAndIgnoresWhatItCannotPlay) {
    MusicVoice voice;
    EXPECT_FALSE(voice.Take(""));
    EXPECT_EQ(voice.Piece(), nullptr);

    // The lines play one after another with the settings carried over.
    ASSERT_TRUE(voice.Take(Request(Kind::Loop, {"T240 L4", "C", "D8"})));
    const std::shared_ptr<const MusicPiece> first = voice.Piece();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->loop);
    // The settings line makes no note of its own.
    ASSERT_EQ(first->notes.size(), 2u);
    // At T240 a quarter note lasts 60 / 240 = 0.25 s, and D8 is half of that.
    EXPECT_EQ(first->length, 250'000 + 125'000);

    // An invalid tune, or one that takes no time, leaves the music playing as it was.
    EXPECT_FALSE(voice.Take(Request(Kind::Once, {"C", "Q"})));
    EXPECT_FALSE(voice.Take(Request(Kind::Once, {"T200 O3"})));
    // Compares pointers: the very same piece must still be there, not an equal one built again.
    EXPECT_EQ(voice.Piece(), first);

    // A new piece starts from the player's defaults, and the same piece again is a new start.
    ASSERT_TRUE(voice.Take(Request(Kind::Once, {"C"})));
    EXPECT_FALSE(voice.Piece()->loop);
    // A quarter note at the default tempo of 120 takes 0.5 s; had T240 carried over from the
    // earlier piece, it would be 250'000.
    EXPECT_EQ(voice.Piece()->length, 500'000);
    // Holding the old piece keeps its memory in use, so the new one cannot get the same address
    // and a different pointer proves a new start.
    const std::shared_ptr<const MusicPiece> jingle = voice.Piece();
    ASSERT_TRUE(voice.Take(Request(Kind::Once, {"C"})));
    EXPECT_NE(voice.Piece(), jingle);

    // Take returns true for a stop too: the result says whether the request was accepted, not
    // whether music is playing.
    EXPECT_TRUE(voice.Take(Request(Kind::Stop, {})));
    EXPECT_EQ(voice.Piece(), nullptr);
}

std::vector<Micros> Starts(const std::deque<ScheduledNote>& notes) {
    std::vector<Micros> starts;
    for (const ScheduledNote& note : notes) {
        starts.push_back(note.start);
    }
    return starts;
}

TEST(MusicPiece, ALoopRunsOnWithoutAGapAndAJingleEnds) {
    MusicVoice voice;
    ASSERT_TRUE(voice.Take(Request(Kind::Loop, {"T120 L4 C D"}))); // two notes of 0.5 s
    // A copy, because the voice hands out a const piece and the loop flag is changed below.
    MusicPiece piece = *voice.Piece();
    // A round lasts 1'000'000. The D from 500'000 still sounds at 900'000 and is included, then
    // the next round's C and D start at 1'000'000 and 1'500'000.
    const std::deque<ScheduledNote> looped = piece.NotesBetween(900'000, 1'600'000);
    EXPECT_EQ(Starts(looped), (std::vector<Micros>{500'000, 1'000'000, 1'500'000}));
    EXPECT_EQ(looped[1].note, piece.notes[0]);
    // Twenty rounds end exactly here. The D that stops at 20'000'000 is left out, and the next D
    // starts only at 20'500'000.
    EXPECT_EQ(Starts(piece.NotesBetween(20'000'000, 20'400'000)),
              (std::vector<Micros>{20'000'000}));

    piece.loop = false;
    EXPECT_EQ(Starts(piece.NotesBetween(900'000, 1'600'000)), (std::vector<Micros>{500'000}));
    EXPECT_TRUE(piece.NotesBetween(1'000'000, 2'000'000).empty());
}

TEST(MusicPiece, MixingAddsToTheTunesAndAnEndedJingleAddsNothing) {
    MusicVoice voice;
    ASSERT_TRUE(voice.Take(Request(Kind::Once, {"T120 L4 O2 A"}))); // 440 Hz for 0.5 s
    constexpr int kRate = 8000;
    // 400 samples at 8000 a second are 50 ms, about 22 waves at 440 Hz, so both extremes occur.
    // Starting from 0.25 rather than 0 shows that mixing adds to the buffer: 0.25 - 0.1 and 0.25 +
    // 0.1.
    std::vector<float> out(400, 0.25f);
    MixMusic(*voice.Piece(), 0, kRate, 0.1f, out.data(), out.size());
    const auto [low, high] = std::minmax_element(out.begin(), out.end());
    EXPECT_FLOAT_EQ(*low, 0.15f);
    EXPECT_FLOAT_EQ(*high, 0.35f);

    std::vector<float> after(400, 0.25f);
    // 600'000 lies past the note's end at 500'000, so no sample may change.
    MixMusic(*voice.Piece(), 600'000, kRate, 0.1f, after.data(), after.size());
    EXPECT_EQ(after, std::vector<float>(400, 0.25f));
}

class MachineMusicTest : public ::testing::Test {
protected:
    // Puts an executable shell script into the folder, where the machine looks for its commands.
    void WriteScript(std::string_view name, std::string_view body) {
        dir_.Write(name, "#!/bin/sh\n" + std::string(body), 0755);
    }
    test::TempFolder dir_;
};

TEST_F(MachineMusicTest, ACommandsRequestPlaysWhileTheProgramGoesOn) {
    // The doubled backslashes reach the shell as \n, which its printf turns into line ends.
    WriteScript("BGM", "printf 'DXVMUSIC\\nloop\\nT120 C D\\n' > \"$DXV_MUSIC\"\n");
    WriteScript("STOP", "printf 'DXVMUSIC\\nstop\\n' > \"$DXV_MUSIC\"\n");
    WriteScript("viewer", "true\n");
    WriteScript("spoil", "printf 'DXVMUSIC\\nloop\\nQQ\\n' > \"$DXV_MUSIC\"\n");
    Machine machine{MakeVirtualClock({}), DosPaths(dir_.Path())};
    std::vector<std::string> log;
    machine.SetEventLog([&](const std::string& line) { log.push_back(line); });
    const Micros before = machine.Time().Now();

    EXPECT_EQ(machine.RunCommand("BGM"), 0);
    ASSERT_NE(machine.Beeper().Music().Piece(), nullptr);
    EXPECT_TRUE(machine.Beeper().Music().Piece()->loop);
    EXPECT_EQ(machine.Time().Now(), before);               // the game never waits for the music
    EXPECT_TRUE(machine.Beeper().Pending(before).empty()); // nor do the tunes queue it

    const std::shared_ptr<const MusicPiece> playing = machine.Beeper().Music().Piece();
    // One command writes no request and the other an invalid tune; the same piece must play on
    // after both.
    machine.RunCommand("viewer");
    machine.RunCommand("spoil");
    EXPECT_EQ(machine.Beeper().Music().Piece(), playing);

    machine.RunCommand("STOP");
    EXPECT_EQ(machine.Beeper().Music().Piece(), nullptr);
    // One line per command in the order run; the refused tune adds none.
    EXPECT_EQ(log, (std::vector<std::string>{"run BGM", "run viewer", "run spoil", "run STOP"}));
}

// The shipped commands with their built-in pieces, and a player's own piece in the folder.
TEST_F(MachineMusicTest, TheBundledCommandsPlayTheirPieces) {
    struct Case {
        const char* command;
        std::optional<bool> loop; // nullopt: the command stops the music
    };
    const std::vector<Case> cases = {
        {"BGM", true},     {"STOP", std::nullopt}, {"ALLCLEAR", false}, {"STAGECLR", false},
        {"LEVEL1", false}, {"LEVEL2", false},      {"LEVEL3", false}};
    const DosPaths paths(dir_.Path());
    const CommandRunner runner(paths, DXV_TEST_TOOLS_DIR);
    GraphicsPlane plane;
    Palette palette;
    for (const Case& c : cases) {
        std::string request;
        ASSERT_EQ(runner.Run(c.command, plane, palette, &request), 0) << c.command;
        MusicVoice voice;
        ASSERT_TRUE(voice.Take(request)) << c.command;
        if (!c.loop) {
            EXPECT_EQ(voice.Piece(), nullptr);
            continue;
        }
        ASSERT_NE(voice.Piece(), nullptr) << c.command;
        EXPECT_EQ(voice.Piece()->loop, *c.loop) << c.command;
        // The background music lasts a while before it repeats; a jingle is over quickly.
        if (*c.loop) {
            EXPECT_GT(voice.Piece()->length, 15 * kMicrosPerSecond) << c.command;
        } else {
            EXPECT_LT(voice.Piece()->length, 10 * kMicrosPerSecond) << c.command;
        }
    }

    dir_.Write("Music/bgm.mml", "; mine\r\nT120 L4\r\nC ; a comment\r\n");
    std::string request;
    ASSERT_EQ(runner.Run("BGM", plane, palette, &request), 0);
    // Comments, the space before them, the line that held only a comment and the CRs are all gone.
    EXPECT_EQ(request, "DXVMUSIC\nloop\nT120 L4\nC\n");
    dir_.Write("Music/bgm.mml", "C\nQ\n");
    EXPECT_EQ(runner.Run("BGM", plane, palette, &request), 1); // a broken piece: no request
    // The string still held the request of the run before, so a failed run has to empty it.
    EXPECT_EQ(request, "");
}

} // namespace
} // namespace dxv
