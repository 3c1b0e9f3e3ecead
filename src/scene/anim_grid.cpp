/*
 * Splits a picture into equally sized frames and copies them out one at a time. CheckFrameGrid has
 * to run first, since it settles perRow, by which GridCell divides; each resulting rectangle then
 * goes to CutPicture.
 */
#include "scene/anim_grid.h"

#include <cstring>

#include "imaging/blit.h"
#include "imaging/picture_handles.h"

namespace kal {

ErrorCode CheckFrameGrid(FrameGrid& g, int32_t pictureWidth, int32_t pictureHeight) {
    if (g.perRow <= 0) g.perRow = g.frames;
    if (g.x < 0 || g.y < 0) return kErrNegativeCoords;
    // Rounds up, so a part-filled last row counts: 10 frames at 4 per row give (10 + 3) / 4 = 3
    // rows.
    const int64_t rows = (static_cast<int64_t>(g.frames) + g.perRow - 1) / g.perRow;
    const int64_t right = static_cast<int64_t>(g.x) + static_cast<int64_t>(g.width) * g.perRow;
    const int64_t bottom = static_cast<int64_t>(g.y) + rows * g.height;
    if (right > pictureWidth || bottom > pictureHeight) return kErrBrushSizeMismatch;
    return kOk;
}

// With 4 per row, frame 5 lies in column 1 of row 1.
Rect GridCell(const FrameGrid& g, int32_t k) {
    return Rect{g.x + (k % g.perRow) * g.width, g.y + (k / g.perRow) * g.height, g.width, g.height};
}

ErrorCode CutPicture(const Bitmap* bitmap, const Mask* mask, const AlphaChannel* alpha, const Rect& cell,
                     Bitmap** outBitmap, Mask** outMask, AlphaChannel** outAlpha) {
    // The handles free what was made on an early return; the outputs are written only once nothing
    // can fail. A mask takes precedence over an alpha channel.
    BitmapHandle b(AllocBitmap(cell.width, cell.height));
    if (!b) return kErrOutOfMemory;
    BltBitMap(bitmap, cell.x, cell.y, b.get(), 0, 0, cell.width, cell.height);
    MaskHandle m;
    AlphaChannelHandle a;
    if (mask) {
        m.reset(AllocMask(cell.width, cell.height, true));
        if (!m) return kErrOutOfMemory;
        CopyMaskRect(mask, cell.x, cell.y, m.get(), 0, 0, cell.width, cell.height, true);
    } else if (alpha) {
        a.reset(AllocAlphaChannel(cell.width, cell.height, false));
        if (!a) return kErrOutOfMemory;
        CopyAlphaRect(alpha, cell.x, cell.y, a.get(), 0, 0, cell.width, cell.height, kAlphaCopy, 0);
    }
    *outBitmap = b.release();
    *outMask = m.release();
    *outAlpha = a.release();
    return kOk;
}

}  // namespace kal
