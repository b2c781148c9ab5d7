#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/sound/sound.h"

namespace dxv {
namespace {

struct ParseCase {
    std::string mml;
    std::vector<NoteEvent> expected;
};

// Fresh settings each time: T120, L4, O4, MN. A quarter lasts 0.5 s and sounds 7/8 of it.
const ParseCase kParseCases[] = {
    // Pitch: O2 A is 440 Hz.
    {"O2A", {{440.0, 500'000, 437'500}}},
    {"O3C", {{523.2511, 500'000, 437'500}}},
    {"O2C", {{261.6256, 500'000, 437'500}}},
    {"A", {{1760.0, 500'000, 437'500}}},
    {"O2A#", {{466.1638, 500'000, 437'500}}},
    {"O2A+", {{466.1638, 500'000, 437'500}}},
    {"O2B-", {{466.1638, 500'000, 437'500}}},
    {"O2CDE",
     {{261.6256, 500'000, 437'500}, {293.6648, 500'000, 437'500}, {329.6276, 500'000, 437'500}}},
    // A sharp or flat may step past the octave range.
    {"O0C-", {{61.7354, 500'000, 437'500}}},
    {"O6B+", {{8372.018, 500'000, 437'500}}},
    // "<" and ">" stop at octaves 0 and 6.
    {"O5>>>A", {{7040.0, 500'000, 437'500}}},
    {"O1<<<A", {{110.0, 500'000, 437'500}}},
    // Lengths: the note's own, else L; 0 means L.
    {"O2A8", {{440.0, 250'000, 218'750}}},
    {"O2A1", {{440.0, 2'000'000, 1'750'000}}},
    {"O2A64", {{440.0, 31'250, 27'343}}},
    {"O2A0", {{440.0, 500'000, 437'500}}},
    {"L8O2A", {{440.0, 250'000, 218'750}}},
    {"L8O2A2", {{440.0, 1'000'000, 875'000}}},
    // Each dot adds half of what the previous part added.
    {"O2A.", {{440.0, 750'000, 656'250}}},
    {"O2A..", {{440.0, 875'000, 765'625}}},
    {"O2A4...", {{440.0, 937'500, 820'312}}},
    {"P4.", {{0.0, 750'000, 750'000}}},
    {"P2..", {{0.0, 1'750'000, 1'750'000}}},
    // Tempo.
    {"T240O2A", {{440.0, 250'000, 218'750}}},
    {"T32O2A", {{440.0, 1'875'000, 1'640'625}}},
    {"T255L64O2A", {{440.0, 14'706, 12'867}}},
    // Note numbers: N1 is O0 C, N0 a rest of the current length.
    {"N34", {{440.0, 500'000, 437'500}}},
    {"N1", {{65.4064, 500'000, 437'500}}},
    {"N84", {{7902.133, 500'000, 437'500}}},
    {"N0", {{0.0, 500'000, 500'000}}},
    {"L8N34", {{440.0, 250'000, 218'750}}},
    // Gates; rests are never gated.
    {"MLO2A", {{440.0, 500'000, 500'000}}},
    {"MSO2A", {{440.0, 500'000, 375'000}}},
    {"MSMNO2A", {{440.0, 500'000, 437'500}}},
    {"MSP4", {{0.0, 500'000, 500'000}}},
    {"MSN0", {{0.0, 500'000, 500'000}}},
    // After M only L, S, N, F, B: the second "l" is the length command.
    {"Mll32O2A", {{440.0, 62'500, 62'500}}},
    // The blank is skipped anywhere, even inside numbers; letters in either case.
    {" O 2 A # 1 6 ", {{466.1638, 125'000, 109'375}}},
    {"T2 40 O2A", {{440.0, 250'000, 218'750}}},
    {"O2A . .", {{440.0, 875'000, 765'625}}},
    {"o2b-", {{466.1638, 500'000, 437'500}}},
    {"t240o2msa8", {{440.0, 125'000, 93'750}}},
    {"mll32o2a", {{440.0, 62'500, 62'500}}},
    {"", {}},
    {"T200O3MB", {}},
};

TEST(TuneParserTest, ParsesNotesLengthsAndSettings) {
    for (const ParseCase& c : kParseCases) {
        SCOPED_TRACE("tune \"" + c.mml + "\"");
        TuneState state;
        const std::vector<NoteEvent> notes = ParseTune(c.mml, state);
        ASSERT_EQ(notes.size(), c.expected.size());
        for (std::size_t i = 0; i < notes.size(); ++i) {
            EXPECT_NEAR(notes[i].frequency, c.expected[i].frequency, 1e-3) << "note " << i;
            EXPECT_EQ(notes[i].length, c.expected[i].length) << "note " << i;
            EXPECT_EQ(notes[i].sounding, c.expected[i].sounding) << "note " << i;
        }
    }
}

TEST(TuneParserTest, SettingsCarryOverToTheNextTune) {
    TuneState state;
    EXPECT_TRUE(ParseTune("T240O2L8MS", state).empty());
    EXPECT_EQ(state, (TuneState{240, 8, 2, 6, false}));
    EXPECT_EQ(ParseTune("A", state), (std::vector<NoteEvent>{{440.0, 125'000, 93'750}}));

    ParseTune("MB", state);
    EXPECT_TRUE(state.background);
    ParseTune("C", state);
    EXPECT_TRUE(state.background) << "MB is a mode, not a one-tune switch";
    ParseTune("mf", state);
    EXPECT_FALSE(state.background);
}

TEST(TuneParserTest, CorrectAnswerTuneEndsInBackgroundMode) {
    TuneState state;
    const std::vector<NoteEvent> notes = ParseTune("mfT160L16O4MSF+DF+DF+D8t100mb", state);
    ASSERT_EQ(notes.size(), 6u);
    Micros total = 0;
    for (const NoteEvent& note : notes) {
        total += note.length;
    }
    EXPECT_EQ(total, 656'250);
    EXPECT_EQ(state, (TuneState{100, 16, 4, 6, true}));
}

int ErrorOf(std::string_view mml, TuneState& state) {
    try {
        ParseTune(mml, state);
    } catch (const BasicError& e) {
        return e.code();
    }
    return 0;
}

TEST(TuneParserTest, InvalidTunesAreIllegalFunctionCallsAndChangeNothing) {
    using namespace std::string_view_literals;
    // Marks that are no command, bytes that are not ASCII, numbers out of range or missing,
    // and an error late in a tune that has changed settings by then.
    const std::string_view invalid[] = {
        "H"sv,  "X"sv,         "A;"sv,   "."sv,    "A#-"sv, "MX"sv,          "MO"sv,
        "M"sv,  "A\x82\xa0"sv, "A\0B"sv, "A\tB"sv, "A65"sv, "O2A 1 0 0"sv,   "P"sv,
        "P0"sv, "P65"sv,       "O"sv,    "O7"sv,   "L"sv,   "L0"sv,          "L65"sv,
        "T"sv,  "T31"sv,       "T256"sv, "N"sv,    "N85"sv, "T200L8MLMBO9"sv};
    for (const std::string_view mml : invalid) {
        SCOPED_TRACE("tune \"" + std::string(mml) + "\"");
        const TuneState before{150, 8, 3, 6, false};
        TuneState state = before;
        EXPECT_EQ(ErrorOf(mml, state), err::kIllegalFunctionCall);
        EXPECT_EQ(state, before);
    }
}

} // namespace
} // namespace dxv
