/*
 * Wraps the viewer and each music command as a named callable taking a CommandCall, all of them
 * sharing one output stream that drops its text.
 */
#include "built_in_commands/built_in_commands.h"

#include <ostream>
#include <streambuf>

#include "magview/mag_viewer.h"
#include "music/music_commands.h"

namespace dxv {

namespace {

// Where a built-in command's messages go: nowhere.
std::ostream& Discarded() {
    struct NullBuffer final : std::streambuf {
        // Returning the character reports success; the base class returns end-of-file, which would
        // set the stream's badbit on the first write.
        int overflow(int c) override { return c; }
    };
    static NullBuffer buffer;
    static std::ostream stream(&buffer);
    return stream;
}

} // namespace

std::vector<BuiltInCommand> BuiltInCommands() {
    std::vector<BuiltInCommand> commands = {
        {"magview", [](const CommandCall& call) { return RunMagViewer(call, Discarded()); }}};
    for (const MusicCommand& music : MusicCommands()) {
        // The lambda holds a reference to the entry, not a copy, so what MusicCommands() gives
        // must outlive the returned commands.
        commands.push_back({music.name, [&music](const CommandCall& call) {
                                return RunMusicCommand(music, call, Discarded());
                            }});
    }
    return commands;
}

} // namespace dxv
