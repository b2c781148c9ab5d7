// magview: the MAG viewer command shipped with DXV. DXV runs it for a picture question with the
// picture's file as the last argument; it draws the picture into the graphics exchange file that
// DXV_GVRAM names and sets the 16 palette entries, so the picture shows on the game's screen.
//
//   magview [-switch ...] FILE
//
// Words before the file that start with "-" are switches of other viewers, accepted and ignored;
// "--help" or "-h" alone prints this usage.
// The file is found as DXV finds files: a DOS or host path, each part matched ignoring case.
// Exit status 0 when the picture was drawn; on any failure a message, status 1 (2 for wrong use),
// and the exchange file as it was.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "mag/mag_file.h"
#include "options/command_line.h"
#include "platform/commands/command_runner.h"
#include "platform/error.h"
#include "platform/files/dos_files.h"
#include "platform/graphics/graphics_plane.h"

namespace {

using namespace dxv;

int Fail(const std::string& message) {
    std::fprintf(stderr, "magview: %s\n", message.c_str());
    return 1;
}

// The picture's bytes through DOS names: read-only, never waiting on a pipe or a device.
bool ReadPicture(const std::string& name, std::string& bytes, std::string& error) {
    try {
        const DosPaths paths(std::filesystem::current_path().string());
        DosFiles files(paths);
        files.Open(1, name, FileMode::Input);
        bytes = files.ReadBytes(1, 1, files.Length(1));
        files.Close(1);
        return true;
    } catch (const BasicError& e) {
        error = "cannot read " + name + " (error " + std::to_string(e.code()) + ")";
        return false;
    } catch (const std::filesystem::filesystem_error& e) {
        error = e.what();
        return false;
    }
}

// The exchange file, read whole and written back in place, in one piece.
class Exchange {
public:
    explicit Exchange(const char* path) : fd_(::open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC)) {}
    ~Exchange() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

    bool Read(GraphicsPlane& plane, Palette& palette) const {
        struct stat st {};
        const std::size_t wanted = gvram::Encode(plane, palette).size();
        if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) ||
            static_cast<std::size_t>(st.st_size) != wanted) {
            return false;
        }
        std::string bytes(wanted, '\0');
        return ::pread(fd_, bytes.data(), wanted, 0) == static_cast<ssize_t>(wanted) &&
               gvram::Decode(bytes, plane, palette);
    }

    bool Write(const GraphicsPlane& plane, const Palette& palette) const {
        const std::string bytes = gvram::Encode(plane, palette);
        return ::pwrite(fd_, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
    }

private:
    int fd_;
};

void Draw(const MagPicture& picture, GraphicsPlane& plane, Palette& palette) {
    for (int i = 0; i < 16; ++i) {
        palette.Set(i, picture.palette[static_cast<std::size_t>(i)]);
    }
    const std::uint8_t* dot = picture.dots.data();
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            plane.SetDot(picture.left + x, picture.top + y, *dot++);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    constexpr std::string_view kUsage =
        "usage: magview [-switch ...] FILE\n"
        "Draws a MAG picture on the screen of DXV, which runs it for picture questions.\n";
    if (argc == 2 && tools::IsHelpWord(argv[1])) {
        return tools::AnswerHelp(kUsage);
    }
    if (argc < 2) {
        return tools::RefuseUsage("magview", "no picture given", kUsage);
    }
    const char* exchangePath = std::getenv("DXV_GVRAM");
    if (exchangePath == nullptr || *exchangePath == '\0') {
        std::fprintf(stderr, "magview: DXV_GVRAM is not set: magview draws on the screen of DXV, "
                             "which runs it for picture questions\n");
        return 2;
    }
    const std::string name = argv[argc - 1];
    std::string bytes;
    std::string error;
    if (!ReadPicture(name, bytes, error)) {
        return Fail(error);
    }
    MagPicture picture;
    if (!DecodeMag(bytes, picture, error)) {
        return Fail(name + ": " + error);
    }
    GraphicsPlane plane;
    Palette palette;
    const Exchange exchange(exchangePath);
    if (!exchange.Read(plane, palette)) {
        return Fail(std::string("the exchange file ") + exchangePath + " is not one DXV wrote");
    }
    Draw(picture, plane, palette);
    if (!exchange.Write(plane, palette)) {
        return Fail(std::string("cannot write the exchange file ") + exchangePath);
    }
    return 0;
}
