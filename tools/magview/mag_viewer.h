#pragma once

#include <iosfwd>

#include "platform/commands/command_runner.h"

namespace dxv {

// magview: the MAG viewer command shipped with DXV. DXV runs it for a picture question with the
// picture's file as the last argument; it draws the picture into the graphics exchange file
// (DXV_GVRAM) and sets the 16 palette entries, so the picture shows on the game's screen.
//
//   magview [-switch ...] FILE
//
// Words before the file that start with "-" are switches of other viewers, accepted and ignored.
// The file is found as DXV finds files, from the call's folder: a DOS or host path, each part
// matched ignoring case. Returns the exit status: 0 when the picture was drawn; on any failure
// a line on `messages`, status 1 (2 for wrong use), and the exchange file as it was.
int RunMagViewer(const CommandCall& call, std::ostream& messages);

} // namespace dxv
