#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/frontend/sdl/window_layout.h"
#include "platform/render/composite.h"

namespace dxv {

// What draws the 640 x 400 picture into the window, so that a frame costs what changed in it:
// the rows that differ from the previous frame are converted to a 32-bit format the drawing
// takes as it is, and only they are handed on.
// - The window's own surface: the changed rows are scaled into it and only they are sent to
//   the display server. No OpenGL driver is loaded: one costs tens of megabytes and, where it
//   is a software rasteriser, a pool of threads that redraws the whole window.
// - SDL's renderer when SDL_RENDER_DRIVER names one (or the surface's format is not a 32-bit
//   one): the changed rows go into a texture, which the renderer scales into the window.
class WindowPicture {
public:
    // nullptr with `error` set when the window cannot be drawn into.
    static std::unique_ptr<WindowPicture> Create(SDL_Window* window, std::string& error);
    ~WindowPicture();
    WindowPicture(const WindowPicture&) = delete;
    WindowPicture& operator=(const WindowPicture&) = delete;

    // The drawing area in pixels.
    void OutputSize(int& width, int& height) const;
    // Shows `pixels` (640 x 400, row by row) at `area`, black around it. The whole window is
    // drawn on the first frame and after Invalidate; otherwise only what changed, looked for
    // in rows `top` to `bottom` (the caller knows the others are as they were).
    void Present(const std::vector<Rgb>& pixels, const PictureRect& area, int top = 0,
                 int bottom = kScreenHeight - 1);
    // The window lost what it showed (a new size, uncovered).
    void Invalidate() { whole_ = true; }
    // "surface" (the window's own) or the renderer's name ("opengl", "software", …).
    std::string DrawingName() const;

private:
    WindowPicture() = default;
    // The first and last row of `pixels` from `first` to `last` that differ from what was
    // shown; false when none.
    bool ChangedRows(const std::vector<Rgb>& pixels, int& first, int& last) const;
    // Converts rows first to last into `out` (a 32-bit picture with rows `pitch` bytes apart).
    void Convert(const std::vector<Rgb>& pixels, int first, int last, void* out, int pitch) const;
    void PresentWithRenderer(const std::vector<Rgb>& pixels, const PictureRect& area, int first,
                             int last);
    void PresentOnSurface(const std::vector<Rgb>& pixels, const PictureRect& area, int first,
                          int last);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr; // null: the window's surface is drawn on
    SDL_Texture* texture_ = nullptr;
    SDL_Surface* staging_ = nullptr; // the picture in the surface's format, for scaling
    SDL_PixelFormat* format_ = nullptr;
    std::vector<Rgb> shown_; // the picture the window shows
    bool whole_ = true;
};

} // namespace dxv
