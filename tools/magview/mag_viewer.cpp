/*
 * Decodes a MAG picture and paints it over the screen held in an exchange file. RunMagViewer reads
 * and decodes the picture first, then loads the current screen, draws on it in memory and writes
 * it back. The exchange file is modified only by that last step, so a failure before it leaves the
 * file untouched.
 */
#include "magview/mag_viewer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "mag/mag_file.h"
#include "platform/commands/command_runner.h"
#include "platform/error.h"
#include "platform/files/dos_files.h"
#include "platform/graphics/graphics_plane.h"

namespace dxv {

namespace {

int Fail(std::ostream& messages, const std::string& message) {
    messages << "magview: " << message << "\n";
    return 1;
}

// The picture's bytes through DOS names: read-only, never waiting on a pipe or a device.
bool ReadPicture(const std::string& folder, const std::string& name, std::string& bytes,
                 std::string& error) {
    try {
        const DosPaths paths(folder);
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
    // A failed open is not reported here: fd_ stays negative and Read returns false. Without
    // O_CREAT a missing file is a failure, not a new file.
    explicit Exchange(const std::string& path)
        : fd_(::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC)) {}
    ~Exchange() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    // A copy would close the same descriptor a second time.
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

    bool Read(GraphicsPlane& plane, Palette& palette) const {
        struct stat st {};
        // Encoding the plane and palette as passed in gives the size to expect, so no length
        // constant has to follow the format.
        const std::size_t wanted = gvram::Encode(plane, palette).size();
        if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) ||
            static_cast<std::size_t>(st.st_size) != wanted) {
            return false;
        }
        std::string bytes(wanted, '\0');
        // A short read counts as failure, and Decode runs only once all the bytes are there.
        return ::pread(fd_, bytes.data(), wanted, 0) == static_cast<ssize_t>(wanted) &&
               gvram::Decode(bytes, plane, palette);
    }

    // Meant to follow a successful Read, which has checked that the file is a regular one of the
    // encoded size. The bytes go over the old ones from offset 0, without truncating.
    bool Write(const GraphicsPlane& plane, const Palette& palette) const {
        const std::string bytes = gvram::Encode(plane, palette);
        return ::pwrite(fd_, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
    }

private:
    int fd_;
};

// Expects `dots` to hold at least width * height entries, row after row without padding, since the
// pointer simply runs on. The picture's own left and top shift it on the screen.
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

int RunMagViewer(const CommandCall& call, std::ostream& messages) {
    if (call.args.empty()) {
        messages << "usage: magview [-switch ...] FILE\n";
        return 2;
    }
    if (call.gvramPath.empty()) {
        messages << "magview: DXV_GVRAM is not set: magview draws on the screen of DXV, which "
                    "runs it for picture questions\n";
        return 2;
    }
    const std::string& name = call.args.back();
    std::string bytes;
    std::string error;
    if (!ReadPicture(call.folder, name, bytes, error)) {
        return Fail(messages, error);
    }
    MagPicture picture;
    if (!DecodeMag(bytes, picture, error)) {
        // The decoder's text gets the file name put before it here, while ReadPicture's message is
        // passed on as it is.
        return Fail(messages, name + ": " + error);
    }
    GraphicsPlane plane;
    Palette palette;
    const Exchange exchange(call.gvramPath);
    // The present screen has to be loaded before drawing, so that dots outside the picture's
    // rectangle survive the write.
    if (!exchange.Read(plane, palette)) {
        return Fail(messages, "the exchange file " + call.gvramPath + " is not one DXV wrote");
    }
    Draw(picture, plane, palette);
    if (!exchange.Write(plane, palette)) {
        return Fail(messages, "cannot write the exchange file " + call.gvramPath);
    }
    return 0;
}

} // namespace dxv
