#include "game/mag_picture.h"

#include <string_view>

#include "platform/commands/command_runner.h"
#include "platform/sjis.h"
#include "program/program.h"

namespace dxv {

using namespace literals;

namespace {

constexpr std::string_view kSignature = "MAKI02  ";
constexpr char kCommentEnd = '\x1A';
// The comment end is looked for from the 33rd byte on, past the signature, machine and user.
constexpr std::size_t kCommentSearchStart = 32;
constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kModeInHeader = 3;
constexpr int kUnsupportedModes = 0x01 | 0x80; // 200 lines, 256 colours
constexpr std::size_t kPaletteSize = 48;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

int ByteAt(std::string_view bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]);
}

std::string_view DropTrailingBlanks(std::string_view name) {
    while (!name.empty() && name.back() == ' ') {
        name.remove_suffix(1);
    }
    return name;
}

} // namespace

bool HasInnerBlank(std::string_view name) {
    for (const char c : DropTrailingBlanks(name)) {
        if (IsBlank(c)) {
            return true;
        }
    }
    return false;
}

MagCheck CheckMagBytes(std::string_view bytes) {
    if (bytes.empty()) {
        return {mag::kMissing, 0};
    }
    if (bytes.substr(0, kSignature.size()) != kSignature) {
        return {mag::kNotMag, 0};
    }
    const std::size_t commentEnd = bytes.find(kCommentEnd, kCommentSearchStart);
    if (commentEnd == std::string::npos) {
        return {mag::kNotMag, 0};
    }
    const std::size_t header = commentEnd + 1;
    if (bytes.size() < header + kHeaderSize + kPaletteSize) {
        return {mag::kNotMag, header};
    }
    if ((ByteAt(bytes, header + kModeInHeader) & kUnsupportedModes) != 0) {
        return {mag::kUnsupported, header};
    }
    return {mag::kPaletteLoaded, header};
}

std::array<std::uint16_t, 16> MagPaletteOf(std::string_view bytes, const MagCheck& check) {
    std::array<std::uint16_t, 16> palette{};
    const std::size_t start = check.header + kHeaderSize;
    // Green, red, blue, the intensity in the upper four bits of each.
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const std::size_t entry = start + 3 * i;
        const int green = ByteAt(bytes, entry) >> 4;
        const int red = ByteAt(bytes, entry + 1) >> 4;
        const int blue = ByteAt(bytes, entry + 2) >> 4;
        palette[i] = static_cast<std::uint16_t>(red * 256 + green * 16 + blue);
    }
    return palette;
}

int ReadMagPalette(Program& program, const std::string& name) {
    std::string bytes;
    // The picture is read whole through an input open, which creates nothing and waits on
    // nothing. A name it cannot read is no picture; that is the answer, not an error of the game.
    try {
        DosFiles& files = program.machine.Files();
        const int number = files.FreeFile();
        files.Open(number, name, FileMode::Input);
        bytes = files.ReadBytes(number, 1, files.Length(number));
        files.Close(number);
    } catch (const BasicError&) {
        return mag::kMissing;
    }
    const MagCheck check = CheckMagBytes(bytes);
    if (check.result != mag::kPaletteLoaded) {
        return check.result;
    }
    const std::array<std::uint16_t, 16> palette = MagPaletteOf(bytes, check);
    for (int i = 0; i < 16; ++i) {
        program.machine.Colours().Set(i, palette[static_cast<std::size_t>(i)]);
    }
    return mag::kPaletteLoaded;
}

void ShowMagPicture(Program& program, std::string_view folder, std::string_view name) {
    const std::string& command = program.settings.MagViewerCommand;
    // Without a viewer the picture's path would become the program to run.
    if (command.find_first_not_of(" \t") == std::string::npos || HasInnerBlank(name)) {
        return;
    }
    const std::string path = std::string(folder) + std::string(DropTrailingBlanks(name));
    if (ReadMagPalette(program, path) != mag::kPaletteLoaded) {
        return;
    }
    // The player's data folder may hold blanks: the path goes to the viewer as one argument.
    program.machine.RunCommand(command + " " + QuotedArgument(path));
    // Only the eye sees the picture: a listener is told there is one, before the question.
    program.machine.Narration().Say("画像つきの問題"_sj);
}

} // namespace dxv
