/*
 * Parses an input script into a flat list of events in script order. ParseInputScript takes one
 * line at a time, cuts off the verb and fills a ScriptLine from the words after it, while a text
 * line becomes one key event per character. Bad input ends in Fail, whose exception carries the
 * line number, so the caller gets either the whole list or none of it.
 */
#include "platform/frontend/script/input_script.h"

#include <cctype>
#include <charconv>
#include <map>
#include <sstream>
#include <stdexcept>

#include "platform/input/keyboard.h"
#include "platform/sjis.h"
#include "platform/text/decimal_number.h"

namespace dxv {

namespace {

[[noreturn]] void Fail(int lineNumber, const std::string& what) {
    throw std::runtime_error("input script line " + std::to_string(lineNumber) + ": " + what);
}

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // The cast matters for bytes from 0x80 up: std::toupper is undefined for negative values
        // other than EOF.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

// Built once, at the first call. The names are upper case because the lookup passes its word
// through Upper, so "esc" and "Esc" both match.
const std::map<std::string, std::string>& KeyNames() {
    static const std::map<std::string, std::string> names = [] {
        std::map<std::string, std::string> m{
            {"RETURN", keys::kReturn}, {"ESC", keys::kEscape}, {"BS", keys::kBackspace},
            {"TAB", keys::kTab},       {"SPACE", " "},         {"UP", keys::kUp},
            {"DOWN", keys::kDown},     {"LEFT", keys::kLeft},  {"RIGHT", keys::kRight},
            {"HOME", keys::kHome},     {"END", keys::kEnd},    {"PGUP", keys::kPageUp},
            {"PGDN", keys::kPageDown}, {"INS", keys::kInsert}, {"DEL", keys::kDelete},
        };
        for (int f = 1; f <= 10; ++f) {
            m["F" + std::to_string(f)] = keys::Function(f);
        }
        return m;
    }();
    return names;
}

// The whole text must be a number from 0 to 86400, both included, so "5s" is refused. `out` is
// written on success alone.
bool ParseSeconds(std::string_view text, Micros& out) {
    double value = 0;
    auto [end, ec] = ReadDecimal(text.data(), text.data() + text.size(), value);
    // Written so that a NaN, which compares false with everything, is refused too.
    if (ec != std::errc() || end != text.data() + text.size() || !(value >= 0 && value <= 86400)) {
        return false;
    }
    out = SecondsToMicros(value);
    return true;
}

// Accepts a minus sign but no plus sign or blanks; a value too large for int fails. `out` may
// already be changed on failure, as "12x" stores 12 before it is refused.
bool ParseInt(std::string_view text, int& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Runs of white space separate words and there is no quoting, so a snap path cannot hold a blank.
std::vector<std::string> Words(std::string_view text) {
    std::istringstream in{std::string(text)};
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// Splits UTF-8 text into its characters, each turned into one Shift-JIS key.
void AddTextKeys(std::string_view utf8, int lineNumber, std::vector<ScriptLine>& out) {
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[pos]);
        const std::size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // Without this test substr would quietly shorten a character cut off at the end of the
        // line.
        if (pos + len > utf8.size()) {
            Fail(lineNumber, "text is not UTF-8");
        }
        ScriptLine line;
        line.kind = ScriptLine::Kind::Key;
        line.lineNumber = lineNumber;
        try {
            line.key = sjis::FromUtf8(utf8.substr(pos, len));
        } catch (const std::exception&) {
            Fail(lineNumber, "character not in Shift-JIS: " + std::string(utf8.substr(pos, len)));
        }
        out.push_back(line);
        pos += len;
    }
}

} // namespace

std::vector<ScriptLine> ParseInputScript(std::string_view script) {
    std::vector<ScriptLine> lines;
    std::istringstream in{std::string(script)};
    int lineNumber = 0;
    for (std::string raw; std::getline(in, raw);) {
        // Blank lines and remarks count too, so the number in an error matches the line in the
        // script.
        ++lineNumber;
        // std::getline removes just the LF; a CR left by a CR LF script would become a key at the
        // end of a text line.
        if (!raw.empty() && raw.back() == '\r') {
            raw.pop_back();
        }
        const std::size_t start = raw.find_first_not_of(" \t");
        // "#" starts a remark only as the first non-blank character, so "text #1" types "#1".
        if (start == std::string::npos || raw[start] == '#') {
            continue;
        }
        const std::string_view body = std::string_view(raw).substr(start);
        const std::size_t space = body.find(' ');
        const std::string verb = std::string(body.substr(0, space));
        // Exactly one space is cut after the verb. Further blanks stay in `rest`, so a text line
        // with two spaces after the verb types a blank first.
        const std::string_view rest =
            space == std::string_view::npos ? std::string_view() : body.substr(space + 1);
        const std::vector<std::string> args = Words(rest);

        ScriptLine line;
        line.lineNumber = lineNumber;
        if (verb == "text") {
            AddTextKeys(rest, lineNumber, lines);
            // The keys are already in `lines`, so the push at the end of the loop must be skipped.
            // A text line with nothing after the verb adds no event.
            continue;
        }
        if (verb == "key") {
            if (args.size() != 1) {
                Fail(lineNumber, "key takes one key name");
            }
            const std::string name = Upper(args[0]);
            // Help is an event kind of its own and carries no key string, so it is tested before
            // the table is searched.
            if (name == "HELP") {
                line.kind = ScriptLine::Kind::Help;
            } else {
                auto found = KeyNames().find(name);
                if (found == KeyNames().end()) {
                    Fail(lineNumber, "unknown key " + args[0]);
                }
                line.key = found->second;
            }
        } else if (verb == "mouse") {
            line.kind = ScriptLine::Kind::Mouse;
            // The count is tested first, so args[0] and args[1] exist when they are read.
            // Coordinates are not checked against a screen size here.
            if (args.size() < 2 || args.size() > 3 || !ParseInt(args[0], line.x) ||
                !ParseInt(args[1], line.y)) {
                Fail(lineNumber, "mouse takes X Y [left|right|both]");
            }
            if (args.size() == 3) {
                const std::string button = Upper(args[2]);
                // "both" sets the two flags together; if neither is set, the word was no known
                // button.
                line.left = button == "LEFT" || button == "BOTH";
                line.right = button == "RIGHT" || button == "BOTH";
                if (!line.left && !line.right) {
                    Fail(lineNumber, "unknown mouse button " + args[2]);
                }
            }
        } else if (verb == "wait") {
            line.kind = ScriptLine::Kind::Wait;
            // Despite its name, `seconds` holds Micros: "wait 1.5" stores 1'500'000.
            if (args.size() != 1 || !ParseSeconds(args[0], line.seconds)) {
                Fail(lineNumber, "wait takes a number of seconds");
            }
        } else if (verb == "snap") {
            line.kind = ScriptLine::Kind::Snap;
            if (args.empty() || args.size() > 2) {
                Fail(lineNumber, "snap takes PATH [SECONDS]");
            }
            line.path = args[0];
            if (args.size() == 2) {
                // Tells "snap a.txt 0", which has a time of zero, from "snap a.txt", which has
                // none.
                line.timed = true;
                if (!ParseSeconds(args[1], line.seconds)) {
                    Fail(lineNumber, "snap seconds must be a number");
                }
            }
            // The copy makes the ending test ignore case, while `line.path` keeps the spelling
            // given in the script.
            const std::string upperPath = Upper(line.path);
            if (!upperPath.ends_with(".TXT") && !upperPath.ends_with(".PNG")) {
                Fail(lineNumber, "snap writes a .txt or a .png file");
            }
        } else {
            Fail(lineNumber, "unknown event " + verb);
        }
        lines.push_back(line);
    }
    return lines;
}

} // namespace dxv
