#pragma once

#include <initializer_list>
#include <string_view>

namespace dxv {

struct Program;

// A sound effect: the tune plays only when sound effects are on.
void PlayEffect(Program& program, std::string_view tune);

// A piece of music: with background music on and the FM sound source there, the external
// music command runs; otherwise, with effects on and background music off, the tunes play in
// turn; otherwise nothing sounds.
void PlayMusic(Program& program, std::string_view command,
               std::initializer_list<std::string_view> tunes);

} // namespace dxv
