/*
 * Keeps numbered clip regions in a registry and gives a picture a pointer to a region's view
 * rather than a copy. Creating one places it against the current target picture, cuts off what
 * lies left of or above that picture, and copies the matching part of a brush's mask for a shape.
 * Setting checks that the region fits and stores the pointer in the target. Freeing must unlink
 * the region, clear the pointers to it and only then delete it.
 */
#include "draw/clip_regions.h"

#include <new>

#include "runtime/error_codes.h"
#include "pictures/bgpic.h"
#include "imaging/blit.h"
#include "pictures/brush_registry.h"
#include "imaging/draw_brush.h"
#include "pictures/draw_target_scene.h"
#include "pictures/draw_target_state.h"
#include "imaging/position.h"
#include "runtime/attributes.h"
#include "runtime/object_registry.h"
#include "runtime/release_stages.h"

namespace kal {

namespace {

void ReleaseRegion(ClipRegion* r) {
    FreeMask(r->shape);
    delete r;
}

ObjectRegistry<ClipRegion>& Registry() {
    static ObjectRegistry<ClipRegion> registry(kErrClipRegionNotFound, ReleaseRegion);
    return registry;
}

ClipRegionFreedFn g_freedHook = nullptr;
bool g_releaseRegistered = false;

void ReleaseAtShutdown() {
    FreeAllClipRegions();
    FreeClipScratch();
    // Clearing the flag lets a region created after this release register it again.
    g_releaseRegistered = false;
}

// No picture record may keep pointing at a freed region.
void Forget(const ClipRegionView* view) {
    // A brush's target and the substitute are passed in as they are, so a null picture is skipped
    // here.
    auto drop = [view](BGPic* p) {
        if (p && p->clipRegion == view) p->clipRegion = nullptr;
    };
    for (BGPic* p = FirstBGPic(); p; p = p->next) drop(p);
    for (Brush* b = FirstBrush(); b; b = b->next) drop(b->target);
    drop(Targets().substitute);
    // The hook runs before FreeClipRegion deletes the region, so the view can still be read and
    // compared.
    if (g_freedHook) g_freedHook(view);
}

// The brush's mask cut like the region: the part from (cutX, cutY) on.
Mask* ShapeFrom(const Mask* mask, int32_t cutX, int32_t cutY, int32_t width, int32_t height) {
    Mask* m = AllocMask(width, height, true);
    if (m) CopyMaskRect(mask, cutX, cutY, m, 0, 0, width, height, true);
    return m;
}

void SetTextArea(int32_t cursorX, int32_t left, int32_t right) {
    SetAttributes(nullptr, {{kAttrTextCursorX, cursorX}, {kAttrTextCursorY, 0}, {kAttrTextLeftMargin, left},
                            {kAttrTextRightMargin, right}});
}

}  // namespace

ClipRegion* FindClipRegion(int32_t id) { return Registry().Find(id); }

ErrorCode CreateClipRegion(const ClipRegionRequest& r) {
    // This happens before the request is checked, so a failed creation still leaves the number
    // without its old region.
    if (Registry().Find(r.id)) FreeClipRegion(r.id);
    int32_t w = r.width, h = r.height;
    const Brush* brush = nullptr;
    if (r.type == kClipRegionShape) {
        brush = FindBrush(r.brush);
        if (!brush) return NotFoundError(kErrBrushNotFound, r.brush);
        if (!brush->mask) return kErrNoMask;
        w = brush->width, h = brush->height;
    } else if (r.type != kClipRegionBox) {
        return kErrWrongUsage;
    }
    if (w < 1 || h < 1) return kErrWrongUsage;
    const BGPic* target = TargetPicture();
    const int64_t x = ResolveX(r.x, w, target ? target->width : 0);
    const int64_t y = ResolveY(r.y, h, target ? target->height : 0);
    // Passing this test leaves at least one column and one row after the cut: with w = 30, x = -30
    // is refused and x = -29 keeps one column.
    if (x + w <= 0 || y + h <= 0) return kErrWrongUsage;
    // A resolved x of -10 with w = 30 gives cutX = 10, so the region starts at x = 0, is 20 wide,
    // and its shape starts at mask column 10.
    const int32_t cutX = x < 0 ? static_cast<int32_t>(-x) : 0, cutY = y < 0 ? static_cast<int32_t>(-y) : 0;
    auto* region = new (std::nothrow) ClipRegion();
    if (!region) return kErrOutOfMemory;
    region->id = r.id;
    region->view = ClipRegionView{static_cast<int32_t>(x + cutX), static_cast<int32_t>(y + cutY), w - cutX, h - cutY,
                                  nullptr};
    if (brush) {
        region->shape = ShapeFrom(brush->mask, cutX, cutY, w - cutX, h - cutY);
        if (!region->shape || !CreateClipScratch()) {
            // The region is not in the registry yet, so it is released directly instead of through
            // FreeClipRegion.
            ReleaseRegion(region);
            return kErrOutOfMemory;
        }
        region->view.shape = region->shape;
    }
    Registry().Add(region);
    if (!g_releaseRegistered) {
        g_releaseRegistered = true;
        RegisterRelease(ReleaseStage::Graphics, ReleaseAtShutdown);
    }
    return kOk;
}

ErrorCode SetClipRegion(int32_t id) {
    BGPic* target = TargetPicture();
    if (LayersEnabled() || CountLayers(target) > 0) return kErrLayersMustBeOff;
    const int32_t state = RenderState();
    if (state == kRenderSelectMask || state == kRenderSelectAlphaChannel) return kErrWrongUsage;
    if (id <= 0) {
        if (target) {
            target->clipRegion = nullptr;
            // The margins are inclusive: a target 640 wide gets a right margin of 639.
            SetTextArea(0, 0, target->width - 1);
        }
        return kOk;
    }
    ClipRegion* r = FindClipRegion(id);
    if (!r) return NotFoundError(kErrClipRegionNotFound, id);
    const ClipRegionView& v = r->view;
    // The target may be another one than at creation, so the fit is checked here, in 64 bits to
    // keep the sums from overflowing.
    if (!target || static_cast<int64_t>(v.x) + v.width > target->width ||
        static_cast<int64_t>(v.y) + v.height > target->height)
        return kErrClipRegionTooLarge;
    target->clipRegion = &r->view;
    SetTextArea(v.x, v.x, v.x + v.width - 1);
    return kOk;
}

ErrorCode FreeClipRegion(int32_t id) {
    ClipRegion* r = Registry().Unlink(id);
    if (!r) return Registry().NotFound(id);
    Forget(&r->view);
    ReleaseRegion(r);
    return kOk;
}

// Freeing unlinks the region, so First yields another one each time until the registry is empty.
void FreeAllClipRegions() {
    while (ClipRegion* r = Registry().First()) FreeClipRegion(r->id);
}

void SetClipRegionFreedHook(ClipRegionFreedFn fn) { g_freedHook = fn; }

}  // namespace kal
