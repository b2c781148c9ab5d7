// make_slot_gra <out> | make_slot_gra --check <file>
//
// Draws the slot machine's picture and writes it as SLOT.GRA: a memory-image file (marker
// 0xFD, segment, offset and length as 16-bit little-endian words, then the data) holding one
// stored graphics block of 215 x 181 dots in the planar form the game puts on the screen at
// (199,100). The three reel windows, 32 x 32 dots at (21,20), (55,20) and (89,20) of the
// picture, show the reels' three symbols: a cherry, a bell and a seven.
// --check compares an existing file with what the tool makes (status 1 when they differ).

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "options/command_line.h"
#include "platform/graphics/graphics_plane.h"

namespace {

using dxv::GraphicsPlane;
namespace tools = dxv::tools;

// Dots run from 0 to 214 across and 0 to 180 down; the box calls take inclusive corners, hence the
// "- 1" where these sizes are used.
constexpr int kWidth = 215;
constexpr int kHeight = 181;
constexpr int kReelY = 20;
// Windows start 34 dots apart and are 32 wide, which leaves 2 dots for the one-dot frames of two
// neighbours: columns 53 and 54 between the first pair.
constexpr int kReelX[3] = {21, 55, 89};
constexpr int kReelSize = 32;

// Default palette indexes.
constexpr int kBlack = 0;
constexpr int kBlue = 1;
constexpr int kGreen = 2;
constexpr int kRed = 4;
constexpr int kYellow = 6;
constexpr int kWhite = 7;
constexpr int kGrey = 8;
// A dim colour is its bright one plus 8: blue 1 and 9, red 4 and 12, yellow 6 and 14.
constexpr int kDimBlue = 9;
constexpr int kDimRed = 12;
constexpr int kDimMagenta = 13; // the screen behind the picture
constexpr int kDimYellow = 14;

// Tests each dot of the enclosing square against the radius, edge included, so a disc is 2 *
// radius + 1 dots across. For radius 2, (2,0) is drawn as 4 <= 4, but (2,1) is not, as 5 > 4.
void Disc(GraphicsPlane& plane, int cx, int cy, int radius, int colour) {
    for (int y = -radius; y <= radius; ++y) {
        for (int x = -radius; x <= radius; ++x) {
            if (x * x + y * y <= radius * radius) {
                plane.SetDot(cx + x, cy + y, colour);
            }
        }
    }
}

// The symbols take the top left corner of their window, and their offsets must stay within 0-31 to
// keep off the frame. Here the stems come first so that the fruits cover their lower ends, and the
// white glints come last.
void Cherry(GraphicsPlane& plane, int left, int top) {
    plane.Line(left + 10, top + 18, left + 17, top + 5, kGreen);
    plane.Line(left + 22, top + 20, left + 17, top + 5, kGreen);
    plane.BoxFill(left + 17, top + 4, left + 23, top + 6, kGreen);
    Disc(plane, left + 10, top + 22, 6, kRed);
    Disc(plane, left + 22, top + 23, 6, kRed);
    plane.SetDot(left + 8, top + 20, kWhite);
    plane.SetDot(left + 20, top + 21, kWhite);
}

// The disc forms the dome; the box, as wide as the disc (8 to 24), straightens its lower half, and
// a wider box makes the rim. The clapper follows the rim because it overlaps the rim's bottom row,
// 25.
void Bell(GraphicsPlane& plane, int left, int top) {
    Disc(plane, left + 16, top + 13, 8, kYellow);
    plane.BoxFill(left + 8, top + 13, left + 24, top + 22, kYellow);
    plane.BoxFill(left + 5, top + 23, left + 27, top + 25, kYellow);
    Disc(plane, left + 16, top + 27, 2, kDimYellow);
    plane.BoxFill(left + 15, top + 3, left + 17, top + 5, kDimYellow);
}

void Seven(GraphicsPlane& plane, int left, int top) {
    plane.BoxFill(left + 6, top + 4, left + 26, top + 8, kRed);
    for (int step = 0; step <= 20; ++step) {
        // The integer division moves the stroke one dot left every two rows: columns 22-26 at step
        // 0, flush with the bar's right end, and 12-16 at step 20.
        const int x = left + 25 - step / 2;
        plane.BoxFill(x - 3, top + 8 + step, x + 1, top + 8 + step, kRed);
    }
    plane.Line(left + 7, top + 5, left + 25, top + 5, kWhite);
}

// Uses picture coordinates, to the right of the cabinet. The shaft is drawn over the base's upper
// edge, and the knob, reaching down to row 37, then hides the shaft's top at row 34.
void Lever(GraphicsPlane& plane) {
    plane.BoxFill(158, 96, 190, 118, kGrey);
    plane.Box(158, 96, 190, 118, kWhite);
    plane.BoxFill(172, 34, 176, 100, kWhite);
    Disc(plane, 174, 28, 9, kRed);
    plane.SetDot(171, 24, kWhite);
    plane.SetDot(172, 24, kWhite);
}

// Fills the entire picture, so it has to run before the symbols and the lever.
void Body(GraphicsPlane& plane) {
    plane.BoxFill(0, 0, kWidth - 1, kHeight - 1, kDimMagenta);
    // The blue box covers all of this one but a strip 4 dots wide on the right and below, which
    // remains as a shadow.
    plane.BoxFill(4, 4, 150, 176, kBlack);
    plane.BoxFill(2, 2, 146, 172, kBlue);
    plane.Box(2, 2, 146, 172, kWhite);
    // The reel panel and its windows.
    plane.BoxFill(12, 11, 130, 61, kBlack);
    plane.Box(12, 11, 130, 61, kYellow);
    for (const int x : kReelX) {
        plane.BoxFill(x, kReelY, x + kReelSize - 1, kReelY + kReelSize - 1, kWhite);
        plane.Box(x - 1, kReelY - 1, x + kReelSize, kReelY + kReelSize, kDimYellow);
    }
    // Lamps, the coin slot and the payout tray.
    for (int x = 16; x <= 126; x += 10) {
        // x / 10 runs from 1 to 12, so the lamps alternate, from dim red at 16 to yellow at 126.
        Disc(plane, x, 72, 2, (x / 10) % 2 == 0 ? kYellow : kDimRed);
    }
    plane.BoxFill(60, 88, 82, 112, kDimBlue);
    plane.Box(60, 88, 82, 112, kWhite);
    plane.BoxFill(70, 92, 72, 108, kBlack);
    plane.BoxFill(16, 134, 132, 160, kBlack);
    plane.Box(16, 134, 132, 160, kGrey);
    plane.BoxFill(20, 150, 128, 156, kDimYellow);
}

std::vector<std::uint8_t> MakeSlotGra() {
    GraphicsPlane plane;
    Body(plane);
    Cherry(plane, kReelX[0], kReelY);
    Bell(plane, kReelX[1], kReelY);
    Seven(plane, kReelX[2], kReelY);
    Lever(plane);
    const std::vector<std::uint8_t> block = plane.StoreBlock(0, 0, kWidth - 1, kHeight - 1);
    // The header has 16 bits for the length, so a larger picture must still store in at most 65535
    // bytes.
    const auto length = static_cast<std::uint16_t>(block.size());
    std::vector<std::uint8_t> file{0xFD,
                                   0x00,
                                   0x00,
                                   0x00,
                                   0x00,
                                   static_cast<std::uint8_t>(length & 0xFF),
                                   static_cast<std::uint8_t>(length >> 8)};
    file.insert(file.end(), block.begin(), block.end());
    return file;
}

// Writes a neighbouring file and renames it over the target, so the target's name never refers to
// a half-written file. Being in the same folder keeps the rename within one file system.
bool WriteAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const std::string temporary = path + ".tmp";
    {
        // The inner scope closes the stream, and so flushes it, before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            return false;
        }
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

} // namespace

