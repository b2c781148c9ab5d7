/*
 * Turns the machine's text and graphics planes into a grid of coloured terminal cells, and two
 * such grids into the escape sequences that update a terminal. Build samples the dots behind each
 * cell, picks the text, colours and underline, and stores them in a TtyFrame. FrameDiff then walks
 * the new frame in reading order and hands each changed cell to a DiffWriter, whose record of
 * cursor position and style lets it leave out redundant sequences. That record starts out unknown
 * with each diff, so the first cell written carries a full position and style. Rows and columns
 * count from 1, dots from 0.
 */
#include "platform/frontend/tty/tty_frame.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/graphics/graphics_plane.h"
#include "platform/input/mouse_device.h"
#include "platform/sjis.h"

namespace dxv {

namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
constexpr int kColumns = TextPlane::kColumns;
constexpr int kRows = TextPlane::kRows;
constexpr std::uint16_t kFullWidthSpace = 0x8140;

// The palette index held by most of the dots under `cells` cells from (column, row); a tie
// goes to the lower index.
int MajorityColour(const GraphicsPlane& graphics, int row, int column, int cells) {
    std::array<int, 16> counts{};
    const std::uint8_t* dots = graphics.Dots();
    const int x0 = (column - 1) * kCellWidth;
    // Without this limit a span reaching past the last column would count dots from the start of
    // the next dot row.
    const int x1 = std::min(x0 + cells * kCellWidth, GraphicsPlane::kWidth);
    for (int y = (row - 1) * kCellHeight; y < row * kCellHeight; ++y) {
        const std::uint8_t* line = dots + y * GraphicsPlane::kWidth;
        for (int x = x0; x < x1; ++x) {
            // The mask keeps the index inside the 16 counters whatever the upper bits of the dot
            // hold.
            ++counts[line[x] & 15];
        }
    }
    int best = 0;
    for (int i = 1; i < 16; ++i) {
        if (counts[static_cast<std::size_t>(i)] > counts[static_cast<std::size_t>(best)]) {
            best = i;
        }
    }
    return best;
}

// The colour of all 8 dots of dot row `y` under `column`; none when they differ.
std::optional<int> RunColour(const GraphicsPlane& graphics, int y, int column) {
    const std::uint8_t* dots =
        graphics.Dots() + y * GraphicsPlane::kWidth + (column - 1) * kCellWidth;
    const int colour = dots[0] & 15;
    for (int x = 1; x < kCellWidth; ++x) {
        if ((dots[x] & 15) != colour) {
            return std::nullopt;
        }
    }
    return colour;
}

// A line one dot thick along dot row `y` under `column`: its colour, when neither dot row next
// to it (`y` - 1 and `y` + 1, where the plane has them) is all that colour too.
std::optional<int> ThinLine(const GraphicsPlane& graphics, int y, int column) {
    const std::optional<int> line = RunColour(graphics, y, column);
    // A neighbouring row of mixed colours yields no run colour, so it does not disqualify the
    // line; only a solid run of the same colour does.
    for (const int beside : {y - 1, y + 1}) {
        if (line && beside >= 0 && beside < GraphicsPlane::kHeight &&
            RunColour(graphics, beside, column) == line) {
            return std::nullopt;
        }
    }
    return line;
}

// The palette index of the line under the text of cell (row, column), if there is one;
// `majority` gives the colour of each single cell.
std::optional<int> UnderlineColour(const GraphicsPlane& graphics,
                                   const std::array<std::uint8_t, kColumns * kRows>& majority,
                                   int row, int column) {
    // Valid for rows 1 to kRows only, since the table has no entry for a row beyond the screen.
    const auto cellColour = [&](int r) {
        return majority[static_cast<std::size_t>((r - 1) * kColumns + column - 1)];
    };
    const int own = cellColour(row);
    // Row 3 ends at dot row 47, and the cell below starts at dot row 48. The cell's own bottom row
    // is tried first, so it wins if both hold a line.
    const int bottom = row * kCellHeight - 1;
    if (const std::optional<int> line = ThinLine(graphics, bottom, column); line && *line != own) {
        return line;
    }
    // The last text row has nothing below it; going on would read past the end of the majority
    // table.
    if (row < kRows) {
        const int top = row * kCellHeight; // of the cell below
        const std::optional<int> line = ThinLine(graphics, top, column);
        // The line lies inside the lower cell, so it must stand out from that cell's colour as
        // well as from this one's.
        if (line && *line != own && *line != cellColour(row + 1)) {
            return line;
        }
    }
    return std::nullopt;
}

// Control codes count as blank, not just spaces. Utf8 relies on this to keep such bytes out of the
// terminal's stream, where they would act as commands.
bool ShowsBlank(const TextCell& cell) {
    if (cell.part == CellPart::Lead) {
        return cell.code == kFullWidthSpace;
    }
    return cell.code <= 0x20 || cell.code == 0x7F;
}

constexpr std::array<int, 6> kCubeLevels{0, 95, 135, 175, 215, 255};

int Square(int v) {
    return v * v;
}

// The square root is left out because the results are only compared with each other.
int Distance(Rgb a, int r, int g, int b) {
    return Square(a.r - r) + Square(a.g - g) + Square(a.b - b);
}

// Returns an index from 0 to 5, not a level: 100 gives 1, for level 95. A tie keeps the lower
// index, so 115, midway between 95 and 135, also gives 1.
int NearestCubeLevel(int value) {
    int best = 0;
    for (int i = 1; i < 6; ++i) {
        if (std::abs(kCubeLevels[static_cast<std::size_t>(i)] - value) <
            std::abs(kCubeLevels[static_cast<std::size_t>(best)] - value)) {
            best = i;
        }
    }
    return best;
}

// Writes the changes of one frame, keeping track of where the terminal's cursor is and which
// colours it draws with, so no move or colour is sent twice.
class DiffWriter {
public:
    // The layout is held by reference and must outlive the writer.
    DiffWriter(const TtyLayout& layout, ColourMode mode, UnderlineMode underlines)
        : layout_(layout), mode_(mode), underlines_(underlines) {}

