/*
 * Runs an editing loop over a fixed-width field on the text screen. Field holds the Shift-JIS
 * bytes, and each pass of LineEdit refits them to the width, pulls the cursor back inside,
 * repaints after a change and waits for one key. An edit may leave the text too long or too short,
 * because the refit at the top of the next pass restores its length. Typed characters pass through
 * ConvertForMode first, and the narration hears what is typed and erased.
 */
#include "gen/line_edit.h"

#include <algorithm>
#include <cstddef>

#include "gen/character_width.h"
#include "gen/front_end.h"
#include "platform/sjis.h"
#include "program/program.h"

namespace dxv {

namespace {

constexpr int kEditColour = 3;
constexpr int kNormalColour = 7;

bool IsExitKey(const std::string& key) {
    return key == keys::kReturn || key == keys::kEscape || key == keys::kUp || key == keys::kDown ||
           key == keys::kPageUp || key == keys::kPageDown;
}

// The field's bytes and the character structure over them.
class Field {
public:
    explicit Field(std::size_t size) : size_(size) {}

    void Set(std::string_view text) {
        text_ = text;
        Fit();
    }
    const std::string& Text() const { return text_; }

    // Cuts the text to the field, a first byte left alone at the end becoming a blank, and
    // pads it with blanks.
    void Fit() {
        if (text_.size() > size_) {
            text_.resize(size_);
        }
        // With size 4, "abc" and a two-byte character are cut to "abc" plus a lone lead byte;
        // LastStart gives 3 and that byte becomes a blank, so no half character reaches the
        // screen.
        const std::size_t last = LastStart();
        if (last < text_.size() && last + 1 == size_ &&
            sjis::IsLeadByte(static_cast<unsigned char>(text_[last]))) {
            text_[last] = ' ';
        }
        text_.resize(size_, ' ');
    }

    // Where the character holding byte `pos` starts.
    std::size_t StartOf(std::size_t pos) const {
        // The walk starts at the first byte because a Shift-JIS second byte can look like a first
        // byte or an ASCII character, so stepping backwards could not tell them apart.
        std::size_t start = 0;
        for (std::size_t p = 0; p <= pos && p < text_.size(); p += sjis::CharLength(text_, p)) {
            start = p;
        }
        return start;
    }
    // Where the last character that starts inside the field starts.
    std::size_t LastStart() const { return size_ == 0 ? 0 : StartOf(size_ - 1); }
    std::size_t CharLength(std::size_t pos) const {
        return pos < text_.size() ? sjis::CharLength(text_, pos) : 1;
    }
    std::size_t TrimmedLength() const {
        const std::size_t end = text_.find_last_not_of(' ');
        return end == std::string::npos ? 0 : end + 1;
    }

