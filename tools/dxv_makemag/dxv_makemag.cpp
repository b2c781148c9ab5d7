// dxv-makemag: turns a PNG picture into a 16-colour MAG picture for a picture question.
//
//   dxv-makemag [options] PICTURE.PNG PICTURE.MAG
//
//   --at X,Y              the picture's top-left dot on the screen (default 424,24, where the
//                         bundled pictures stand, clear of the title line)
//   --fit                 scales a picture larger than the picture area down into it, keeping
//                         its aspect
//   --own-palette         gives the picture 16 colours of its own instead of the screen's
//   --keep LIST|screen    with --own-palette: palette entries that keep the screen's default
//                         colours, e.g. 0,7,15; "screen": the ten the question screen is drawn in
//   --transparent RRGGBB  the colour transparent dots take (default AAAAAA, the question
//                         screen's background colour 15); half-transparent ones are blended
//   --comment TEXT        the comment stored in the file (UTF-8, stored as Shift-JIS)
//   --user NAME           the author's name stored in the file (18 Shift-JIS bytes at most)
//
// A picture's palette recolours the whole screen while its question is shown. So by default
// the picture is drawn, dithered, in the screen's own 16 colours and the screen stays as it is.
// With --own-palette it gets 16 colours of its own out of the 4096 the screen shows (exactly
// when it has 16 or fewer; the same input gives the same file), and a warning names the
// screen's texts those colours make hard to read. Any PNG is read. The picture must lie within
// (415,0)-(639,250), the area the game clears before the next question. The output is written
// whole or not at all.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/picture_contrast.h"
#include "i18n/messages.h"
#include "mag/mag_file.h"
#include "mag/picture_quantiser.h"
#include "mag/picture_scaler.h"
#include "options/command_line.h"
#include "platform/render/png.h"
#include "platform/sjis.h"

namespace {

using namespace dxv;
using i18n::Format;
using i18n::Tr;

// The area the game clears after a picture question.
constexpr int kAreaLeft = 415;
constexpr int kAreaTop = 0;
constexpr int kAreaRight = 639;
constexpr int kAreaBottom = 250;
std::string Area() {
    return Tr("(415,0)-(639,250), which is 225 x 251 dots");
}

struct Options {
    int left = 424;
    int top = 24;
    bool fit = false;
    bool ownPalette = false;
    bool keep = false;
    std::array<bool, 16> kept{};
    Rgb transparent{0xAA, 0xAA, 0xAA};
    std::string comment;
    std::string user;
    std::string input;
    std::string output;
};

std::string_view Usage() {
    return Tr("usage: dxv-makemag [--at X,Y] [--fit] [--own-palette [--keep LIST|screen]]\n"
              "                   [--transparent RRGGBB] [--comment TEXT] [--user NAME]\n"
              "                   PICTURE.PNG PICTURE.MAG\n"
              "Turns a PNG picture into a 16-colour MAG picture for a picture question.\n"
              "  --at X,Y              the picture's top-left dot on the screen (default 424,24)\n"
              "  --fit                 scales a picture larger than the picture area down into it\n"
              "  --own-palette         gives the picture 16 colours of its own, not the screen's\n"
              "  --keep LIST|screen    with --own-palette: palette entries that keep the screen's\n"
              "                        colours, e.g. 0,7,15; \"screen\": those beneath its texts\n"
              "  --transparent RRGGBB  the colour transparent dots take (default AAAAAA)\n"
              "  --comment TEXT        the comment stored in the file\n"
              "  --user NAME           the author's name stored in the file (18 Shift-JIS bytes at "
              "most)\n");
}
constexpr tools::OptionSpec kOptions[] = {
    {"--at", true},          {"--fit"},           {"--own-palette"}, {"--keep", true},
    {"--transparent", true}, {"--comment", true}, {"--user", true}};

bool ParseNumber(const std::string& text, int& value, int base = 10) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, base);
    if (*end != '\0' || number < 0 || number > 0xFFFFFF) {
        return false;
    }
    value = static_cast<int>(number);
    return true;
}

bool ParseAt(const std::string& text, Options& options) {
    const std::size_t comma = text.find(',');
    return comma != std::string::npos && ParseNumber(text.substr(0, comma), options.left) &&
           ParseNumber(text.substr(comma + 1), options.top);
}

bool ParseKeep(const std::string& text, Options& options) {
    if (text == "screen") {
        // The colours beneath the screen's texts: its background, boxes, panel and bars.
        for (const ScreenText& screenText : PictureScreenTexts()) {
            options.kept[static_cast<std::size_t>(screenText.background)] = true;
        }
        return true;
    }
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        int entry = 0;
        if (!ParseNumber(text.substr(start, comma - start), entry) || entry > 15) {
            return false;
        }
        options.kept[static_cast<std::size_t>(entry)] = true;
        start = comma + 1;
    }
    return true;
}

bool ParseColour(const std::string& text, Rgb& colour) {
    int value = 0;
    if (text.size() != 6 || !ParseNumber(text, value, 16)) {
        return false;
    }
    colour = Rgb{static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                 static_cast<std::uint8_t>(value)};
    return true;
}