    // Takes screen coordinates and adds the layout's margins: with left 20 and top 5, cell (1, 1)
    // is sent as row 6, column 21.
    void MoveTo(int row, int column) {
        if (row == row_ && column == column_) {
            return;
        }
        out_ += "\x1b[" + std::to_string(row + layout_.top) + ";" +
                std::to_string(column + layout_.left) + "H";
        row_ = row;
        column_ = column;
    }

    void Put(int row, int column, const TtyCell& cell) {
        if (cell.width == 2) {
            MoveTo(row, column + 1);
            Style(cell);
            out_ += ' ';
            // The blank has moved the terminal's cursor on, but the record still says column + 1.
            // That differs from the target, so this move is sent. The style set for the blank
            // still holds for the character.
            MoveTo(row, column);
            out_ += cell.text;
            // Row 0 matches no real cell, so the next MoveTo sends a position.
            row_ = 0;
            return;
        }
        MoveTo(row, column);
        Style(cell);
        out_ += cell.text;
        const bool ascii = cell.text.size() == 1 && static_cast<unsigned char>(cell.text[0]) < 0x80;
        // An ASCII character advances the cursor by exactly one, so a run of changed cells needs a
        // single move. After the last column the terminal may wrap or stay put, so the position is
        // treated as unknown.
        if (ascii && column < kColumns) {
            column_ = column + 1;
        } else {
            row_ = 0;
        }
    }

