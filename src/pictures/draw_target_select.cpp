/*
 * Switches drawing from the display or double buffer to a brush's bitmap, mask or alpha channel,
 * or to a background picture, and back again. Selecting puts the display's text settings and
 * layers switch aside and fills the shared target state; EndSelectTarget undoes both and resumes a
 * suspended double buffer. A brush is not changed in its pixels by being selected:
 * PrepareTargetDrawing, called before drawing, detaches its layers and makes a missing mask or
 * alpha channel once per selection.
 */
#include "pictures/draw_target_select.h"

#include <new>

#include "pictures/bgpic.h"
#include "imaging/blit.h"
#include "pictures/brush_registry.h"
#include "pictures/draw_target_scene.h"
#include "pictures/draw_target_state.h"
#include "runtime/attributes.h"
#include "runtime/error_state.h"

namespace kal {

namespace {

// Keeps the display's text cursor, margins and layers switch aside (once
// per selection chain) and gives the target's own: cursor (0, 0), left
// margin 0, right margin width - 1.
void SaveDisplaySettings(int32_t width, bool layersOff) {
    PictureTargets& t = Targets();
    // While saved is set the attributes hold the target's values, and reading them again would
    // lose the display's.
    if (!t.saved) {
        t.cursorX = GetAttributeInt(nullptr, kAttrTextCursorX, 0);
        t.cursorY = GetAttributeInt(nullptr, kAttrTextCursorY, 0);
        t.leftMargin = GetAttributeInt(nullptr, kAttrTextLeftMargin, 0);
        t.rightMargin = GetAttributeInt(nullptr, kAttrTextRightMargin, 0);
        t.layersEnabled = LayersEnabled();
        t.saved = true;
    }
    SetAttributes(nullptr, {{kAttrTextCursorX, 0}, {kAttrTextCursorY, 0}, {kAttrTextLeftMargin, 0},
                            {kAttrTextRightMargin, width - 1}});
    // Brush targets turn layers off; a background picture target passes false, since it requires
    // them on.
    if (layersOff) SetLayersEnabled(false);
}

void RestoreDisplaySettings() {
    PictureTargets& t = Targets();
    if (!t.saved) return;
    SetAttributes(nullptr, {{kAttrTextCursorX, t.cursorX}, {kAttrTextCursorY, t.cursorY},
                            {kAttrTextLeftMargin, t.leftMargin}, {kAttrTextRightMargin, t.rightMargin}});
    SetLayersEnabled(t.layersEnabled);
    t.saved = false;
}

// A selection other than the double buffer is active.
bool SelectionActive() { return RenderState() != kRenderDisplay && !Targets().doubleBufferActive; }

}  // namespace

// During a selection this changes only the values put aside, so the target keeps its cursor and
// margins and the display gets the new ones when the selection ends. A width of 640 gives a right
// margin of 639.
void ResetDisplayTextSettings(int32_t width) {
    PictureTargets& t = Targets();
    if (!t.saved) {
        SetAttributes(nullptr, {{kAttrTextCursorX, 0}, {kAttrTextCursorY, 0}, {kAttrTextLeftMargin, 0},
                                {kAttrTextRightMargin, width - 1}});
        return;
    }
    t.cursorX = t.cursorY = t.leftMargin = 0;
    t.rightMargin = width - 1;
}

ErrorCode SelectBrushTarget(int32_t state, int32_t id) {
    PictureTargets& t = Targets();
    RenderTargetState& rs = CurrentRenderTarget();
    // Selecting the same target again keeps its cursor and its drawn-into mark.
    if (rs.renderState == state && SelectionActive() && t.selectedId == id) return kOk;
    // Comes before the lookup, so after an unknown id the old selection is gone and drawing is
    // back on the display or the double buffer.
    if (SelectionActive()) EndSelectTarget();
    Brush* b = FindBrush(id);
    if (!b) return NotFoundError(kErrBrushNotFound, id);
    // The case of a preloaded brush whose pixels have not been converted yet.
    if (!b->bitmap) return kErrCannotLock;  // "Could not lock bitmap!"
    if (!b->target) {
        b->target = new (std::nothrow) BGPic();
        if (!b->target) return kErrOutOfMemory;
    }
    *b->target = BGPic{};
    // The record was just reset, which also clears drawnInto, so the first drawing of each
    // selection runs BeginTargetDrawing again.
    b->target->width = b->width;
    b->target->height = b->height;
    b->target->id = id;

    SaveDisplaySettings(b->width, true);
    t.targetPicture = b->target;
    t.selectedId = id;
    rs.renderState = state;
    // The buffers stay allocated; only the flag moves from active to suspended, which tells
    // EndSelectTarget to go back to them.
    if (t.doubleBufferActive) {
        t.doubleBufferActive = false;
        t.doubleBufferSuspended = true;
    }
    t.renderBitmap = b->bitmap;
    // Null when the brush has no mask yet; BeginTargetDrawing makes one and fills this in.
    rs.mask = state == kRenderSelectMask ? b->mask : nullptr;
    rs.alpha = state == kRenderSelectAlphaChannel ? b->alpha : nullptr;
    if (state == kRenderSelectMask) b->transparentColour = kSelectMaskColour;
    return kOk;
}

ErrorCode SelectBGPicTarget(int32_t id) {
    PictureTargets& t = Targets();
    // Must precede the layers test: a brush selection has turned layers off, and ending it
    // restores the display's switch.
    if (SelectionActive()) EndSelectTarget();
    if (!LayersEnabled()) return kErrLayersRequired;
    if (RenderState() == kRenderSelectBGPic && t.selectedId == id) return kOk;
    BGPic* p = FindBGPic(id);
    if (!p) return NotFoundError(kErrBGPicNotFound, id);
    t.renderBitmap = nullptr;
    SaveDisplaySettings(p->width, false);
    t.targetPicture = p;
    t.selectedId = id;
    CurrentRenderTarget().renderState = kRenderSelectBGPic;
    return kOk;
}

void EndSelectTarget() {
    PictureTargets& t = Targets();
    RenderTargetState& rs = CurrentRenderTarget();
    // Clears the raw pointers into the brush, which may be freed or changed once it is no longer
    // selected.
    rs.mask = nullptr;
    rs.alpha = nullptr;
    t.selectedId = 0;
    if (t.doubleBufferSuspended) {
        t.targetPicture = t.substitute;
        t.renderBitmap = t.back;
        // The double buffer shares this state with a selected brush; doubleBufferActive tells the
        // two apart.
        rs.renderState = kRenderSelectBrush;
        t.doubleBufferActive = true;
        t.doubleBufferSuspended = false;
    } else {
        t.targetPicture = nullptr;
        t.renderBitmap = nullptr;
        rs.renderState = kRenderDisplay;
    }
    RestoreDisplaySettings();
}

ErrorCode BeginTargetDrawing() {
    PictureTargets& t = Targets();
    RenderTargetState& rs = CurrentRenderTarget();
    Brush* b = FindBrush(t.selectedId);
    if (!b || !t.targetPicture) return kErrBrushNotFound;
    // Must run before the first change to the picture, so layers showing the brush keep a copy of
    // it as it was.
    if (ErrorCode e = DetachLayers(kObjectBrush, b->id)) return e;
    if (rs.renderState == kRenderSelectMask && !b->mask) {
        Mask* m = AllocMask(b->width, b->height, false);
        if (!m) return kErrOutOfMemory;
        // The new mask is set over the whole brush, so no pixel starts out masked away.
        SetMaskRect(m, 0, 0, b->width, b->height, true);
        // A brush has a mask or an alpha channel, not both. The old one is freed only after the
        // new one was allocated, so running out of memory leaves the brush as it was.
        FreeAlphaChannel(b->alpha);
        b->alpha = nullptr;
        b->mask = m;
        rs.mask = m;
    } else if (rs.renderState == kRenderSelectAlphaChannel && !b->alpha) {
        AlphaChannel* a = AllocAlphaChannel(b->width, b->height, false);
        if (!a) return kErrOutOfMemory;
        // Starts every pixel at 255, the top level, before the mask is dropped.
        FillAlphaRect(a, 0, 0, b->width, b->height, 255);
        FreeMask(b->mask);
        b->mask = nullptr;
        b->alpha = a;
        rs.alpha = a;
    }
    // Set only on success, so after a failure the next drawing tries the preparation again.
    t.targetPicture->drawnInto = 1;
    return kOk;
}

ErrorCode PrepareTargetDrawing() {
    if (!BrushIsSelected()) return kOk;
    const BGPic* target = Targets().targetPicture;
    // Later drawings in the same selection stop here, without detaching layers again.
    if (target && target->drawnInto) return kOk;
    return BeginTargetDrawing();
}

// Returns 1 when the tag was one of its two and 0 otherwise, so the caller can tell whether it was
// handled.
int MaskAlphaAttributeSetter(int tag, intptr_t value) {
    if (tag == kAttrMaskMode) CurrentRenderTarget().maskMode = static_cast<int32_t>(value);
    else if (tag == kAttrAlphaIntensity) CurrentRenderTarget().alphaIntensity = static_cast<int32_t>(value);
    else return 0;
    return 1;
}

// Writes an int through address, and leaves it untouched when it returns 0 for another tag.
int MaskAlphaAttributeGetter(int tag, void* address) {
    if (tag == kAttrMaskMode) *static_cast<int*>(address) = CurrentRenderTarget().maskMode;
    else if (tag == kAttrAlphaIntensity) *static_cast<int*>(address) = CurrentRenderTarget().alphaIntensity;
    else return 0;
    return 1;
}

}  // namespace kal
