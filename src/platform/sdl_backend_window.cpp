// The SDL backend's windows, textures and presentation.
#include <cstdio>

#include "platform/sdl_backend.h"
#include "platform/text_encoding.h"

namespace kal {

namespace {

// Falls back to SDL's software renderer when no accelerated one can be made; the fallback never
// asks for vsync. Returns null only when both fail, so callers test the result.
SDL_Renderer* MakeRenderer(SDL_Window* window, bool vsync) {
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    return r;
}

// The rows of pixels must be contiguous, hence the pitch of w * 4 bytes. SDL copies them into the
// texture, so the caller's buffer need not outlive the call.
SDL_Texture* StaticTexture(SDL_Renderer* r, const uint32_t* pixels, int w, int h) {
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (t) SDL_UpdateTexture(t, nullptr, pixels, w * 4);
    return t;
}

// An 8-bit surface whose non-zero pixels are the visible part, scaled up
// to the window's size.
SDL_Surface* ShapeSurface(const std::vector<uint8_t>& shape, int w, int h, int scale) {
    // The caller frees the surface. Each shape byte becomes a block of scale by scale pixels: with
    // w = 10 and scale 2, surface pixel (7, 3) reads shape[1 * 10 + 3].
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w * scale, h * scale, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    for (int y = 0; y < h * scale; ++y) {
        // The pitch counts bytes and may exceed the width of a row, so rows are stepped in bytes
        // before the cast.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w * scale; ++x)
            row[x] = shape[static_cast<size_t>(y / scale) * w + x / scale] ? 0xFF000000u : 0;
    }
    return s;
}

}  // namespace

// The window is created hidden and shown only once its shape, renderer and texture are in place.
// The old window goes first, so a failed open leaves none behind.
ErrorCode SdlBackend::OpenWindow(const WindowSpec& request) {
    CloseWindow();
    if (ErrorCode e = CheckDisplay()) return e;
    const std::string title = ToWindowSystemText(request.title);
    fullScreen_ = request.fullScreen;
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (request.borderless) flags |= SDL_WINDOW_BORDERLESS;
    if (request.sizeable && !request.fullScreen) flags |= SDL_WINDOW_RESIZABLE;
    if (request.topmost) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    // The request counts display pixels, the window is scale_ times larger. A full screen swaps
    // these for the bounds of the screen when SDL can tell them.
    int w = request.width * scale_, h = request.height * scale_;
    bool wantShape = !request.shape.empty() && !request.fullScreen;
    // If the shaped window cannot be made, window_ stays null and the plain creation below takes
    // over, with shaped_ false.
    if (wantShape) {
        window_ = SDL_CreateShapedWindow(title.c_str(), request.x, request.y, w, h, flags);
        shaped_ = window_ != nullptr;
    }
    int x = request.x, y = request.y;
    if (!window_ && request.fullScreen) {
        flags |= (request.modeSwitch && modeSwitchAllowed_) ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_FULLSCREEN_DESKTOP;
        // Created over the whole screen, so that it covers it also where
        // no window manager makes it full screen.
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(0, &bounds) == 0) {
            x = bounds.x;
            y = bounds.y;
            w = bounds.w;
            h = bounds.h;
            flags |= SDL_WINDOW_BORDERLESS;
        }
    }
    if (!window_) window_ = SDL_CreateWindow(title.c_str(), x, y, w, h, flags);
    if (!window_) {
        std::fprintf(stderr, "Cannot open the window: %s\n", SDL_GetError());
        return kErrOpenWindow;  // "Unable to open window!"
    }
    // When SDL knows no mode large enough, the first call returns null and the window opens
    // without a chosen mode; only a mode that SDL refuses to set is an error.
    if (request.fullScreen && request.modeSwitch && modeSwitchAllowed_) {
        SDL_DisplayMode want{SDL_PIXELFORMAT_UNKNOWN, request.mode.width, request.mode.height, 0, nullptr};
        SDL_DisplayMode got;
        if (SDL_GetClosestDisplayMode(0, &want, &got) && SDL_SetWindowDisplayMode(window_, &got) != 0) {
            CloseWindow();
            return kErrOpenScreen;  // "Error opening screen!"
        }
    }
    // SetShape needs shaped_ already set. This comes before the renderer is made, because a
    // renderer belongs to one window and could not move to the replacement.
    if (shaped_ && !SetShape(request.shape, request.width, request.height)) {
        std::fprintf(stderr, "This window system cannot shape windows (%s); the display stays rectangular\n",
                     SDL_GetError());
        SDL_DestroyWindow(window_);
        shaped_ = false;
        window_ = SDL_CreateWindow(title.c_str(), request.x, request.y, w, h, flags);
        if (!window_) return kErrOpenWindow;
    }
    renderer_ = MakeRenderer(window_, vsync_);
    if (!renderer_ || !MakeTexture(request.width, request.height)) {
        std::fprintf(stderr, "Cannot draw into the window: %s\n", SDL_GetError());
        CloseWindow();
        return kErrOpenWindow;
    }
    // The picture comes from the copy OpenBackfill keeps, so the backfill has to be opened before
    // the full-screen window. If the texture fails, the letterbox is plain black.
    if (request.fullScreen && !backfillPixels_.empty())
        backdrop_ = StaticTexture(renderer_, backfillPixels_.data(), backfillW_, backfillH_);
    minimised_ = false;
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    return kOk;
}