    std::string& Out() { return out_; }

private:
    // Collects only the attributes that differ from the previous cell into one sequence, and sends
    // nothing when none do.
    void Style(const TtyCell& cell) {
        std::string sgr;
        const auto add = [&sgr](const std::string& part) {
            sgr += (sgr.empty() ? "" : ";") + part;
        };
        // The reset has to be the first parameter, because it would cancel any colour placed
        // before it. It also ends blinking and underlining, so neither needs switching off here.
        if (!styleKnown_) {
            add(cell.blink ? "0;5" : "0");
        } else if (cell.blink != blink_) {
            add(cell.blink ? "5" : "25");
        }
        if (!styleKnown_ || cell.fg != fg_) {
            add(Colour(38, cell.fg));
        }
        if (!styleKnown_ || cell.bg != bg_) {
            add(Colour(48, cell.bg));
        }
        const bool underlined = styleKnown_ && underline_.has_value();
        if (cell.underline && !underlined) {
            add("4");
        } else if (!cell.underline && underlined) {
            add("24");
        }
        // The colour is sent again whenever an underline starts, so nothing depends on what the
        // terminal kept from an earlier one. In plain mode a mere change of line colour sends
        // nothing.
        if (cell.underline && underlines_ == UnderlineMode::Coloured &&
            (!underlined || *cell.underline != *underline_)) {
            add(Colour(58, *cell.underline));
        }
        if (!sgr.empty()) {
            out_ += "\x1b[" + sgr + "m";
        }
        styleKnown_ = true;
        blink_ = cell.blink;
        fg_ = cell.fg;
        bg_ = cell.bg;
        underline_ = cell.underline;
    }

    // The layer is the SGR code: 38 for the foreground, 48 for the background, 58 for the
    // underline. Direct colour follows it with 2 and three components, the palette form with 5 and
    // one index.
    std::string Colour(int layer, Rgb colour) const {
        if (mode_ == ColourMode::TrueColour) {
            return std::to_string(layer) + ";2;" + std::to_string(colour.r) + ";" +
                   std::to_string(colour.g) + ";" + std::to_string(colour.b);
        }
        return std::to_string(layer) + ";5;" + std::to_string(NearestXterm256(colour));
    }

    const TtyLayout& layout_;
    ColourMode mode_;
    UnderlineMode underlines_;
    std::string out_;
    int row_ = 0; // 0: not known
    int column_ = 0;
    bool styleKnown_ = false;
    bool blink_ = false;
    Rgb fg_;
    Rgb bg_;
    std::optional<Rgb> underline_;
};

// Style 1 is a blinking block and style 3 a blinking underline.
const char* CursorShape(const TtyCursor& cursor) {
    return cursor.block ? "\x1b[1 q" : "\x1b[3 q";
}

} // namespace

const std::string& TtyFrameBuilder::Utf8(const TextCell& cell) {
    const bool wide = cell.part == CellPart::Lead;
    // Bit 16 separates double-byte codes from single ones in the shared cache: a single 0x41 has
    // key 0x41, while a double-byte 0x8140 has key 0x18140.
    const std::uint32_t key = (wide ? 0x10000u : 0u) | cell.code;
    auto it = utf8_.find(key);
    if (it == utf8_.end()) {
        std::string bytes;
        if (wide) {
            // Shift-JIS puts the high byte first.
            bytes = {static_cast<char>(cell.code >> 8), static_cast<char>(cell.code & 0xFF)};
        } else {
            bytes = ShowsBlank(cell) ? " " : std::string(1, static_cast<char>(cell.code));
        }
        it = utf8_.emplace(key, sjis::ToUtf8(bytes)).first;
    }
    return it->second;
}

