/*
 * Draws the picture into an SDL window by one of two paths, picked once in Create: a staging
 * surface scaled onto the window's surface, or a streaming texture scaled by a renderer. Present
 * narrows the given rows to those that differ from shown_, has the chosen path convert and draw
 * them, then brings shown_ up to date. whole_ forces a full redraw even when no row differs; it
 * starts true, Invalidate sets it, and a finished draw clears it.
 */
#include "platform/frontend/sdl/window_picture.h"

#include <algorithm>
#include <cstring>

namespace dxv {

namespace {

bool Is32BitRgb(Uint32 format) {
    return format == SDL_PIXELFORMAT_XRGB8888 || format == SDL_PIXELFORMAT_ARGB8888 ||
           format == SDL_PIXELFORMAT_XBGR8888 || format == SDL_PIXELFORMAT_ABGR8888;
}

const Rgb* Row(const std::vector<Rgb>& picture, int y) {
    return picture.data() + static_cast<std::size_t>(y) * kScreenWidth;
}

} // namespace

std::unique_ptr<WindowPicture> WindowPicture::Create(SDL_Window* window, std::string& error) {
    std::unique_ptr<WindowPicture> picture(new WindowPicture());
    picture->window_ = window;
    // A driver named by the hint skips the surface path altogether.
    const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (chosen == nullptr || *chosen == '\0') {
        // The window's surface as the X server's own image: SDL would otherwise load an
        // OpenGL driver to put the surface on a texture.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        const SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (surface != nullptr && Is32BitRgb(surface->format->format)) {
            // The staging picture shares the window surface's format, so the scaled blit has no
            // pixel format to convert.
            picture->staging_ = SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32,
                                                               surface->format->format);
        }
        if (picture->staging_ != nullptr) {
            picture->format_ = SDL_AllocFormat(picture->staging_->format->format);
        }
    }
    // Also reached when the staging surface could not be made, so the renderer is the fallback for
    // each failure above.
    if (picture->staging_ == nullptr) {
        // A renderer asked for, or a surface in a format the conversion does not write.
        picture->renderer_ = SDL_CreateRenderer(window, -1, 0);
        if (picture->renderer_ != nullptr) {
            picture->format_ = SDL_AllocFormat(SDL_PIXELFORMAT_XRGB8888);
            picture->texture_ =
                SDL_CreateTexture(picture->renderer_, SDL_PIXELFORMAT_XRGB8888,
                                  SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight);
        }
    }
    // Either path needs format_ and its own picture store. On failure the destructor releases
    // whatever was made so far.
    if (picture->format_ == nullptr || (picture->texture_ == nullptr && !picture->staging_)) {
        error = std::string("no window: ") + SDL_GetError();
        return nullptr;
    }
    return picture;
}

// Members may be null here, since Create can give up half way. The texture goes before the
// renderer, because destroying a renderer frees its textures too. The window is left to its owner.
WindowPicture::~WindowPicture() {
    if (format_ != nullptr) {
        SDL_FreeFormat(format_);
    }
    if (staging_ != nullptr) {
        SDL_FreeSurface(staging_);
    }
    if (texture_ != nullptr) {
        SDL_DestroyTexture(texture_);
    }
    if (renderer_ != nullptr) {
        SDL_DestroyRenderer(renderer_);
    }
}

void WindowPicture::OutputSize(int& width, int& height) const {
    if (renderer_ != nullptr) {
        SDL_GetRendererOutputSize(renderer_, &width, &height);
    } else {
        SDL_GetWindowSizeInPixels(window_, &width, &height);
    }
}

std::string WindowPicture::DrawingName() const {
    SDL_RendererInfo info{};
    if (renderer_ == nullptr) {
        return "surface";
    }
    if (SDL_GetRendererInfo(renderer_, &info) != 0) {
        return "unknown";
    }
    return info.name;
}

bool WindowPicture::ChangedRows(const std::vector<Rgb>& pixels, int& first, int& last) const {
    // Nothing has been shown yet, so the caller's row range is overridden and the full picture
    // counts as changed.
    if (shown_.empty()) {
        first = 0;
        last = kScreenHeight - 1;
        return true;
    }
    const auto same = [&](int y) {
        return std::memcmp(Row(pixels, y), Row(shown_, y), kScreenWidth * sizeof(Rgb)) == 0;
    };
    // Trims equal rows from both ends: with 10 to 20 given and rows 12 and 15 different, the
    // result is 12 to 15, equal rows between included. With no difference, first ends at last + 1,
    // an empty range the callers must allow for.
    while (first <= last && same(first)) {
        ++first;
    }
    while (last >= first && same(last)) {
        --last;
    }
    return first <= last;
}