// The size is that of the display, unscaled; enlarging happens in Present. On failure the stored
// size becomes 0 by 0, so the next Upload sees a mismatch and tries again.
bool SdlBackend::MakeTexture(int width, int height) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 width, height);
    textureW_ = texture_ ? width : 0;
    textureH_ = texture_ ? height : 0;
    return texture_ != nullptr;
}

// Textures go before their renderer, which would otherwise free them itself and leave these
// pointers dangling. Everything is reset, so a second call does nothing.
void SdlBackend::CloseWindow() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (backdrop_) SDL_DestroyTexture(backdrop_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = backdrop_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    textureW_ = textureH_ = 0;
    shaped_ = false;
}

// pixels must not point into backfillPixels_, which CloseBackfill empties before the copy is
// taken.
ErrorCode SdlBackend::OpenBackfill(const uint32_t* pixels, int width, int height, bool topmost) {
    CloseBackfill();
    if (ErrorCode e = CheckDisplay()) return e;
    backfillPixels_.assign(pixels, pixels + static_cast<size_t>(width) * height);
    backfillW_ = width;
    backfillH_ = height;
    if (topmost) return kOk;  // a full screen shows it around the display
    Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR;
    backfill_ = SDL_CreateWindow("Kalimbra BG", 0, 0, width, height, flags);
    if (!backfill_) return kErrOpenWindow;
    backfillRenderer_ = MakeRenderer(backfill_, false);
    if (backfillRenderer_)
        backfillTexture_ = StaticTexture(backfillRenderer_, pixels, width, height);
    // Covers a missing renderer too, since the texture is then still null.
    if (!backfillTexture_) {
        CloseBackfill();
        return kErrOutOfMemory;
    }
    PresentBackfill();
    return kOk;
}

// Runs on opening and again whenever Translate sees the backfill exposed. The picture is stretched
// over the whole window.
void SdlBackend::PresentBackfill() {
    if (!backfillRenderer_) return;
    SDL_RenderClear(backfillRenderer_);
    SDL_RenderCopy(backfillRenderer_, backfillTexture_, nullptr, nullptr);
    SDL_RenderPresent(backfillRenderer_);
}