TtyFrame TtyFrameBuilder::Build(const TextPlane& text, const GraphicsPlane& graphics,
                                const Palette& palette, const MouseDevice& mouse) {
    std::array<Rgb, 16> colours{};
    for (int i = 0; i < 16; ++i) {
        colours[static_cast<std::size_t>(i)] = PaletteRgb(palette.Entry(i));
    }
    const bool pointerShown = mouse.PointerShown();
    // Clamping comes before the division so that the pointer lands on a real cell. A dot position
    // of x 100, y 100 becomes column 13, row 7.
    const int pointerRow = std::clamp(mouse.Y(), 0, GraphicsPlane::kHeight - 1) / kCellHeight + 1;
    const int pointerColumn = std::clamp(mouse.X(), 0, GraphicsPlane::kWidth - 1) / kCellWidth + 1;
    // Filled for the whole screen before any cell is built, because the underline test also looks
    // at the row below.
    std::array<std::uint8_t, kColumns * kRows> majority{};
    for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            majority[static_cast<std::size_t>((row - 1) * kColumns + column - 1)] =
                static_cast<std::uint8_t>(MajorityColour(graphics, row, column, 1));
        }
    }

    TtyFrame frame;
    for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= kColumns;) {
            TextCell cell = text.Cell(row, column);
            // A first half in the last column has no room for its second, so it falls through to
            // the blank below.
            const bool wide = cell.part == CellPart::Lead && column < kColumns;
            if (!wide && cell.part != CellPart::Single) {
                cell = TextCell{0x20, cell.attr, CellPart::Single}; // half a character: blank
            }
            int attr = cell.attr;
            // The pointer over either half recolours the whole double-byte character.
            if (pointerShown && row == pointerRow &&
                (column == pointerColumn || (wide && column + 1 == pointerColumn))) {
                attr = PointerAttribute(attr, ShowsBlank(cell), mouse);
            }
            const Rgb ink = TextRgb(attr);
            // The dots of both halves are counted together, which the single-cell table cannot
            // supply: 70 dots of colour 1 against 58 of colour 2 on the left are outvoted by 128
            // of colour 2 on the right.
            const Rgb beneath = colours[static_cast<std::size_t>(
                MajorityColour(graphics, row, column, wide ? 2 : 1))];
            const bool reverse = (attr & colour::kReverse) != 0;

            TtyCell& out = frame.At(row, column);
            out.text = Utf8(cell);
            out.width = wide ? 2 : 1;
            out.fg = reverse ? beneath : ink;
            out.bg = reverse ? ink : beneath;
            out.blink = (attr & colour::kBlink) != 0;
            // For a double-byte character only the first column is tested, and the second half
            // copies the result.
            if (const std::optional<int> line = UnderlineColour(graphics, majority, row, column)) {
                out.underline = colours[static_cast<std::size_t>(*line)];
            } else {
                out.underline.reset();
            }
            if (wide) {
                TtyCell& second = frame.At(row, column + 1);
                // Copied after the colours and underline are settled, so both halves match. Width
                // 0 then tells FrameDiff to skip this cell.
                second = out;
                second.text.clear();
                second.width = 0;
            }
            column += wide ? 2 : 1;
        }
    }
    frame.cursor.visible = text.CursorVisible();
    frame.cursor.row = std::clamp(text.Row(), 1, kRows);
    frame.cursor.column = std::clamp(text.Column(), 1, kColumns);
    frame.cursor.block = text.CursorLastLine() - text.CursorFirstLine() + 1 >= kCellHeight / 2;
    return frame;
}

ColourMode ColourModeFromEnvironment() {
    const char* value = std::getenv("COLORTERM");
    const std::string_view name = value == nullptr ? "" : value;
    return name == "truecolor" || name == "24bit" ? ColourMode::TrueColour : ColourMode::Palette256;
}

UnderlineMode UnderlineModeFromEnvironment() {
    // An unset variable reads as empty, so the tests below need no null checks.
    const auto setting = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string_view(value == nullptr ? "" : value);
    };
    const std::string_view term = setting("TERM");
    const bool known = !setting("TMUX").empty() || term.starts_with("tmux") ||
                       term == "xterm-kitty" || term.starts_with("foot") ||
                       setting("TERM_PROGRAM") == "WezTerm" ||
                       std::atoi(std::string(setting("VTE_VERSION")).c_str()) >= 5200;
    return known ? UnderlineMode::Coloured : UnderlineMode::Plain;
}