void WindowPicture::Convert(const std::vector<Rgb>& pixels, int first, int last, void* out,
                            int pitch) const {
    for (int y = first; y <= last; ++y) {
        // Row `first` lands at the start of `out`, so callers pass the address of that row, not of
        // the picture's top.
        auto* line = reinterpret_cast<Uint32*>(static_cast<unsigned char*>(out) +
                                               static_cast<std::ptrdiff_t>(y - first) * pitch);
        const Rgb* in = Row(pixels, y);
        for (int x = 0; x < kScreenWidth; ++x) {
            // The shifts come from format_, which has to match the target's format. Amask makes
            // the pixel opaque, and is 0 in formats without alpha.
            line[x] = static_cast<Uint32>(in[x].r) << format_->Rshift |
                      static_cast<Uint32>(in[x].g) << format_->Gshift |
                      static_cast<Uint32>(in[x].b) << format_->Bshift | format_->Amask;
        }
    }
}

void WindowPicture::Present(const std::vector<Rgb>& pixels, const PictureRect& area, int top,
                            int bottom) {
    int first = std::clamp(top, 0, kScreenHeight - 1);
    // The lower bound is `first`, so a bottom above the top still leaves one row to look at: 300
    // and 100 give 300 to 300.
    int last = std::clamp(bottom, first, kScreenHeight - 1);
    const bool changed = ChangedRows(pixels, first, last);
    // Only pixels are compared, not `area`: a moved or resized area needs Invalidate first, or an
    // unchanged picture returns here.
    if (!changed && !whole_) {
        return;
    }
    if (renderer_ != nullptr) {
        PresentWithRenderer(pixels, area, first, last);
    } else {
        PresentOnSurface(pixels, area, first, last);
    }
    if (shown_.empty()) {
        shown_ = pixels;
    } else if (changed) {
        // Rows outside the range already match shown_, so only the changed ones are copied.
        const auto begin = static_cast<std::ptrdiff_t>(first) * kScreenWidth;
        const auto end = static_cast<std::ptrdiff_t>(last + 1) * kScreenWidth;
        std::copy(pixels.begin() + begin, pixels.begin() + end, shown_.begin() + begin);
    }
}

void WindowPicture::PresentWithRenderer(const std::vector<Rgb>& pixels, const PictureRect& area,
                                        int first, int last) {
    // The range is empty when a redraw was asked for but no row differs; the texture then still
    // holds the picture from earlier frames.
    if (first <= last) {
        const SDL_Rect rows{0, first, kScreenWidth, last - first + 1};
        void* locked = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, &rows, &locked, &pitch) == 0) {
            // The lock covers just these rows, so `locked` already points at row `first`, as
            // Convert expects.
            Convert(pixels, first, last, locked, pitch);
            SDL_UnlockTexture(texture_);
        }
    }
    // The renderer's buffers are redrawn whole on every frame.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect target{area.x, area.y, area.width, area.height};
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
    whole_ = false;
}

void WindowPicture::PresentOnSurface(const std::vector<Rgb>& pixels, const PictureRect& area,
                                     int first, int last) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_); // made anew after a size change
    if (surface == nullptr) {
        return;
    }
    // The range may be empty here, and the surface may be new and blank, so every row is taken.
    if (whole_) {
        first = 0;
        last = kScreenHeight - 1;
    }
    Convert(pixels, first, last,
            static_cast<unsigned char*>(staging_->pixels) +
                static_cast<std::ptrdiff_t>(first) * staging_->pitch,
            staging_->pitch);
    SDL_Rect source{0, first, kScreenWidth, last - first + 1};
    // At scale 2 with the area at y 50, rows 10 to 12 become a strip at y 70, 6 pixels high.
    const PictureRect rows = DotsToArea(area, 0, first, kScreenWidth, last - first + 1);
    SDL_Rect target{rows.x, rows.y, rows.width, rows.height};
    if (whole_) {
        // Blackens the bars, and must come before the blit or it would wipe the picture.
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    }
    SDL_BlitScaled(staging_, &source, surface, &target);
    if (whole_) {
        // The bars lie outside `target`, so a full redraw has to send the entire window.
        SDL_UpdateWindowSurface(window_);
    } else {
        SDL_UpdateWindowSurfaceRects(window_, &target, 1);
    }
    // The early return above skips this, so a pending full redraw stays pending.
    whole_ = false;
}

} // namespace dxv
