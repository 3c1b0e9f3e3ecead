/*
 * Turns position constants, each with an optional offset, into plain coordinates. ResolveX and
 * ResolveY differ only in their table of five constants and in the axis; Resolve finds the
 * matching constant, asks Area for the origin and size to work in, and adds the offset back. The
 * target picture is consulted only for a constant with area size 0, so ordinary coordinates pass
 * straight through.
 */
#include "imaging/position.h"

#include "imaging/draw_target.h"

namespace kal {

namespace {

bool Near(int32_t v, int32_t constant) {
    return v >= constant - kPosOffsetRange && v <= constant + kPosOffsetRange;
}

// The area an axis resolves against: the given size with origin 0, or the
// target picture's clip region or whole picture.
void Area(bool horizontal, int32_t areaSize, int64_t* origin, int64_t* size) {
    *origin = 0;
    *size = areaSize;
    // Size 0 stands for the target picture. If there is none, origin and size both stay 0 and the
    // constant resolves against an empty area.
    if (areaSize != 0) return;
    TargetPictureView t;
    if (!GetTargetPicture(&t)) return;
    if (t.clip) {
        *origin = horizontal ? t.clip->x : t.clip->y;
        *size = horizontal ? t.clip->width : t.clip->height;
    } else {
        *size = horizontal ? t.width : t.height;
    }
}

// constants[0] = centre, [1] = near edge, [2] = far edge, [3] = out before,
// [4] = out after.
int32_t Resolve(int32_t v, int32_t objectSize, int32_t areaSize, bool horizontal,
                const int32_t (&constants)[5]) {
    int which = -1;
    // There is no early exit, so a later entry would win if two ranges overlapped.
    for (int i = 0; i < 5; ++i)
        if (Near(v, constants[i])) which = i;
    if (which < 0) return v;
    int64_t o, a;
    Area(horizontal, areaSize, &o, &a);
    const int64_t b = objectSize;
    const int64_t k = static_cast<int64_t>(v) - constants[which];
    int64_t r = 0;
    switch (which) {
        // For an object of 100 in an area of 640 at origin 0 with offset 10, the cases give 280,
        // 10, 550, -90 and 650. An object larger than the area gets a negative centre, with the
        // half rounded towards zero.
        case 0: r = o + (a - b) / 2 + k; break;
        case 1: r = o + k; break;
        case 2: r = o + a - b + k; break;
        case 3: r = o - b + k; break;
        default: r = o + a + k; break;
    }
    return static_cast<int32_t>(r);
}

}  // namespace

int32_t ResolveX(int32_t x, int32_t objectWidth, int32_t areaWidth) {
    static const int32_t kX[5] = {kPosCenter, kPosLeft, kPosRight, kPosLeftOut, kPosRightOut};
    return Resolve(x, objectWidth, areaWidth, true, kX);
}

int32_t ResolveY(int32_t y, int32_t objectHeight, int32_t areaHeight) {
    static const int32_t kY[5] = {kPosCenter, kPosTop, kPosBottom, kPosTopOut, kPosBottomOut};
    return Resolve(y, objectHeight, areaHeight, false, kY);
}

}  // namespace kal
