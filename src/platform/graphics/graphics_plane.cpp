#include "platform/graphics/graphics_plane.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/error.h"

namespace dxv {

namespace {

// Line end points are 16-bit numbers on the old machine; holding them to that range keeps the
// line arithmetic exact in 64 bits.
constexpr int kCoordinateLimit = 32767;

int HoldCoordinate(int value) {
    return std::clamp(value, -kCoordinateLimit, kCoordinateLimit);
}

// The minor-axis offset of the dot `step` dots along the major axis of a line that moves
// `minor` dots while it moves `major` (both non-negative, minor <= major): Bresenham's
// choice, the exact offset rounded to the nearest dot with halves rounded down.
long long MinorOffset(long long step, long long major, long long minor) {
    return major == 0 ? 0 : (2 * step * minor + major - 1) / (2 * major);
}

} // namespace

GraphicsPlane::GraphicsPlane() : dots_(static_cast<std::size_t>(kWidth * kHeight), 0) {}

void GraphicsPlane::SetWindow(int x1, int y1, int x2, int y2) {
    x1 = std::clamp(x1, 0, kWidth - 1);
    x2 = std::clamp(x2, 0, kWidth - 1);
    y1 = std::clamp(y1, 0, kHeight - 1);
    y2 = std::clamp(y2, 0, kHeight - 1);
    left_ = std::min(x1, x2);
    right_ = std::max(x1, x2);
    top_ = std::min(y1, y2);
    bottom_ = std::max(y1, y2);
    hasWindow_ = true;
}

void GraphicsPlane::ResetWindow() {
    left_ = 0;
    top_ = 0;
    right_ = kWidth - 1;
    bottom_ = kHeight - 1;
    hasWindow_ = false;
}

void GraphicsPlane::SetWindow(const Window& window) {
    if (window.set) {
        SetWindow(window.left, window.top, window.right, window.bottom);
    } else {
        ResetWindow();
    }
}

void GraphicsPlane::ClearWindow() {
    BoxFill(left_, top_, right_, bottom_, 0);
}

void GraphicsPlane::ClearAll() {
    std::fill(dots_.begin(), dots_.end(), std::uint8_t{0});
    Touch();
}

void GraphicsPlane::SetDot(int x, int y, int colour) {
    Plot(x, y, colour);
    Touch();
}

int GraphicsPlane::DotAt(int x, int y) const {
    if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) {
        return 0;
    }
    return dots_[static_cast<std::size_t>(y * kWidth + x)];
}

void GraphicsPlane::HorizontalSpan(int x1, int x2, int y, int colour) {
    if (y < top_ || y > bottom_) {
        return;
    }
    const int from = std::max(std::min(x1, x2), left_);
    const int to = std::min(std::max(x1, x2), right_);
    if (from > to) {
        return;
    }
    auto row = dots_.begin() + y * kWidth;
    std::fill(row + from, row + to + 1, static_cast<std::uint8_t>(colour & 15));
}