int NearestXterm256(Rgb colour) {
    // The squared distance is a sum over the channels, so choosing the nearest level for each one
    // gives the nearest cube colour overall.
    const int r = NearestCubeLevel(colour.r);
    const int g = NearestCubeLevel(colour.g);
    const int b = NearestCubeLevel(colour.b);
    const int cubeDistance = Distance(colour, kCubeLevels[static_cast<std::size_t>(r)],
                                      kCubeLevels[static_cast<std::size_t>(g)],
                                      kCubeLevels[static_cast<std::size_t>(b)]);
    const int mean = (colour.r + colour.g + colour.b) / 3;
    // Greys run from 8 to 238 in steps of 10, and adding 5 rounds to the nearest. A mean of 128
    // gives step 12, level 128; the clamp holds very dark and very light means to the ends of the
    // ramp.
    const int grey = std::clamp((mean - 8 + 5) / 10, 0, 23);
    const int level = 8 + 10 * grey;
    // A tie goes to the cube. Mid grey (128, 128, 128) is 147 from the cube's 135 but 0 from the
    // ramp, so it becomes 244; pure white matches the cube exactly and becomes 231.
    if (Distance(colour, level, level, level) < cubeDistance) {
        return 232 + grey;
    }
    return 16 + 36 * r + 6 * g + b;
}

// An odd spare column or row ends up on the right or at the bottom. A terminal smaller than the
// screen gets margins of 0, not negative ones.
TtyLayout CentredLayout(int columns, int rows) {
    return TtyLayout{std::max(0, (columns - kColumns) / 2), std::max(0, (rows - kRows) / 2)};
}

// With a left margin of 20, terminal column 21 maps to dot 4, the middle of the first cell.
// Positions in the margins are held to the nearest edge.
void CellToDot(const TtyLayout& layout, int column, int row, int& x, int& y) {
    x = std::clamp((column - 1 - layout.left) * kCellWidth + kCellWidth / 2, 0,
                   GraphicsPlane::kWidth - 1);
    y = std::clamp((row - 1 - layout.top) * kCellHeight + kCellHeight / 2, 0,
                   GraphicsPlane::kHeight - 1);
}

std::string FrameDiff(const TtyFrame* before, const TtyFrame& after, const TtyLayout& layout,
                      ColourMode mode, UnderlineMode underlines) {
    DiffWriter body(layout, mode, underlines);
    for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            const TtyCell& cell = after.At(row, column);
            if (cell.width == 0) {
                continue; // written with its first half
            }
            // The null test must come first, as it guards the reads of the earlier frame. A change
            // in the second half alone also rewrites the character, since that half is skipped on
            // its own.
            const bool changed =
                before == nullptr || before->At(row, column) != cell ||
                (cell.width == 2 && before->At(row, column + 1) != after.At(row, column + 1));
            if (changed) {
                body.Put(row, column, cell);
            }
        }
    }

    // With no earlier frame the cursor counts as hidden, which matches the hide sequence put in
    // front of a full redraw.
    const TtyCursor hidden;
    const TtyCursor& was = before == nullptr ? hidden : before->cursor;
    const TtyCursor& now = after.cursor;
    // Taken before any cursor bytes join the same buffer, or those would count as written cells.
    const bool cellsWritten = !body.Out().empty();
    if (!cellsWritten && was == now) {
        return {};
    }
    // The cursor is hidden while cells are written, so it is never seen moving over them.
    const bool hideWhileWriting = was.visible && cellsWritten;
    if (now.visible) {
        if (!was.visible || was.block != now.block) {
            body.Out() += CursorShape(now);
        }
        // Follows all cell output so the cursor ends up in its place; it sends nothing if the last
        // character already left it there.
        body.MoveTo(now.row, now.column);
        if (!was.visible || hideWhileWriting) {
            body.Out() += "\x1b[?25h";
        }
    } else if (was.visible && !hideWhileWriting) {
        body.Out() += "\x1b[?25l";
    }
    if (before == nullptr) {
        // Attributes are reset before clearing because many terminals fill the erased area with
        // the current background colour, which would tint the margins.
        return "\x1b[0m\x1b[?25l\x1b[2J" + body.Out();
    }
    return (hideWhileWriting ? "\x1b[?25l" : "") + body.Out();
}

} // namespace dxv
