/*
 * Runs a music command by checking its piece and writing an encoded request to the file that
 * call.musicPath names. RunMusicCommand takes the text from ReadPieceFile, or the built-in piece
 * when that yields nothing, and TuneLines turns it into the request's lines. The exchange file is
 * opened after the piece has passed, so an invalid tune leaves an earlier request untouched.
 */
#include "music/music_commands.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/sound/music.h"

namespace dxv {

namespace {

namespace fs = std::filesystem;

// Folds a-z alone; other bytes, those of multibyte characters included, must match exactly.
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
    // With `error` given, a folder that cannot be opened gives an empty walk and so nullopt. Of
    // two entries that differ in case alone, the first one met wins.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (SameLetters(entry.path().filename().string(), name)) {
            return entry.path();
        }
    }
    return std::nullopt;
}

std::optional<std::string> ReadPieceFile(const std::string& folder, const std::string& name) {
    const std::optional<fs::path> music = FindEntry(folder, "MUSIC");
    const std::optional<fs::path> file = music ? FindEntry(*music, name + ".MML") : std::nullopt;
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
std::optional<std::vector<std::string>> TuneLines(const std::string& name, const std::string& piece,
                                                  std::ostream& messages) {
    std::vector<std::string> lines;
    TuneState state;
    std::size_t at = 0;
    for (int number = 1; at < piece.size(); ++number) {
        // The last line may lack its newline: for "A\nB" the ends are 1 and 3 and `at` goes 0, 2,
        // 4, which ends the loop.
        const std::size_t end = std::min(piece.find('\n', at), piece.size());
        std::string line = piece.substr(at, end - at);
        at = end + 1;
        line = line.substr(0, line.find(';'));
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos) {
            continue;
        }
        // Trimming "\r" too lets files with CRLF line ends pass: "  CDE ;x" becomes "CDE".
        line = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
        try {
            ParseTune(line, state);
        } catch (const BasicError&) {
            messages << name << ": line " << number << " of its piece is no valid tune: " << line
                     << "\n";
            return std::nullopt;
        }
        lines.push_back(line);
    }
    return lines;
}

} // namespace

const MusicCommand* FindMusicCommand(std::string_view name) {
    const std::vector<MusicCommand>& commands = MusicCommands();
    const auto found = std::find_if(commands.begin(), commands.end(),
                                    [name](const MusicCommand& c) { return c.name == name; });
    return found == commands.end() ? nullptr : &*found;
}

int RunMusicCommand(const MusicCommand& command, const CommandCall& call, std::ostream& messages) {
    if (call.musicPath.empty()) {
        messages << command.name
                 << ": the game runs this command to play its music (DXV_MUSIC names the file "
                    "it writes to)\n";
        return 2;
    }
    music::Request request;
    // A Stop request goes out as constructed, so the defaults of music::Request have to mean stop.
    if (command.kind != music::Request::Kind::Stop) {
        // The built-in piece steps in when no file could be read; an empty file still replaces it,
        // and an invalid one fails the command.
        const std::optional<std::vector<std::string>> lines = TuneLines(
            command.name, ReadPieceFile(call.folder, command.name).value_or(command.builtInPiece),
            messages);
        if (!lines) {
            return 1;
        }
        request.kind = command.kind;
        request.lines = *lines;
    }
    std::ofstream out(call.musicPath, std::ios::binary | std::ios::trunc);
    out << music::Encode(request);
    // Closing flushes the buffer, so a full disk shows in the test below.
    out.close();
    if (!out) {
        messages << command.name << ": cannot write " << call.musicPath << "\n";
        return 1;
    }
    return 0;
}

} // namespace dxv
