#pragma once

namespace dxv::editor_colour {

// The settings editor's colours, by their role on its screens.
inline constexpr int kScreen = 13;
inline constexpr int kBox = 0;
inline constexpr int kShadow = 8;
inline constexpr int kFrame = 6;
inline constexpr int kNormal = 7;
inline constexpr int kHighlight = 3;
inline constexpr int kQuestion = 2;
inline constexpr int kWarning = 12;

} // namespace dxv::editor_colour
