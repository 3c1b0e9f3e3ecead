// OpenDisplay and CloseDisplay.
#include <cstring>
#include <vector>

#include "display/backfill.h"
#include "display/display.h"
#include "display/display_config.h"
#include "display/display_picture.h"
#include "display/display_window.h"
#include "display/script_thread.h"
#include "imaging/blit.h"
#include "imaging/picture_file.h"
#include "imaging/window_hooks.h"
#include "platform/backend.h"
#include "platform/frame_handoff.h"
#include "platform/headless_backend.h"
#include "platform/platform.h"
#include "platform/requesters.h"
#include "runtime/attributes.h"
#include "runtime/error_state.h"
#include "runtime/progress.h"
#include "runtime/release_stages.h"

namespace kal {

// Both OpenDisplay and CloseDisplay put this record back to its defaults.
DisplayState Display;

namespace {

constexpr int kBackfillBrushId = 999999;
// A static inside a function is built on first use, so libraries can register from their own
// static initialisers whatever order those run in.
std::vector<PreloadFinisher>& Finishers() {
    static std::vector<PreloadFinisher> list;
    return list;
}

int AskMode() {
    return SystemRequester("Kalimbra", "Please select desired display mode!",
                           "Full screen (best fit)|Windowed|Full screen (manual select)", 4, 1, 0);
}

// The backfill brush (texture and picture), loaded from backfillBrushFile when
// given; 999999 is used while the backfill is made and freed afterwards.
ErrorCode BuildBackfill(ScriptState* L, PlayerState* s, int screenW, int screenH) {
    BackfillSpec request;
    request.kind = s->backfillKind;
    request.color = s->backfillColor;
    request.endColor = s->backfillEndColor;
    request.pictureX = s->pictureX;
    request.pictureY = s->pictureY;
    const BackfillBrushHooks& hooks = CurrentBackfillBrushHooks();
    bool usedTemporary = false;
    // The quiet attribute is saved here and restored at the end. Failures in between are therefore
    // carried in e instead of returned at once, which would leave quiet switched on and the
    // temporary brush loaded.
    int quiet = GetAttributeInt(L, kAttrQuiet, s->quiet);
    SetAttributes(L, {{kAttrQuiet, 1}});
    ErrorCode e = kOk;
    if (request.kind == BackfillKind::Texture || request.kind == BackfillKind::Picture) {
        int id = s->backfillBrush;
        if (s->backfillBrushFile && hooks.load) {
            // Only a placed picture uses the transparent colour; a texture is loaded with -1,
            // none.
            e = hooks.load(kBackfillBrushId, s->backfillBrushFile,
                           request.kind == BackfillKind::Picture ? s->pictureTransparency : -1);
            id = kBackfillBrushId;
            usedTemporary = e == kOk;
        }
        // Scaling works on the temporary brush so that the applet's own brush keeps its size. A
        // brush just loaded from a file already has the temporary id and needs no copy.
        if (!e && request.kind == BackfillKind::Picture && s->scalePicture && hooks.copy && hooks.scale) {
            if (id != kBackfillBrushId) e = hooks.copy(id, kBackfillBrushId);
            usedTemporary = usedTemporary || e == kOk;
            id = kBackfillBrushId;
            if (!e) e = hooks.scale(id, screenW, screenH);
        }
        // Fills in the brush pointers of the request. They belong to the brush library, so the
        // temporary brush may be released only after FillBackfill has read them.
        if (!e && !(hooks.find && hooks.find(id, &request.brush, &request.brushMask)))
            e = NotFoundError(kErrBrushNotFound, id);
    }
    if (!e) e = FillBackfill(request, screenW, screenH, &Display.backfill);
    if (!e) {
        Display.backfillWidth = screenW;
        Display.backfillHeight = screenH;
        e = TheBackend()->OpenBackfill(Display.backfill.data(), screenW, screenH, !Display.windowed);
    }
    if (usedTemporary && hooks.release) hooks.release(kBackfillBrushId);
    SetAttributes(L, {{kAttrQuiet, quiet}});
    return e;
}

// DisplayBackground for the picture: a copy of it, through its mask when
// it has a transparent colour.
ErrorCode MakeDisplayBackground(const DisplayPicture& pic) {
    Bitmap* bg = AllocBitmap(pic.width, pic.height);
    if (!bg) return kErrOutOfMemory;
    // Masked-out pixels are not written by the masked copy, so they stay black.
    FillRect(bg, 0, 0, pic.width, pic.height, 0);
    if (pic.mask) BltMask(pic.bitmap, 0, 0, bg, 0, 0, pic.width, pic.height, pic.mask);
    else BltBitMap(pic.bitmap, 0, 0, bg, 0, 0, pic.width, pic.height);
    // The old background goes only once the new one is complete; a failed allocation leaves it in
    // place.
    FreeBitmap(Display.background);
    Display.background = bg;
    return kOk;
}

// The headless backend's saved frames (KALIMBRA_FRAMES_DIR) as PNG files.
// The last one is saved as the display closes, before the error report is
// written: the error's placeholder text, which saving a picture sets to
// the file's name, is kept as it was.
bool SaveFramePng(const char* path, const uint32_t* pixels, int width, int height) {
    // A view over the caller's pixels without a copy, at 4 bytes per pixel: a 640 wide frame has
    // rows of 2560 bytes.
    Bitmap view;
    view.width = width;
    view.height = height;
    view.pixels = reinterpret_cast<uint8_t*>(const_cast<uint32_t*>(pixels));
    view.bytesPerRow = width * 4;
    char argText[kErrorArgTextSize];
    std::memcpy(argText, Errors.argText, sizeof argText);
    bool saved = SavePicture(kImgFmtPng, &view, width, height, path, nullptr, 0, nullptr) == kOk;
    std::memcpy(Errors.argText, argText, sizeof argText);
    return saved;
}

}  // namespace

void RegisterPreloadFinisher(PreloadFinisher fn) { Finishers().push_back(fn); }

ErrorCode OpenDisplay(ScriptState* L, PlayerState* s) {
    // Registered before the first step that can fail, so whatever an early return leaves behind is
    // still released.
    RegisterRelease(ReleaseStage::Display, CloseDisplay);
    SetDisplayCloser(CloseDisplay);
    SetAbortCheck(LineHook);
    SetHeadlessFrameWriter(SaveFramePng);
    if (ErrorCode e = TheBackend()->CheckDisplay()) return e;
    Display = DisplayState{};
    Display.settings = s;
    // Has to run before any mode field of the record is read below, as it rewrites them.
    ResolveDisplaySettings(s, AskMode);
    Display.desktop = s->desktopDisplay;

    DisplayPicture pic;
    bool havePicture = FindDisplayPicture(1, &pic);
    // A desktop display makes its own picture 1 from the screen, so a preloaded one would conflict
    // with it.
    if (havePicture && Display.desktop) return kErrBGPicWithDesktop;
    if (!havePicture && !Display.desktop) {
        if (ErrorCode e = CreateDisplayPicture(1, s->displayWidth, s->displayHeight, static_cast<uint32_t>(s->displayColor)))
            return e;
        havePicture = FindDisplayPicture(1, &pic);
    }
    // Set after the applet's overrides, so those cannot give a desktop display a frame or make it
    // sizeable.
    if (Display.desktop) {
        s->borderless = true;
        s->windowed = true;
        s->fixed = true;
        s->sizeable = false;
    }
    Display.windowed = s->windowed;
    Display.fullScreen = !Display.windowed;
    Display.borderless = s->borderless || s->hideTitleBar || Display.fullScreen;
    Display.sizeable = s->sizeable;
    Display.fixed = s->fixed;

    Backend* b = TheBackend();
    int screenW, screenH;
    ScreenSize(&screenW, &screenH);
    if (!Display.windowed && havePicture) {
        // The frame is passed as 0x0 because a full-screen display has none. A desktop display was
        // made windowed above and never gets here.
        ScreenChoice c = ChooseScreenMode(*s, pic.width, pic.height, 0, 0, b->Screen(), b->Modes());
        if (!c.width) return kErrOpenScreen;  // "Error opening screen!"
        if (c.borderless) Display.borderless = true;
        Display.modeChosen = true;
        Display.screenMode = ModeInfo{c.width, c.height, c.depth, 0};
    }

    ProgressBegin("Preparing display");
    // The registered finishers run first and the background pictures last; the first failure stops
    // the opening.
    for (PreloadFinisher f : Finishers())
        if (ErrorCode e = f()) return e;
    if (ErrorCode e = FinishDisplayPictures()) return e;
    if (s->backfillKind != BackfillKind::None && !Display.desktop)
        if (ErrorCode e = BuildBackfill(L, s, screenW, screenH)) return e;
    ProgressDone();
    // Comes after BuildBackfill, which puts the earlier quiet value back when it ends.
    SetAttributes(L, {{kAttrQuiet, 1}});

    if (Display.desktop) {
        // The screen is grabbed before the display window is created, so the window is not in its
        // own picture.
        Display.desktopPicture = GrabScreen(0, 0, screenW, screenH);
        if (!Display.desktopPicture) return kErrOutOfMemory;
        if (ErrorCode e = CreateDisplayPicture(1, screenW, screenH, 0)) return e;
        if (FindDisplayPicture(1, &pic)) BltBitMap(Display.desktopPicture, 0, 0, pic.bitmap, 0, 0, screenW, screenH);
    }
    // Finishing the preloaded pictures gave picture 1 its bitmap.
    if (!FindDisplayPicture(1, &pic) || !pic.bitmap) return NotFoundError(kErrBGPicNotFound, 1);

    Display.width = pic.width;
    Display.height = pic.height;
    Display.displayedBGPic = 1;
    if (ErrorCode e = CreateDisplayWindow(pic.width, pic.height, pic.mask)) return e;
    if (ErrorCode e = MakeDisplayBackground(pic)) return e;
    // Set only when window and background both exist; until then ChangeDisplaySize refuses to
    // work.
    Display.open = true;
    InstallDisplayWindowHooks();
    PresentBitmap(Display.background, 0, 0, 0, 0, Display.width, Display.height);

    // The right margin is the last column, not the width: 639 for a 640 wide picture.
    SetAttributes(L, {{kAttrTextCursorX, 0}, {kAttrTextLeftMargin, 0}, {kAttrTextRightMargin, pic.width - 1}});
    if (s->hidePointer && (!Display.windowed || s->displayModeKind == DisplayModeKind::FakeFullScreen))
        ShowSystemPointer(false);
    return kOk;
}

void CloseDisplay() {
    Backend* b = TheBackend();
    // An opening that failed after the window was created has open still false, hence the second
    // test.
    if (Display.open || b->HasWindow()) {
        // Unhooked before the window closes, so that no blit draws to a window that is gone.
        SetWindowHooks(nullptr);
        if (Display.pointerHidden) b->ShowPointer(true);
        b->CloseWindow();
        b->CloseBackfill();
    }
    ResetFrameHandoff();
    FreeBitmap(Display.desktopPicture);
    FreeBitmap(Display.background);
    // Clears the freed pointers as well, so a second call, from the release stage or the
    // platform's closer, does not free them twice.
    Display = DisplayState{};
}

}  // namespace kal
