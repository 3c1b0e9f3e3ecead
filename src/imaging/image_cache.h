// The image cache of shared loads: while the applet's declarations are
// preloaded, the first load of a file that later declarations load again
// keeps a copy of its pixels (and alpha channel) here under the file name;
// the later loads take copies from it. Emptied when preloading ends and at
// shutdown.
#pragma once

#include <cstdint>

#include "imaging/bitmap.h"
#include "imaging/picture_handles.h"
#include "runtime/error_codes.h"
#include "runtime/mem_buffer.h"

namespace kal {

// Appends an entry with copies of the packed pixels (width x height words)
// and of alpha (when given). kErrOutOfMemory with nothing appended when a copy fails.
ErrorCode ImageCacheStore(const char* name, int32_t width, int32_t height, const uint32_t* pixels,
                          const AlphaChannel* alpha);

struct CachedImage {
    int32_t width = 0, height = 0;
    MemBuffer<uint32_t> pixels;
    AlphaChannelHandle alpha;  // only when asked for
};
// Fresh copies from the first entry whose name matches without regard to
// case. kErrGfxCache when there is no entry, or wantAlpha and the entry has none;
// kErrOutOfMemory when a copy cannot be made.
ErrorCode ImageCacheLoad(const char* name, bool wantAlpha, CachedImage* out);

// Frees every entry.
void ImageCacheClear();

}  // namespace kal