    void Erase(std::size_t pos) {
        if (pos < text_.size()) {
            text_.erase(pos, CharLength(pos));
        }
    }
    void Insert(std::size_t pos, std::string_view character) {
        // The clamp is needed because std::string::insert throws for a position beyond the end.
        text_.insert(std::min(pos, text_.size()), character);
    }
    void Replace(std::size_t pos, std::string_view character) {
        // Removes the whole character: overtyping a two-byte one with a single byte shortens the
        // text by one, which Fit makes up with a blank at the end.
        Erase(pos);
        Insert(pos, character);
    }

private:
    std::size_t size_;
    std::string text_;
};

// The typed character as the input mode wants it, or "" when the mode does not take it.
std::string ConvertForMode(const std::string& key, int inputMode) {
    // A character without a counterpart comes back unchanged, so its length shows whether the mode
    // can take it: a kanji stays at 2 bytes in a half-width mode and is dropped.
    if (inputMode < 0) {
        std::string half = ToHalfWidth(key);
        return half.size() == 1 ? half : std::string();
    }
    if (inputMode > 0) {
        std::string full = ToFullWidth(key);
        return full.size() == 2 ? full : std::string();
    }
    return key;
}

// The ear hears the character a BS or Del takes away.
void SayErased(Machine& machine, int row, const Field& field, std::size_t pos) {
    if (pos < field.Text().size()) {
        machine.Narration().Typed(row, field.Text().substr(pos, field.CharLength(pos)), true);
    }
}

void SwitchFrontEndFor(Program& program, int inputMode) {
    // Mode 0 matches neither branch and leaves the front end as it stands.
    if (inputMode == 1 || inputMode < -1) {
        SetFep(program, "OFF");
    } else if (inputMode == -1 || inputMode > 1) {
        SetFep(program, "ON");
    }
}

} // namespace

std::string LineEdit(Program& program, std::string_view initial, int maxLength,
                     std::string& exitKey, int inputMode) {
    Machine& machine = program.machine;
    TextPlane& screen = machine.Text();
    const int row = screen.Row();
    const int column = screen.Column();
    // Tested before the colour and the front end are touched, so a refused call leaves both alone;
    // a negative length must also stop here, ahead of the cast to an unsigned size.
    if (maxLength < 0 || column + maxLength > TextPlane::kColumns) {
        throw BasicError(err::kIllegalFunctionCall);
    }
    const auto size = static_cast<std::size_t>(maxLength);
    screen.SetColour(kEditColour);
    Field field(size);
    field.Set(initial);
    std::size_t cursor = 0;
    std::size_t previousCursor = 0;
    bool insert = true;
    bool redraw = true;
    SwitchFrontEndFor(program, inputMode);

    for (;;) {
        field.Fit();
        // Typing and End can carry the cursor to the field's end or past it. In a field of 10 with
        // a two-byte character at 8, cursor 9 or 10 goes back to 8.
        if (cursor + 1 >= size) {
            cursor = field.LastStart();
        }
        if (redraw) {
            // An edit changes nothing before the leftmost of the old and new cursor, so painting
            // starts there, backed up to a whole character. On the first pass both are 0 and the
            // whole field is painted.
            const std::size_t from = field.StartOf(std::min(previousCursor, cursor));
            screen.Locate(row, column + static_cast<int>(from));
            screen.Print(std::string_view(field.Text()).substr(std::min(from, size)));
            redraw = false;
        }
        previousCursor = cursor;
        screen.Locate(row, column + static_cast<int>(cursor));
        screen.SetCursorShape(insert ? 13 : 0, 15);
        screen.SetCursorVisible(true);
        std::string key;
        while (key.empty()) {
            key = machine.InKey();
        }
        // Overwritten by each key, so after the loop it holds the one that ended it.
        exitKey = key;
        if (IsExitKey(key)) {
            break;
        }
        if (key == keys::kLeft || key == keys::kBackspace) {
            const std::size_t here = cursor;
            cursor = cursor == 0 ? 0 : field.StartOf(cursor - 1);
            if (key == keys::kBackspace) {
                // Spoken before the erase, while the character is still in the field. At offset 0
                // there is nothing to the left, and BS takes the character under the cursor.
                SayErased(machine, row, field, here == 0 ? 0 : cursor);
                field.Erase(here == 0 ? 0 : cursor);
                redraw = true;
            }
        } else if (key == keys::kRight) {
            cursor += field.CharLength(cursor);
        } else if (key == keys::kInsert) {
            insert = !insert;
        } else if (key == keys::kDelete) {
            SayErased(machine, row, field, cursor);
            field.Erase(cursor);
            redraw = true;
        } else if (key == keys::kHome) {
            cursor = 0;
        } else if (key == keys::kEnd) {
            cursor = field.TrimmedLength();
        } else if (static_cast<unsigned char>(key[0]) >= 0x20 && key[0] != 0x7F) {
            // The unsigned cast in the test above lets Shift-JIS first bytes through, which would
            // be negative where char is signed.
            const std::string character = ConvertForMode(key, inputMode);
            if (!character.empty()) {
                if (insert) {
                    field.Insert(cursor, character);
                } else {
                    field.Replace(cursor, character);
                }
                cursor += character.size();
                redraw = true;
                machine.Narration().Typed(row, character, false);
            }
        }
    }

    // Every exit key comes through here, ESC included, and gives back the edited text; only
    // exitKey tells the caller which key it was.
    screen.SetColour(kNormalColour);
    screen.SetCursorVisible(false);
    screen.Locate(row, column);
    screen.Print(field.Text());
    machine.NoteActivity();
    return field.Text().substr(0, field.TrimmedLength());
}

} // namespace dxv