int main(int argc, char** argv) {
    constexpr std::string_view kUsage = "usage: make_slot_gra OUT\n"
                                        "       make_slot_gra --check FILE\n";
    constexpr tools::OptionSpec kOptions[] = {{"--check"}};
    const tools::CommandLine line = tools::ParseCommandLine({argv + 1, argv + argc}, kOptions);
    if (line.outcome != tools::CommandLine::Outcome::Run) {
        return tools::AnswerUsage(line, "make_slot_gra", kUsage);
    }
    if (line.operands.size() != 1) {
        return tools::RefuseUsage("make_slot_gra", "give one file name", kUsage);
    }
    const std::string& path = line.operands[0];
    // Both modes need the picture: one compares it, the other writes it.
    const std::vector<std::uint8_t> made = MakeSlotGra();
    if (line.Has("--check")) {
        std::ifstream in(path, std::ios::binary);
        // A file that cannot be opened reads as empty and is therefore reported as different. The
        // vectors are compared whole, length included.
        const std::vector<std::uint8_t> existing{std::istreambuf_iterator<char>(in), {}};
        if (existing != made) {
            std::fprintf(stderr, "%s is not the picture this tool makes\n", path.c_str());
            return 1;
        }
        return 0;
    }
    if (!WriteAtomically(path, made)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
