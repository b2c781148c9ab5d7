#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "platform/commands/command_runner.h"
#include "platform/sound/music.h"

namespace dxv {

// The music commands the game runs by name ("BGM", "STOP", "STAGECLR", ...). Each hands its
// piece to the machine's music player through the exchange file that DXV_MUSIC names and ends
// at once; the machine plays the piece while the game goes on.
//
// The piece is MUSIC/<NAME>.MML in the call's folder (the game's data folder) when there is
// one, so a player can replace it; otherwise the one built in, made from the same file of the
// bundled data. A piece file is tune lines in the music macro language; ";" starts a comment
// that runs to the end of its line.
struct MusicCommand {
    std::string name;
    music::Request::Kind kind; // Stop for STOP, Loop for BGM, Once for the others
    std::string builtInPiece;
};

// Every music command, with the bundled data's pieces (made by the build).
const std::vector<MusicCommand>& MusicCommands();

// The command of that name (as spelt in MusicCommands()), or nullptr.
const MusicCommand* FindMusicCommand(std::string_view name);

// Runs the command; returns its exit status: 0 when the request was written; 1, with a line on
// `messages`, when the piece is no valid tune or the file cannot be written; 2 without an
// exchange file.
int RunMusicCommand(const MusicCommand& command, const CommandCall& call, std::ostream& messages);

} // namespace dxv
