#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace dxv {

// The 640 x 400 graphics plane of palette indexes 0-15, with its clip window. Coordinates are
// absolute dots; corners may be given in any order; drawing outside the window is clipped.
class GraphicsPlane {
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 400;

    GraphicsPlane();

    // The graphics window (absolute coordinates, inclusive). Reset makes it the whole screen.
    void SetWindow(int x1, int y1, int x2, int y2);
    void ResetWindow();
    // The window as a value, to be set again after drawing on the whole screen.
    struct Window {
        bool set = false;
        int left = 0;
        int top = 0;
        int right = kWidth - 1;
        int bottom = kHeight - 1;
    };
    Window CurrentWindow() const { return {hasWindow_, left_, top_, right_, bottom_}; }
    void SetWindow(const Window& window);
    bool HasWindow() const { return hasWindow_; }
    int WindowLeft() const { return left_; }
    int WindowTop() const { return top_; }
    int WindowRight() const { return right_; }
    int WindowBottom() const { return bottom_; }

    // Paints the window (or the whole plane) in colour 0.
    void ClearWindow();
    void ClearAll();

    void SetDot(int x, int y, int colour);
    int DotAt(int x, int y) const; // 0 outside the plane
    void Line(int x1, int y1, int x2, int y2, int colour);
    void Box(int x1, int y1, int x2, int y2, int colour);
    void BoxFill(int x1, int y1, int x2, int y2, int colour);
    // Fills the area around (x, y) bounded by dots of `border` (and the window) with `colour`.
    void Paint(int x, int y, int colour, int border);

    // A stored block in the old machine's planar form: width and height in dots (16-bit
    // little-endian each), then for each row the four colour planes in turn (plane 0 first),
    // each row of a plane padded to whole bytes, the most significant bit the leftmost dot.
    std::vector<std::uint8_t> StoreBlock(int x1, int y1, int x2, int y2) const;
    // Draws a stored block with its top-left corner at (x, y), replacing what is there; a
    // block that is too short for its header draws what it holds.
    void PutBlock(int x, int y, const std::vector<std::uint8_t>& block);
    static std::size_t BlockSize(int width, int height);

    const std::uint8_t* Dots() const { return dots_.data(); }
    std::uint64_t Revision() const { return revision_; }

private:
    bool InWindow(int x, int y) const {
        return x >= left_ && x <= right_ && y >= top_ && y <= bottom_;
    }
    void Plot(int x, int y, int colour) {
        if (InWindow(x, y)) {
            dots_[static_cast<std::size_t>(y * kWidth + x)] =
                static_cast<std::uint8_t>(colour & 15);
        }
    }
    void HorizontalSpan(int x1, int x2, int y, int colour);
    void Touch() { ++revision_; }

    std::vector<std::uint8_t> dots_;
    bool hasWindow_ = false;
    int left_ = 0;
    int top_ = 0;
    int right_ = kWidth - 1;
    int bottom_ = kHeight - 1;
    std::uint64_t revision_ = 0;
};

// The 16-entry palette of 4096 colours: each entry R*256 + G*16 + B, components 0-15.
class Palette {
public:
    Palette() { Reset(); }
    // The default: bit 0 blue, bit 1 green, bit 2 red; 1-7 at full intensity, 9-15 the same
    // hues at 10 of 15, 8 grey (7, 7, 7), 0 black.
    static std::array<std::uint16_t, 16> Default();
    void Reset();
    void Set(int index, int value);
    std::uint16_t Entry(int index) const { return entries_[static_cast<std::size_t>(index & 15)]; }
    std::uint64_t Revision() const { return revision_; }

private:
    std::array<std::uint16_t, 16> entries_{};
    std::uint64_t revision_ = 0;
};

} // namespace dxv
