#pragma once

namespace dxv {

// Switches the desktop's input method between Japanese conversion and direct typing, where
// the desktop offers a way to: fcitx5's remote command ("fcitx5-remote -o" / "-c"), looked
// up on PATH and run directly. Where there is none, the player's own toggle key decides.
void SwitchDesktopInputMethod(bool on);

} // namespace dxv