// False with `error` set when an option's value is wrong or the files are not two.
bool ParseOptions(const tools::CommandLine& line, Options& options, std::string& error) {
    for (const auto& [name, value] : line.options) {
        bool ok = true;
        if (name == "--fit") {
            options.fit = true;
        } else if (name == "--own-palette") {
            options.ownPalette = true;
        } else if (name == "--at") {
            ok = ParseAt(value, options);
        } else if (name == "--keep") {
            ok = ParseKeep(value, options);
            options.keep = true;
        } else if (name == "--transparent") {
            ok = ParseColour(value, options.transparent);
        } else if (name == "--comment") {
            options.comment = sjis::FromUtf8(value);
        } else {
            options.user = std::string(sjis::CutBytes(sjis::FromUtf8(value), 18));
        }
        if (!ok) {
            error = Format(Tr("%1 cannot take %2"), {name, value});
            return false;
        }
    }
    if (options.keep && !options.ownPalette) {
        error = Tr("--keep goes with --own-palette");
        return false;
    }
    if (line.operands.size() != 2) {
        error = Tr("give a PNG picture and the MAG file to write");
        return false;
    }
    options.input = line.operands[0];
    options.output = line.operands[1];
    return true;
}

bool ReadFile(const std::string& path, std::string& bytes) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

mode_t CurrentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Writes through a temporary file beside the output, renamed into place when complete.
bool WriteWhole(const std::string& path, const std::string& bytes) {
    const std::filesystem::path target(path);
    std::string temporary =
        (target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path()) /
        ".dxv-makemag-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        return false;
    }
    // The new file gets the permissions an ordinary new file gets (or those of the file it
    // replaces), not the private ones of a temporary file.
    struct stat st {};
    mode_t mode = 0666 & ~CurrentUmask();
    if (::stat(path.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    }
    ::fchmod(fd, mode);
    bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    written = ::fsync(fd) == 0 && written;
    written = ::close(fd) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

std::string Position(const Options& options) {
    return std::to_string(options.left) + "," + std::to_string(options.top);
}

// What the picture's colours do to the screen's texts, with the way out.
void WarnOfHardToReadTexts(const std::array<std::uint16_t, 16>& palette) {
    const std::string list = i18n::TrJoined(HardToReadTextNames(palette));
    if (list.empty()) {
        return;
    }
    const std::string warning =
        Format(Tr("warning: while the picture shows, its colours make these texts hard to read: "
                  "%1 (--keep screen, or leaving out --own-palette, keeps them readable)"),
               {list});
    std::fprintf(stderr, "dxv-makemag: %s\n", warning.c_str());
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "dxv-makemag: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    i18n::StartMessages();
    const tools::CommandLine line = tools::ParseCommandLine({argv + 1, argv + argc}, kOptions);
    if (line.outcome != tools::CommandLine::Outcome::Run) {
        return tools::AnswerUsage(line, "dxv-makemag", Usage());
    }
    Options options;
    try {
        std::string error;
        if (!ParseOptions(line, options, error)) {
            return tools::RefuseUsage("dxv-makemag", error, Usage());
        }
    } catch (const std::invalid_argument&) {
        return Fail(Tr("the comment and the user name must be text Shift-JIS can hold"));
    }
    std::string png;
    if (!ReadFile(options.input, png)) {
        return Fail(Format(Tr("cannot read %1"), {options.input}));
    }
    std::vector<Rgb> pixels;
    int width = 0;
    int height = 0;
    if (!DecodePng(png, pixels, width, height, options.transparent)) {
        return Fail(Format(Tr("%1 is not a PNG picture it can read"), {options.input}));
    }
    if (options.left < kAreaLeft || options.top < kAreaTop || options.left > kAreaRight ||
        options.top > kAreaBottom) {
        return Fail(Format(Tr("%1 lies outside the picture area %2"), {Position(options), Area()}));
    }
    if (options.fit) {
        FitInto(pixels, width, height, kAreaRight - options.left + 1,
                kAreaBottom - options.top + 1);
    }
    if (options.left + width - 1 > kAreaRight || options.top + height - 1 > kAreaBottom) {
        return Fail(Format(Tr("%1 is %2 x %3 dots: at %4 it leaves the picture area %5 (--fit "
                              "scales it down)"),
                           {options.input, std::to_string(width), std::to_string(height),
                            Position(options), Area()}));
    }
    QuantisedPicture quantised;
    try {
        quantised = options.ownPalette ? InOwnColours(pixels, width, height, options.kept)
                                       : InScreenColours(pixels, width, height);
    } catch (const std::exception& error) {
        return Fail(error.what());
    }
    WarnOfHardToReadTexts(quantised.palette);
    MagPicture picture;
    picture.left = options.left;
    picture.top = options.top;
    picture.width = width;
    picture.height = height;
    picture.palette = quantised.palette;
    picture.dots = quantised.indexes;
    if (!WriteWhole(options.output, EncodeMag(picture, options.user, options.comment))) {
        return Fail(Format(Tr("cannot write %1"), {options.output}));
    }
    return 0;
}
