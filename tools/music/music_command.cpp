// One of the music commands as a program of its own, which the game spawns by name; the build
// makes one for each, named by DXV_MUSIC_NAME (music_commands.h says what they do).
#include <cstdlib>
#include <iostream>

#include "music/music_commands.h"

int main() {
    const char* exchange = std::getenv("DXV_MUSIC");
    const dxv::CommandCall call{{}, ".", "", exchange != nullptr ? exchange : ""};
    return dxv::RunMusicCommand(*dxv::FindMusicCommand(DXV_MUSIC_NAME), call, std::cerr);
}
