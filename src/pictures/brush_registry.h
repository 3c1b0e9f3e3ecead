// Brushes: the numbered pictures the script loads, creates, edits and
// draws. The record, its registry and the operations other parts use
// (finding, registering, freeing, copying pictures, the modify check and
// the late conversion of preloaded brushes).
#pragma once

#include <cstdint>

#include "imaging/bitmap.h"
#include "imaging/picture_handles.h"
#include "runtime/error_codes.h"

namespace kal {

struct BGPic;

// Transparent colour a brush gets from SelectMask.
inline constexpr int32_t kSelectMaskColour = 11518174;  // 0xAFC0DE

struct Brush {
    Brush* next = nullptr;
    int32_t id = 0;
    uint32_t* preloadPixels = nullptr;  // only between a preloading load and the display's opening
    Bitmap* bitmap = nullptr;           // null only while preloadPixels is set
    Mask* mask = nullptr;
    AlphaChannel* alpha = nullptr;      // never together with mask
    int32_t width = 0, height = 0;
    int32_t transparentColour = -1;     // -1 = none
    BGPic* target = nullptr;            // target record while selected; made on first selection
};

// Pictures that commands make or scale stay within the decoders' limit
// (kMaxPicturePixels); larger ones are "Out of memory!" before anything is
// allocated, as they would be on the player's original 32-bit address space.
bool FitsPictureLimit(double width, double height);

// The brush with number id, or null (a caller reporting the miss returns
// NotFoundError(kErrBrushNotFound, id)).
Brush* FindBrush(int32_t id);
// The first brush of the registry (the others follow through next).
Brush* FirstBrush();
// Appends a record that owns what it is given. kErrOutOfMemory when the record
// cannot be allocated (the caller still owns and frees what it passed).
ErrorCode RegisterBrush(int32_t id, int32_t width, int32_t height, uint32_t* preloadPixels, Bitmap* bitmap,
                        int32_t transparentColour, Mask* mask, AlphaChannel* alpha);
// The same for records held by handles: the brush takes them on success;
// on failure they go with the handles.
ErrorCode RegisterBrush(int32_t id, int32_t width, int32_t height, BitmapHandle bitmap, int32_t transparentColour,
                        MaskHandle mask, AlphaChannelHandle alpha);
// FreeBrush's body: the modify check, then unlink and free.
ErrorCode FreeBrushById(int32_t id);
void FreeAllBrushes();

// The rule of every command that changes or frees a brush: kErrActiveBrush for the
// selected brush, kErrBrushNotFound when missing, then the layers showing it detach.
ErrorCode CheckBrushModify(int32_t id, Brush** brush);

// Copies of a picture's records (mask and alpha when given), owned by the
// copy until handed on; kErrOutOfMemory with nothing left allocated.
struct PictureCopy {
    BitmapHandle bitmap;
    MaskHandle mask;
    AlphaChannelHandle alpha;
};
ErrorCode CopyPicture(const Bitmap* bitmap, const Mask* mask, const AlphaChannel* alpha, PictureCopy* out);

// Gives every preloaded brush its bitmap (and mask from its transparent
// colour) and frees the packed pixels; the first failure is returned.
ErrorCode FinishPreloadedBrushes();

}  // namespace kal