// Both ends are drawn, and a line gives the same dots whichever end it starts from: the ends
// are put in order along the major axis before the dots are chosen. Only the part of the
// major axis inside the window is walked, so a long line costs no more than a short one.
void GraphicsPlane::Line(int x1, int y1, int x2, int y2, int colour) {
    x1 = HoldCoordinate(x1);
    y1 = HoldCoordinate(y1);
    x2 = HoldCoordinate(x2);
    y2 = HoldCoordinate(y2);
    if (std::abs(x2 - x1) >= std::abs(y2 - y1)) {
        if (x1 > x2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const long long major = x2 - x1;
        const long long minor = std::abs(y2 - y1);
        const int direction = y2 >= y1 ? 1 : -1;
        for (int x = std::max(x1, left_); x <= std::min(x2, right_); ++x) {
            const long long y = y1 + direction * MinorOffset(x - x1, major, minor);
            if (y >= top_ && y <= bottom_) {
                Plot(x, static_cast<int>(y), colour);
            }
        }
    } else {
        if (y1 > y2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const long long major = y2 - y1;
        const long long minor = std::abs(x2 - x1);
        const int direction = x2 >= x1 ? 1 : -1;
        for (int y = std::max(y1, top_); y <= std::min(y2, bottom_); ++y) {
            const long long x = x1 + direction * MinorOffset(y - y1, major, minor);
            if (x >= left_ && x <= right_) {
                Plot(static_cast<int>(x), y, colour);
            }
        }
    }
    Touch();
}

void GraphicsPlane::Box(int x1, int y1, int x2, int y2, int colour) {
    const int xLow = std::min(x1, x2);
    const int xHigh = std::max(x1, x2);
    const int yLow = std::min(y1, y2);
    const int yHigh = std::max(y1, y2);
    HorizontalSpan(xLow, xHigh, yLow, colour);
    HorizontalSpan(xLow, xHigh, yHigh, colour);
    for (int y = std::max(yLow, top_); y <= std::min(yHigh, bottom_); ++y) {
        Plot(xLow, y, colour);
        Plot(xHigh, y, colour);
    }
    Touch();
}

void GraphicsPlane::BoxFill(int x1, int y1, int x2, int y2, int colour) {
    const int yFrom = std::max(std::min(y1, y2), top_);
    const int yTo = std::min(std::max(y1, y2), bottom_);
    for (int y = yFrom; y <= yTo; ++y) {
        HorizontalSpan(x1, x2, y, colour);
    }
    Touch();
}

// A scanline fill with its own stack of seeds, so no region can overflow the call stack. A dot
// is passable when it is inside the window, not of the border colour and not yet visited; the
// visited map (not the fill colour) is what ends the fill, so dots that already hold the fill
// colour are crossed like any other and a fill in a colour already present still terminates.
void GraphicsPlane::Paint(int x, int y, int colour, int border) {
    const std::uint8_t borderColour = static_cast<std::uint8_t>(border & 15);
    if (!InWindow(x, y) || dots_[static_cast<std::size_t>(y * kWidth + x)] == borderColour) {
        return;
    }
    const int windowWidth = right_ - left_ + 1;
    std::vector<std::uint8_t> visited(static_cast<std::size_t>(windowWidth * (bottom_ - top_ + 1)),
                                      0);
    auto index = [&](int px, int py) { return static_cast<std::size_t>(py * kWidth + px); };
    auto mark = [&](int px, int py) -> std::uint8_t& {
        return visited[static_cast<std::size_t>((py - top_) * windowWidth + (px - left_))];
    };
    auto open = [&](int px, int py) {
        return dots_[index(px, py)] != borderColour && mark(px, py) == 0;
    };

    const std::uint8_t fill = static_cast<std::uint8_t>(colour & 15);
    std::vector<std::pair<int, int>> seeds{{x, y}};
    while (!seeds.empty()) {
        const auto [seedX, seedY] = seeds.back();
        seeds.pop_back();
        if (!open(seedX, seedY)) {
            continue;
        }
        int spanLeft = seedX;
        while (spanLeft > left_ && open(spanLeft - 1, seedY)) {
            --spanLeft;
        }
        int spanRight = seedX;
        while (spanRight < right_ && open(spanRight + 1, seedY)) {
            ++spanRight;
        }
        for (int px = spanLeft; px <= spanRight; ++px) {
            mark(px, seedY) = 1;
            dots_[index(px, seedY)] = fill;
        }
        // One seed for each run of passable dots touching the span in the rows above and below.
        for (const int row : {seedY - 1, seedY + 1}) {
            if (row < top_ || row > bottom_) {
                continue;
            }
            bool inRun = false;
            for (int px = spanLeft; px <= spanRight; ++px) {
                const bool passable = open(px, row);
                if (passable && !inRun) {
                    seeds.emplace_back(px, row);
                }
                inRun = passable;
            }
        }
    }
    Touch();
}

std::size_t GraphicsPlane::BlockSize(int width, int height) {
    const auto rowBytes = static_cast<std::size_t>((std::max(width, 0) + 7) / 8);
    return rowBytes * static_cast<std::size_t>(std::max(height, 0)) * 4 + 4;
}

std::vector<std::uint8_t> GraphicsPlane::StoreBlock(int x1, int y1, int x2, int y2) const {
    const int xLow = std::min(x1, x2);
    const int yLow = std::min(y1, y2);
    const long long widthDots = static_cast<long long>(std::max(x1, x2)) - xLow + 1;
    const long long heightDots = static_cast<long long>(std::max(y1, y2)) - yLow + 1;
    // The header holds 16-bit sizes; the old runtime refused anything larger.
    if (widthDots > 0xFFFF || heightDots > 0xFFFF) {
        throw BasicError(err::kIllegalFunctionCall);
    }
    const int width = static_cast<int>(widthDots);
    const int height = static_cast<int>(heightDots);
    std::vector<std::uint8_t> block(BlockSize(width, height), 0);
    block[0] = static_cast<std::uint8_t>(width & 0xFF);
    block[1] = static_cast<std::uint8_t>(width >> 8);
    block[2] = static_cast<std::uint8_t>(height & 0xFF);
    block[3] = static_cast<std::uint8_t>(height >> 8);
    const auto rowBytes = static_cast<std::size_t>((width + 7) / 8);
    for (int row = 0; row < height; ++row) {
        const std::size_t rowStart = 4 + static_cast<std::size_t>(row) * 4 * rowBytes;
        for (int column = 0; column < width; ++column) {
            const int colour = DotAt(xLow + column, yLow + row);
            const auto bit = static_cast<std::uint8_t>(0x80 >> (column % 8));
            for (std::size_t plane = 0; plane < 4; ++plane) {
                if ((colour >> plane) & 1) {
                    block[rowStart + plane * rowBytes + static_cast<std::size_t>(column / 8)] |=
                        bit;
                }
            }
        }
    }
    return block;
}

// Dots are drawn while all four of their plane bytes are in the block, so a short block draws
// its whole rows and the start of the row it ends in.
void GraphicsPlane::PutBlock(int x, int y, const std::vector<std::uint8_t>& block) {
    if (block.size() < 4) {
        return;
    }
    const int width = block[0] | (block[1] << 8);
    const int height = block[2] | (block[3] << 8);
    const auto rowBytes = static_cast<std::size_t>((width + 7) / 8);
    const long long firstRow = std::max<long long>(0, static_cast<long long>(top_) - y);
    const long long lastRow = std::min<long long>(height - 1, static_cast<long long>(bottom_) - y);
    const long long firstColumn = std::max<long long>(0, static_cast<long long>(left_) - x);
    const long long lastColumn = std::min<long long>(width - 1, static_cast<long long>(right_) - x);
    for (long long row = firstRow; row <= lastRow; ++row) {
        const std::size_t rowStart = 4 + static_cast<std::size_t>(row) * 4 * rowBytes;
        for (long long column = firstColumn; column <= lastColumn; ++column) {
            const std::size_t byte = rowStart + static_cast<std::size_t>(column / 8);
            if (byte + 3 * rowBytes >= block.size()) {
                break;
            }
            const int shift = 7 - static_cast<int>(column % 8);
            int colour = 0;
            for (std::size_t plane = 0; plane < 4; ++plane) {
                colour |= ((block[byte + plane * rowBytes] >> shift) & 1) << plane;
            }
            Plot(static_cast<int>(x + column), static_cast<int>(y + row), colour);
        }
    }
    Touch();
}

std::array<std::uint16_t, 16> Palette::Default() {
    std::array<std::uint16_t, 16> entries{};
    for (int index = 1; index < 16; ++index) {
        const int level = index < 8 ? 15 : 10;
        const int red = (index >> 2) & 1;
        const int green = (index >> 1) & 1;
        const int blue = index & 1;
        entries[static_cast<std::size_t>(index)] =
            static_cast<std::uint16_t>(level * (red * 256 + green * 16 + blue));
    }
    entries[8] = 0x777;
    return entries;
}

void Palette::Reset() {
    entries_ = Default();
    ++revision_;
}

void Palette::Set(int index, int value) {
    if (index < 0 || index > 15 || value < 0 || value > 0xFFF) {
        throw BasicError(err::kIllegalFunctionCall);
    }
    entries_[static_cast<std::size_t>(index)] = static_cast<std::uint16_t>(value);
    ++revision_;
}

} // namespace dxv
