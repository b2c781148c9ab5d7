// One of the music commands the game runs by name ("BGM", "STOP", "STAGECLR", ...). It hands
// its piece to the machine's music player through the exchange file that DXV_MUSIC names and
// ends at once; the machine plays the piece while the game goes on.
//
// The piece is MUSIC/<NAME>.MML in the current folder (the game's data folder) when there is
// one, so a player can replace it; otherwise the one built into the command, made from the
// same file of the bundled data. A piece file is tune lines in the music macro language; ";"
// starts a comment that runs to the end of its line.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/sound/music.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kName = DXV_MUSIC_NAME;
constexpr dxv::music::Request::Kind kKind = dxv::music::Request::Kind::DXV_MUSIC_KIND;
#include "built_in_piece.inc" // kBuiltInPiece

bool SameLetters(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
        if (upper(a[i]) != upper(b[i])) {
            return false;
        }
    }
    return true;
}

// The entry of `folder` named `name` in any case, if there is one.
std::optional<fs::path> FindEntry(const fs::path& folder, const std::string& name) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (SameLetters(entry.path().filename().string(), name)) {
            return entry.path();
        }
    }
    return std::nullopt;
}

std::optional<std::string> ReadPieceFile() {
    const std::optional<fs::path> folder = FindEntry(".", "MUSIC");
    const std::optional<fs::path> file =
        folder ? FindEntry(*folder, std::string(kName) + ".MML") : std::nullopt;
    if (!file) {
        return std::nullopt;
    }
    std::ifstream in(*file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The piece's tune lines without comments and blank lines; nullopt (after saying which line
// is wrong) when one is no valid tune.
std::optional<std::vector<std::string>> TuneLines(const std::string& piece) {
    std::vector<std::string> lines;
    dxv::TuneState state;
    std::size_t at = 0;
    for (int number = 1; at < piece.size(); ++number) {
        const std::size_t end = std::min(piece.find('\n', at), piece.size());
        std::string line = piece.substr(at, end - at);
        at = end + 1;
        line = line.substr(0, line.find(';'));
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos) {
            continue;
        }
        line = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
        try {
            dxv::ParseTune(line, state);
        } catch (const dxv::BasicError&) {
            std::fprintf(stderr, "%s: line %d of its piece is no valid tune: %s\n", kName, number,
                         line.c_str());
            return std::nullopt;
        }
        lines.push_back(line);
    }
    return lines;
}

} // namespace

int main() {
    const char* exchange = std::getenv("DXV_MUSIC");
    if (exchange == nullptr || *exchange == '\0') {
        std::fprintf(stderr,
                     "%s: the game runs this command to play its music (DXV_MUSIC names "
                     "the file it writes to)\n",
                     kName);
        return 2;
    }
    dxv::music::Request request;
    if (kKind != dxv::music::Request::Kind::Stop) {
        const std::optional<std::vector<std::string>> lines =
            TuneLines(ReadPieceFile().value_or(kBuiltInPiece));
        if (!lines) {
            return 1;
        }
        request.kind = kKind;
        request.lines = *lines;
    }
    std::ofstream out(exchange, std::ios::binary | std::ios::trunc);
    out << dxv::music::Encode(request);
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", kName, exchange);
        return 1;
    }
    return 0;
}
