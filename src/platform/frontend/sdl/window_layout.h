#pragma once

namespace dxv {

// Where the 640 x 400 picture sits in the window's drawing area, in the area's pixels.
struct PictureRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PictureRect&) const = default;
};

// The largest whole multiple of the picture that fits in an area of `width` x `height`,
// centred with black bars around it; an area smaller than the picture gets the picture shrunk
// to fit, its shape kept.
PictureRect FitPicture(int width, int height);

// The whole scale of a picture placed by FitPicture (0 when it was shrunk).
int WholeScale(const PictureRect& rect);

// A point of the drawing area as a dot of the picture, held inside the 640 x 400 plane (a
// point on the bars goes to the nearest edge).
void AreaToDot(const PictureRect& rect, int x, int y, int& dotX, int& dotY);

// The area's pixels covering a rectangle of the picture's dots.
PictureRect DotsToArea(const PictureRect& rect, int dotX, int dotY, int dotWidth, int dotHeight);

} // namespace dxv
