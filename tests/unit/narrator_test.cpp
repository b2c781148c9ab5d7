/*
 * Checks what is read aloud from the text screen, in two layers. The table cases drive
 * ScreenReading alone: text is printed, then Changes returns the rows that differ from the last
 * wait. The fixture tests drive a Narrator, which passes such rows and direct Say calls to its
 * sinks, here recorders that write into a list. The screen holds Shift JIS, so text is converted
 * from UTF-8 on the way in, and back before it is compared.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/sjis.h"
#include "platform/speech/narrator.h"
#include "platform/speech/screen_reading.h"

namespace dxv {
namespace {

// One step between two input waits: text printed at a row and column (UTF-8).
struct Print {
    int row;
    int column;
    const char* text;
};

// The two lists run in parallel: the test reads said[i] for each wait without a bounds check, so a
// silent wait needs an empty list of its own.
struct ReadingCase {
    const char* name;
    std::vector<std::vector<Print>> waits; // what is printed before each wait
    std::vector<std::vector<std::string>> said;
};

// Only the state at a wait counts, not the prints in between. Printing replaces just the cells it
// covers, so clearing a row takes enough blanks: ｽﾛｯﾄを回します fills 4 + 5 * 2 = 14 cells, and 14
// blanks wipe it.
const ReadingCase kReadingCases[] = {
    {"RowsAreReadTopToBottom",
     {{{12, 5, "2 利根川"}, {4, 5, "日本でいちばん長い川は？"}, {11, 5, "1 信濃川"}}},
     {{"日本でいちばん長い川は？", "1 信濃川", "2 利根川"}}},
    {"AnUnchangedRowIsNotSaidAgain",
     {{{3, 1, "何かキーを押して下さい"}}, {{3, 1, "何かキーを押して下さい"}}, {}},
     {{"何かキーを押して下さい"}, {}, {}}},
    {"ARowThatChangedTwiceBetweenWaitsIsSaidOnce",
     {{{5, 1, "SCORE    100"}, {5, 1, "SCORE   1200"}}},
     {{"SCORE 1200"}}},
    {"ARowChangedAndBackIsNotSaid",
     {{{5, 1, "第 1問"}}, {{5, 1, "第 2問"}, {5, 1, "第 1問"}}},
     {{"第 1問"}, {}}},
    {"OnlyTheChangedRowIsSaid",
     {{{1, 1, "STAGE 1"}, {2, 1, "TIME 10"}}, {{2, 1, "TIME  9"}}},
     {{"STAGE 1", "TIME 10"}, {"TIME 9"}}},
    {"BlanksOfEitherWidthJoinWordsOnce",
     {{{7, 3, "PLAYER   Taro　　　第 1位"}}},
     {{"PLAYER Taro 第 1位"}}},
    {"FramesStarsAndRulesSayNothing",
     {{{1, 1, "**********"},
       {2, 1, "━━━━━━"},
       {3, 1, "「１：ファイル選択」"},
       {4, 1, "・・・ OK"}}},
     {{"「１：ファイル選択」", "OK"}}},
    {"AClearedRowSaysNothingAndIsSaidWhenItComesBack",
     {{{9, 1, "ｽﾛｯﾄを回します"}}, {{9, 1, "              "}}, {{9, 1, "ｽﾛｯﾄを回します"}}},
     {{"ｽﾛｯﾄを回します"}, {}, {"ｽﾛｯﾄを回します"}}},
};

class Reading : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(Reading, SaysWhatChangedSinceTheLastWait) {
    TextPlane text;
    // One reader serves all waits of a case, because it must remember the rows as they were at the
    // wait before.
    ScreenReading reading;
    const ReadingCase& c = GetParam();
    for (std::size_t i = 0; i < c.waits.size(); ++i) {
        for (const Print& print : c.waits[i]) {
            text.Locate(print.row, print.column);
            text.Print(sjis::FromUtf8(print.text));
        }
        std::vector<std::string> said;
        for (const std::string& row : reading.Changes(text)) {
            said.push_back(sjis::ToUtf8(row));
        }
        EXPECT_EQ(said, c.said[i]) << "at wait " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Narrator, Reading, ::testing::ValuesIn(kReadingCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// What a sink was given, each utterance marked "!" when it may cut the one before.
class Recorder final : public SpeechSink {
public:
    // The narrator owns the recorder, so what it hears goes to a list that the test keeps and can
    // read at any time. Both the list and the flag must outlive the last call. Without a flag the
    // recorder reports that it is not speaking.
    explicit Recorder(std::vector<std::string>& heard, bool* speaking = nullptr)
        : heard_(heard), speaking_(speaking) {}
    void Say(const std::string& utf8, bool interrupt) override {
        heard_.push_back((interrupt ? "!" : "") + utf8);
    }
    bool Speaking() override { return speaking_ != nullptr && *speaking_; }

private:
    std::vector<std::string>& heard_;
    bool* speaking_;
};

// The screen and the keyboard are declared before the narrator because it is built from them.
struct NarratorFixture : ::testing::Test {
    void PrintAt(int row, const char* text) {
        screen.Locate(row, 1);
        screen.Print(sjis::FromUtf8(text));
    }
    TextPlane screen;
    Keyboard keys;
    Narrator narrator{screen, keys};
    std::vector<std::string> heard;
};

// The wait without sinks must not mark the rows as read, or the late sink would miss them. The
// utterance 正解 is dropped, not kept for later.
TEST_F(NarratorFixture, WithoutSinksNothingIsReadAndNothingIsOwedLater) {
    PrintAt(1, "初期メニュー");
    narrator.OnInputWait();
    narrator.Say(sjis::FromUtf8("正解"));
    narrator.AddSink(std::make_unique<Recorder>(heard));
    narrator.OnInputWait();
    // A sink that joins late hears the whole screen as it stands.
    EXPECT_EQ(heard, (std::vector<std::string>{"初期メニュー"}));
}

// One key press frees one utterance: 正解 may cut what is being said, but 次 waits its turn again.
// The rows read before the press carry no mark.
TEST_F(NarratorFixture, AKeyPressLetsTheNextUtteranceCutTheOneBefore) {
    narrator.AddSink(std::make_unique<Recorder>(heard));
    PrintAt(4, "問題");
    PrintAt(11, "1 信濃川");
    narrator.OnInputWait();
    keys.Press("1");
    narrator.Say(sjis::FromUtf8("正解"));
    narrator.Say(sjis::FromUtf8("次"));
    EXPECT_EQ(heard, (std::vector<std::string>{"問題", "1 信濃川", "!正解", "次"}));
}

TEST_F(NarratorFixture, HeardRowsAreNotReadAgain) {
    narrator.AddSink(std::make_unique<Recorder>(heard));
    PrintAt(22, "TIME 10");
    narrator.OnInputWait();
    PrintAt(22, "TIME  9");
    // Takes row 22 as already said in its present state, so it must come after the print. The next
    // wait then reads only row 3.
    narrator.Heard(22, 22);
    PrintAt(3, "残り");
    narrator.OnInputWait();
    EXPECT_EQ(heard, (std::vector<std::string>{"TIME 10", "残り"}));
}

TEST_F(NarratorFixture, TheVoiceSpeaksWhileOnAndReadsTheScreenAfreshWhenSwitchedOn) {
    bool speaking = true;
    std::vector<std::string> spoken;
    int starts = 0;
    narrator.SetVoiceStarter([&](std::string&) -> std::unique_ptr<SpeechSink> {
        // Counts the starts: switching on, off and on again must start the voice once and use it
        // again.
        ++starts;
        return std::make_unique<Recorder>(spoken, &speaking);
    });
    narrator.AddSink(std::make_unique<Recorder>(heard));
    PrintAt(1, "初期メニュー");
    narrator.OnInputWait();
    narrator.ToggleVoice();
    EXPECT_TRUE(narrator.Speaking());
    // The screen has not changed since the last wait, yet it is read again for the new voice, and
    // the other sink hears it a second time too.
    narrator.OnInputWait();
    narrator.ToggleVoice();
    // The recorder's flag is still true here, so the answer has to take account of the voice being
    // off.
    EXPECT_FALSE(narrator.Speaking());
    narrator.Say(sjis::FromUtf8("正解"));
    narrator.ToggleVoice();
    EXPECT_EQ(starts, 1);
    // The voice hears its own switching off, but not 正解, said while it is off. No wait follows the
    // last switch, so the screen is not read again.
    EXPECT_EQ(spoken,
              (std::vector<std::string>{"音声オン", "初期メニュー", "音声オフ", "音声オン"}));
    EXPECT_EQ(heard, (std::vector<std::string>{"初期メニュー", "音声オン", "初期メニュー",
                                               "音声オフ", "正解", "音声オン"}));
}

// Standard error says why once; the key's press is answered in the other outputs each time,
// never as a voice that came on.
TEST_F(NarratorFixture, AVoiceThatCannotStartSaysWhyOnce) {
    narrator.SetVoiceStarter([](std::string& error) -> std::unique_ptr<SpeechSink> {
        error = "no service here";
        return nullptr;
    });
    narrator.AddSink(std::make_unique<Recorder>(heard));
    ::testing::internal::CaptureStderr();
    // Two attempts fail here, but the reason is printed once, and the other sink is told once that
    // no voice can be used.
    narrator.SwitchVoice(true);
    narrator.ToggleVoice();
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(told, "dxv: cannot speak: no service here\n");
    EXPECT_FALSE(narrator.VoiceOn());
    EXPECT_FALSE(narrator.Speaking());
    EXPECT_EQ(heard, std::vector<std::string>{"音声は使えません"});
}

} // namespace
} // namespace dxv
