// The terminal's bytes turned into keys: the table of key mappings, and sequences that arrive
// in pieces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/frontend/tty/key_decoder.h"
#include "platform/input/keyboard.h"
#include "platform/sjis.h"

namespace dxv {
namespace {

using namespace dxv::literals;

// Each input as one readable word, so a table row and a failure read alike.
std::string Describe(const TerminalInput& input) {
    // Every kind but Key returns from inside the switch; Key falls out of it to the hex loop
    // below.
    switch (input.kind) {
    case TerminalInput::Kind::Help:
        return "HELP";
    case TerminalInput::Kind::Interrupt:
        return "INTERRUPT";
    case TerminalInput::Kind::Mouse: {
        const TerminalMouse& m = input.mouse;
        // Indexed by the button's numeric value, so the order here must match the enumerators'
        // order.
        const char* buttons[] = {"left", "middle", "right", "none"};
        // The three flags are appended independently of each other. A left press at column 11, row
        // 3 reads "mouse left 11,3 press", and a move with no button held reads "mouse none 12,4
        // motion".
        return std::string("mouse ") + buttons[static_cast<int>(m.button)] + " " +
               std::to_string(m.column) + "," + std::to_string(m.row) + (m.press ? " press" : "") +
               (m.release ? " release" : "") + (m.motion ? " motion" : "");
    }
    case TerminalInput::Kind::Key:
        break;
    }
    std::string out = "key";
    // Going through unsigned char keeps bytes of 0x80 and above from being sign-extended, which
    // would print them as FFFFFF82 instead of 82.
    for (const unsigned char c : input.key) {
        // Two hex digits and the terminating null need three of these four bytes.
        char hex[4];
        std::snprintf(hex, sizeof(hex), "%02X", c);
        out += std::string(" ") + hex;
    }
    return out;
}

// Keeps the order of the inputs, one word for each, so a comparison also catches a key too many, a
// key missing or two keys swapped. An empty result means the bytes gave nothing.
std::vector<std::string> Describe(const std::vector<TerminalInput>& inputs) {
    std::vector<std::string> out;
    for (const TerminalInput& input : inputs) {
        out.push_back(Describe(input));
    }
    return out;
}

// Builds the expected word with the same Describe that formats the decoder's output, so both sides
// share one format: Key("a") is "key 61", and a two-byte character gives two hex pairs after
// "key".
std::string Key(const std::string& code) {
    return Describe(TerminalInput{TerminalInput::Kind::Key, code, {}});
}

// One table row. The name becomes part of the test's name; an empty expected list says that the
// bytes are swallowed, and several entries say that one feed gives several inputs in that order.
struct Mapping {
    const char* name;
    std::string bytes;
    std::vector<std::string> expected;
};

// The key mappings of the terminal: what each key's bytes give the program.
const std::vector<Mapping> kMappings = {
    {"up", "\x1b[A", {Key(keys::kUp)}},
    {"up-application-mode", "\x1bOA", {Key(keys::kUp)}},
    {"up-with-ctrl", "\x1b[1;5A", {Key(keys::kUp)}},
    {"down", "\x1b[B", {Key(keys::kDown)}},
    {"right", "\x1bOC", {Key(keys::kRight)}},
    {"left", "\x1b[D", {Key(keys::kLeft)}},
    {"home", "\x1b[H", {Key(keys::kHome)}},
    {"home-ss3", "\x1bOH", {Key(keys::kHome)}},
    {"home-vt220", "\x1b[1~", {Key(keys::kHome)}},
    {"home-rxvt", "\x1b[7~", {Key(keys::kHome)}},
    {"end", "\x1b[F", {Key(keys::kEnd)}},
    {"end-vt220", "\x1b[4~", {Key(keys::kEnd)}},
    {"end-rxvt", "\x1b[8~", {Key(keys::kEnd)}},
    {"insert", "\x1b[2~", {Key(keys::kInsert)}},
    {"delete", "\x1b[3~", {Key(keys::kDelete)}},
    {"page-up", "\x1b[5~", {Key(keys::kPageUp)}},
    {"page-down", "\x1b[6~", {Key(keys::kPageDown)}},
    {"f1", "\x1bOP", {Key(keys::Function(1))}},
    {"f4", "\x1bOS", {Key(keys::Function(4))}},
    {"f2-vt220", "\x1b[12~", {Key(keys::Function(2))}},
    {"f1-linux-console", "\x1b[[A", {Key(keys::Function(1))}},
    {"f5-linux-console", "\x1b[[E", {Key(keys::Function(5))}},
    {"f5", "\x1b[15~", {Key(keys::Function(5))}},
    {"f6", "\x1b[17~", {Key(keys::Function(6))}},
    {"f10", "\x1b[21~", {Key(keys::Function(10))}},
    {"f11-is-help", "\x1b[23~", {"HELP"}},
    {"help-key", "\x1b[28~", {"HELP"}},
    {"f12-has-no-key", "\x1b[24~", {}},
    {"backspace-del", "\x7f", {Key(keys::kBackspace)}},
    {"backspace-ctrl-h", "\x08", {Key(keys::kBackspace)}},
    {"return-cr", "\r", {Key(keys::kReturn)}},
    {"return-lf", "\n", {Key(keys::kReturn)}},
    {"keypad-enter", "\x1bOM", {Key(keys::kReturn)}},
    {"tab", "\t", {Key(keys::kTab)}},
    {"back-tab", "\x1b[Z", {Key(keys::kTab)}},
    {"ctrl-c-interrupts", "\x03", {"INTERRUPT"}},
    {"other-control-bytes-dropped", "\x01\x1a\x00", {}},
    {"ascii-text", "aZ ", {Key("a"), Key("Z"), Key(" ")}},
    {"kana-and-kanji", "あ漢", {Key("あ"_sj), Key("漢"_sj)}},
    {"half-width-kana", "ｱ", {Key("ｱ"_sj)}},
    {"no-cp932-character", "a😀b", {Key("a"), Key("b")}},
    {"stray-utf8-byte", "\x80x", {Key("x")}},
    {"alt-key-is-esc-then-key", "\x1bx", {Key(keys::kEscape), Key("x")}},
    {"esc-esc-sequence", "\x1b\x1b[A", {Key(keys::kEscape), Key(keys::kUp)}},
    {"unknown-sequence-dropped", "\x1b[99xq", {Key("q")}},
    {"paste-markers-dropped", "\x1b[200~ok\x1b[201~", {Key("o"), Key("k")}},
    {"mouse-left-press", "\x1b[<0;11;3M", {"mouse left 11,3 press"}},
    {"mouse-left-release", "\x1b[<0;11;3m", {"mouse left 11,3 release"}},
    {"mouse-right-press", "\x1b[<2;90;27M", {"mouse right 90,27 press"}},
    {"mouse-drag", "\x1b[<32;12;4M", {"mouse left 12,4 motion"}},
    {"mouse-move", "\x1b[<35;12;4M", {"mouse none 12,4 motion"}},
    {"mouse-with-shift", "\x1b[<4;1;1M", {"mouse left 1,1 press"}},
    {"mouse-wheel-dropped", "\x1b[<64;5;5M", {}},
    {"mouse-older-press",
     std::string("\x1b[M") + char(32) + char(32 + 11) + char(32 + 3),
     {"mouse left 11,3 press"}},
    {"mouse-older-release",
     std::string("\x1b[M") + char(32 + 3) + char(32 + 11) + char(32 + 3),
     {"mouse none 11,3 release"}},
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of the
// struct's raw contents.
void PrintTo(const Mapping& mapping, std::ostream* os) {
    *os << mapping.name;
}

class KeyMapping : public ::testing::TestWithParam<Mapping> {};

// Feeds each row's bytes in a single call to a fresh decoder, so no row depends on another.
// Nothing may stay pending afterwards: even the dropped sequences must be fully consumed, or their
// tail would mix with the next key.
TEST_P(KeyMapping, GivesTheKey) {
    KeyDecoder decoder;
    EXPECT_EQ(Describe(decoder.Feed(GetParam().bytes)), GetParam().expected);
    EXPECT_FALSE(decoder.Pending());
}

INSTANTIATE_TEST_SUITE_P(Table, KeyMapping, ::testing::ValuesIn(kMappings),
                         [](const ::testing::TestParamInfo<Mapping>& testParam) {
                             std::string name = testParam.param.name;
                             // GoogleTest does not accept a dash in a parameter name, so
                             // "f11-is-help" becomes "f11_is_help". Names must stay unique after
                             // this change.
                             for (char& c : name) {
                                 c = c == '-' ? '_' : c;
                             }
                             return name;
                         });

// A single ESC byte may be the Escape key or the start of a longer sequence, so Feed holds it back
// and Pending tells the caller so. Flush settles the question in favour of the key and leaves the
// decoder empty.
TEST(KeyDecoder, ALoneEscWaitsUntilFlushed) {
    KeyDecoder decoder;
    EXPECT_TRUE(decoder.Feed("\x1b").empty());
    EXPECT_TRUE(decoder.Pending());
    EXPECT_EQ(Describe(decoder.Flush()), std::vector{Key(keys::kEscape)});
    EXPECT_FALSE(decoder.Pending());
}

// One decoder keeps its partial input across five feeds. The "a" comes out at once although an
// unfinished sequence follows it; the pieces ESC [, 1, 5 and ~ then join into F5. That same read
// already begins a mouse report, which the last feed completes as column 3, row 4.
TEST(KeyDecoder, ASequenceSplitAcrossReadsIsOneKey) {
    KeyDecoder decoder;
    EXPECT_EQ(Describe(decoder.Feed("a\x1b[")), std::vector{Key("a")});
    EXPECT_TRUE(decoder.Feed("1").empty());
    EXPECT_TRUE(decoder.Feed("5").empty());
    EXPECT_EQ(Describe(decoder.Feed("~\x1b[<0;3")), std::vector{Key(keys::Function(5))});
    // The element type is spelled out because deduction from a bare literal would give a vector of
    // char pointers.
    EXPECT_EQ(Describe(decoder.Feed(";4M")), std::vector<std::string>{"mouse left 3,4 press"});
    EXPECT_FALSE(decoder.Pending());
}

// The three UTF-8 bytes E3 81 82 are one character; after two of them nothing may come out, and
// the third gives the whole character in its Shift JIS code.
TEST(KeyDecoder, AUtf8CharacterSplitAcrossReadsIsOneKey) {
    KeyDecoder decoder;
    EXPECT_TRUE(decoder.Feed("\xe3\x81").empty());
    EXPECT_EQ(Describe(decoder.Feed("\x82")), std::vector{Key("あ"_sj)});
}

// The two kinds of unfinished input end differently on a flush: a cut-off escape sequence comes
// out as the Escape key and its remaining characters, while a cut-off UTF-8 character is
// discarded.
TEST(KeyDecoder, FlushingACutOffSequenceTypesWhatFollowedTheEsc) {
    KeyDecoder decoder;
    EXPECT_TRUE(decoder.Feed("\x1b[").empty());
    // The outer parentheses keep the preprocessor from splitting the braced list at its comma into
    // two macro arguments.
    EXPECT_EQ(Describe(decoder.Flush()), (std::vector{Key(keys::kEscape), Key("[")}));

    EXPECT_TRUE(decoder.Feed("\xe3\x81").empty());
    EXPECT_TRUE(decoder.Flush().empty()); // half a character is not a key
    EXPECT_FALSE(decoder.Pending());
}

// The 42 bytes here have no final character, so without a length limit the decoder would go on
// waiting and swallow later typing. The "x" fed afterwards must arrive as an ordinary key, which
// shows that nothing of the dropped sequence was kept.
TEST(KeyDecoder, AnOverlongSequenceIsDroppedNotHeldForever) {
    KeyDecoder decoder;
    EXPECT_TRUE(decoder.Feed("\x1b[" + std::string(40, '1')).empty());
    EXPECT_FALSE(decoder.Pending());
    EXPECT_EQ(Describe(decoder.Feed("x")), std::vector{Key("x")});
}

} // namespace
} // namespace dxv
