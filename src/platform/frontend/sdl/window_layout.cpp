/*
 * Places the 640 x 400 picture in a drawing area and converts between the area's pixels and the
 * picture's dots. FitPicture makes the rectangle the other functions take; AreaToDot divides by
 * its sides, which FitPicture keeps at 1 or more.
 */
#include "platform/frontend/sdl/window_layout.h"

#include <algorithm>

#include "platform/render/composite.h"

namespace dxv {

PictureRect FitPicture(int width, int height) {
    int shownWidth = 0;
    int shownHeight = 0;
    const int scale = std::min(width / kScreenWidth, height / kScreenHeight);
    // An area of 1300 x 900 gives scale 2: 1280 x 800 at 10, 50.
    if (scale >= 1) {
        shownWidth = kScreenWidth * scale;
        shownHeight = kScreenHeight * scale;
    } else if (width * kScreenHeight <= height * kScreenWidth) {
        // Width is the tighter side: 320 x 300 gives 320 x 200 at 0, 50.
        shownWidth = std::max(width, 1);
        shownHeight = std::max(width * kScreenHeight / kScreenWidth, 1);
    } else {
        shownHeight = std::max(height, 1);
        shownWidth = std::max(height * kScreenWidth / kScreenHeight, 1);
    }
    return {(width - shownWidth) / 2, (height - shownHeight) / 2, shownWidth, shownHeight};
}

int WholeScale(const PictureRect& rect) {
    // A shrunk picture is 1 to 639 wide, so the remainder is never zero for it.
    return rect.width % kScreenWidth == 0 ? rect.width / kScreenWidth : 0;
}

void AreaToDot(const PictureRect& rect, int x, int y, int& dotX, int& dotY) {
    const auto scaled = [](int offset, int shown, int dots) {
        const long long dot = static_cast<long long>(offset) * dots / shown;
        return static_cast<int>(std::clamp<long long>(dot, 0, dots - 1));
    };
    dotX = scaled(x - rect.x, rect.width, kScreenWidth);
    dotY = scaled(y - rect.y, rect.height, kScreenHeight);
}

PictureRect DotsToArea(const PictureRect& rect, int dotX, int dotY, int dotWidth, int dotHeight) {
    const auto area = [](int dot, int shown, int dots) {
        return static_cast<int>(static_cast<long long>(dot) * shown / dots);
    };
    const int left = rect.x + area(dotX, rect.width, kScreenWidth);
    const int top = rect.y + area(dotY, rect.height, kScreenHeight);
    // The far edge is scaled, not the size, so neighbouring rectangles round to the same border
    // and meet.
    const int right = rect.x + area(dotX + dotWidth, rect.width, kScreenWidth);
    const int bottom = rect.y + area(dotY + dotHeight, rect.height, kScreenHeight);
    return {left, top, right - left, bottom - top};
}

} // namespace dxv
