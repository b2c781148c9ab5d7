#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/render/composite.h"
#include "platform/text/text_plane.h"

namespace dxv {

// One cell of the screen as a terminal shows it.
struct TtyCell {
    std::string text = " "; // the character in UTF-8; empty in the second half of a wide one
    std::uint8_t width = 1; // 1, 2 for a double-byte character, 0 for its second half
    Rgb fg;
    Rgb bg;
    bool blink = false;
    std::optional<Rgb> underline; // the colour of a thin line under the cell's text
    bool operator==(const TtyCell&) const = default;
};

// The program's text cursor, which the terminal's own cursor shows.
struct TtyCursor {
    bool visible = false;
    int row = 1;
    int column = 1;
    bool block = false; // a full block; otherwise a low bar
    bool operator==(const TtyCursor&) const = default;
};

// The 80 x 25 text screen in terminal cells, taken from the machine's state.
struct TtyFrame {
    std::array<TtyCell, TextPlane::kColumns * TextPlane::kRows> cells;
    TtyCursor cursor;

    TtyCell& At(int row, int column) {
        return cells[static_cast<std::size_t>((row - 1) * TextPlane::kColumns + column - 1)];
    }
    const TtyCell& At(int row, int column) const {
        return cells[static_cast<std::size_t>((row - 1) * TextPlane::kColumns + column - 1)];
    }
    bool operator==(const TtyFrame&) const = default;
};

// Builds frames, keeping each character's UTF-8 form once it has been converted.
//
// A terminal cell has one background and one foreground colour, so each cell shows what the
// composite picture shows most of: the background is the palette colour of most of the
// cell's 8 x 16 dots (16 x 16 for a double-byte character; a tie goes to the lower index)
// and the foreground the text colour. A reverse cell is filled with the text colour and its
// strokes show the graphics, so there the two swap. Blinking is left to the terminal. The
// cell under the mouse pointer takes the pointer's colours (PointerAttribute); a cell counts
// as blank there when it holds a space.
//
// A one-dot line under a row of text (the list chooser's cursor, a rule under a heading) would
// vanish in the majority, so it is shown as the cells' underline: a cell is underlined in
// colour k when the 8 dots of its bottom dot row, or of the top dot row of the cell below,
// are all k, the dot rows on either side of them are not, and k is neither the colour of the
// cell holding the line nor of the cell above it. A filled area (more than one dot thick) or
// a line in the cell's own colour is no underline.
class TtyFrameBuilder {
public:
    TtyFrame Build(const TextPlane& text, const GraphicsPlane& graphics, const Palette& palette,
                   const MouseDevice& mouse);

private:
    const std::string& Utf8(const TextCell& cell);

    std::unordered_map<std::uint32_t, std::string> utf8_;
};

// How the terminal takes colours: 24-bit (COLORTERM says truecolor or 24bit) or the xterm
// 256-colour cube and grey ramp.
enum class ColourMode { TrueColour, Palette256 };
ColourMode ColourModeFromEnvironment();

// Whether an underline can have a colour of its own (SGR 58). A terminal that does not know
// it could read its parameters as other attributes, so it is sent only to terminals known to
// take it: tmux, kitty, foot, WezTerm and VTE 0.52 or later; elsewhere the underline is plain.
enum class UnderlineMode { Plain, Coloured };
UnderlineMode UnderlineModeFromEnvironment();

// The nearest of the 256-colour palette's cube (16-231) and greys (232-255).
int NearestXterm256(Rgb colour);

// Where the 80 x 25 screen sits in the terminal: the blank cells left of and above it.
struct TtyLayout {
    int left = 0;
    int top = 0;
};
// The screen centred in a terminal of `columns` x `rows` (at least 80 x 25).
TtyLayout CentredLayout(int columns, int rows);
// The mouse's dot under the middle of a terminal cell (1-based), held inside the screen.
void CellToDot(const TtyLayout& layout, int column, int row, int& x, int& y);

// The bytes that turn a terminal showing `before` into one showing `after`: only the cells
// that changed, and nothing at all when nothing did. Without `before` the whole terminal is
// cleared and everything written. A double-byte character is written once from its first
// cell, after a blank in its second (so a terminal that draws it narrow still shows the cell
// right), and the cursor is placed explicitly after every character that is not ASCII, so a
// character the terminal measures differently cannot shift the row.
std::string FrameDiff(const TtyFrame* before, const TtyFrame& after, const TtyLayout& layout,
                      ColourMode mode, UnderlineMode underlines = UnderlineMode::Plain);

} // namespace dxv