// Dropping the pixels also means that a full screen opened later gets no backdrop; one already
// open keeps its own texture.
void SdlBackend::CloseBackfill() {
    if (backfillTexture_) SDL_DestroyTexture(backfillTexture_);
    if (backfillRenderer_) SDL_DestroyRenderer(backfillRenderer_);
    if (backfill_) SDL_DestroyWindow(backfill_);
    backfillTexture_ = nullptr;
    backfillRenderer_ = nullptr;
    backfill_ = nullptr;
    backfillPixels_.clear();
}

// SDL can shape only a window created as shaped, hence the test of shaped_. shape holds one byte
// per display pixel, before scaling.
bool SdlBackend::SetShape(const std::vector<uint8_t>& shape, int width, int height) {
    if (!window_ || !shaped_) return false;
    std::vector<uint8_t> all;
    const std::vector<uint8_t>* use = &shape;
    if (shape.size() != static_cast<size_t>(width) * height) {
        all.assign(static_cast<size_t>(width) * height, 1);  // no shape: everything visible
        use = &all;
    }
    SDL_Surface* s = ShapeSurface(*use, width, height, scale_);
    if (!s) return false;
    SDL_WindowShapeMode mode;
    mode.mode = ShapeModeBinarizeAlpha;
    // ShapeSurface writes an alpha of 255 or 0, so the middle value separates them cleanly.
    mode.parameters.binarizationCutoff = 128;
    bool ok = SDL_SetWindowShape(window_, s, &mode) == 0;
    SDL_FreeSurface(s);
    return ok;
}

// frame points to the start of the whole frame, and both row numbers are inclusive. Rows 10 to 19
// at width 320 give a rectangle 10 high, read from pixel 3200 on. A new texture holds no picture
// yet, so a change of size sends every row. Nothing appears until Present.
void SdlBackend::Upload(const uint32_t* frame, int width, int height, int firstRow, int lastRow) {
    if (!renderer_) return;
    if (width != textureW_ || height != textureH_) {
        if (!MakeTexture(width, height)) return;
        firstRow = 0;
        lastRow = height - 1;
    }
    if (firstRow < 0) firstRow = 0;
    if (lastRow >= height) lastRow = height - 1;
    if (lastRow < firstRow) return;
    SDL_Rect rows{0, firstRow, width, lastRow - firstRow + 1};
    SDL_UpdateTexture(texture_, &rows, frame + static_cast<size_t>(firstRow) * width, width * 4);
}

// The output size is asked for afresh each time, so a resized window needs no bookkeeping here.
PresentLayout SdlBackend::Layout() {
    int ow = 0, oh = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    return ComputePresentLayout(ow, oh, textureW_, textureH_, fullScreen_, fitScaling_);
}

// Painted back to front: black, the backdrop over the whole output, then the display. It reads
// only the textures, so it can repeat the last picture without another Upload.
void SdlBackend::Present() {
    if (!renderer_ || !texture_) return;
    PresentLayout l = Layout();
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (backdrop_) SDL_RenderCopy(renderer_, backdrop_, nullptr, nullptr);
    SDL_Rect dst{l.x, l.y, l.width, l.height};
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
}

// Goes from window points to output pixels, then back through the layout Present draws with, so a
// click lands on the pixel seen there. On a high-density screen the first two differ: in a window
// 800 points wide with 1600 pixels of output, wx = 100 becomes 200. The product is taken in 64
// bits to avoid overflow, and a window without size returns the point unchanged instead of
// dividing by zero.
void SdlBackend::PointToDisplay(int wx, int wy, int* dx, int* dy) {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    if (window_) SDL_GetWindowSize(window_, &ww, &wh);
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    if (ww <= 0 || wh <= 0) { *dx = wx; *dy = wy; return; }
    int px = static_cast<int>(static_cast<long long>(wx) * ow / ww);
    int py = static_cast<int>(static_cast<long long>(wy) * oh / wh);
    MapToDisplay(Layout(), textureW_, textureH_, px, py, dx, dy);
}

}  // namespace kal
