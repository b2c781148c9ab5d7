#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dxv {

struct Program;

// The results of ReadMagPalette.
namespace mag {
inline constexpr int kPaletteLoaded = 0; // a 16-colour picture: its palette is on the screen
inline constexpr int kMissing = 1;       // no readable file of that name, or an empty one
inline constexpr int kNotMag = 2;        // wrong signature, no comment end, or cut short
inline constexpr int kUnsupported = 3;   // a 200-line or 256-colour picture
} // namespace mag

// What the bytes of a MAG file are to the game: `result` one of the results above (no bytes:
// kMissing), `header` where the 32-byte header starts when the signature and comment end are
// there.
struct MagCheck {
    int result = mag::kMissing;
    std::size_t header = 0;
};
MagCheck CheckMagBytes(std::string_view bytes);

// The 16 palette entries (R*256 + G*16 + B) of the bytes of a picture whose check gave
// kPaletteLoaded.
std::array<std::uint16_t, 16> MagPaletteOf(std::string_view bytes, const MagCheck& check);

// Whether a blank stands inside a picture name (trailing ones drop, as DOS drops them). A DOS
// file name holds none, so a picture line with one names no picture.
bool HasInnerBlank(std::string_view name);

// Checks the MAG picture `name` (a DOS name) and, for a 16-colour one, loads its 16 palette
// entries into the graphics palette. Reads the file and nothing else: it creates, deletes and
// runs nothing, and a file it cannot read is kMissing, with no error left in ErrorFlag.
int ReadMagPalette(Program& program, const std::string& name);

// The picture step of a picture question: the picture `name` (its trailing blanks dropped; one
// with a blank inside is none) in the data `folder`, the two written directly one after the
// other as the picture's path. When the check passes, runs MagViewerCommand, one blank and the
// path (quoted when the folder holds a blank), and waits for it (its status is not looked at).
// Shows no message on any failure: the question is then asked without its picture.
void ShowMagPicture(Program& program, std::string_view folder, std::string_view name);

} // namespace dxv
