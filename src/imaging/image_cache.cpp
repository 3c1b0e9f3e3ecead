/*
 * Keeps named pictures in one process-wide list that owns its own copies of the pixels and alpha.
 * Storing copies in and loading copies out, so callers and cache never share a buffer and clearing
 * the list leaves loaded pictures intact. The first successful store also registers the release at
 * shutdown.
 */
#include "imaging/image_cache.h"

#include <strings.h>

#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "runtime/release_stages.h"

namespace kal {

namespace {

// Applied to names on both store and load, so an overlong name still finds its entry; names that
// differ only beyond this length count as the same.
constexpr size_t kMaxNameLength = 1023;

struct Entry {
    std::string name;
    int32_t width = 0, height = 0;
    MemBuffer<uint32_t> pixels;
    AlphaChannelHandle alpha;
};

std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

bool g_releaseRegistered = false;

MemBuffer<uint32_t> CopyPixels(const uint32_t* pixels, int32_t width, int32_t height) {
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    MemBuffer<uint32_t> copy = AllocRawBuffer<uint32_t>(n);
    if (copy) std::memcpy(copy.get(), pixels, n * sizeof(uint32_t));
    return copy;
}

// Copies row by row, since each channel is addressed with its own bytesPerRow; only width bytes of
// a row are taken.
AlphaChannelHandle CopyAlpha(const AlphaChannel* alpha) {
    AlphaChannelHandle copy(AllocAlphaChannel(alpha->width, alpha->height, false));
    if (!copy) return nullptr;
    for (int32_t y = 0; y < alpha->height; ++y)
        std::memcpy(copy->data + static_cast<size_t>(y) * copy->bytesPerRow,
                    alpha->data + static_cast<size_t>(y) * alpha->bytesPerRow, static_cast<size_t>(alpha->width));
    return copy;
}

// Resetting the flag lets a later store register the release again.
void ReleaseAtShutdown() {
    ImageCacheClear();
    g_releaseRegistered = false;
}

}  // namespace

ErrorCode ImageCacheStore(const char* name, int32_t width, int32_t height, const uint32_t* pixels,
                          const AlphaChannel* alpha) {
    if (!name || !pixels || width <= 0 || height <= 0) return kErrGfxCache;
    Entry e;
    e.name.assign(name, strnlen(name, kMaxNameLength));
    e.width = width;
    e.height = height;
    e.pixels = CopyPixels(pixels, width, height);
    if (!e.pixels) return kErrOutOfMemory;
    if (alpha) {
        e.alpha = CopyAlpha(alpha);
        if (!e.alpha) return kErrOutOfMemory;
    }
    // The entry is complete before it joins the list, so a failed copy or append adds nothing and
    // the local entry frees its buffers.
    try {
        Entries().push_back(std::move(e));
    } catch (const std::bad_alloc&) {
        return kErrOutOfMemory;
    }
    if (!g_releaseRegistered) {
        g_releaseRegistered = true;
        RegisterRelease(ReleaseStage::Graphics, ReleaseAtShutdown);
    }
    return kOk;
}

ErrorCode ImageCacheLoad(const char* name, bool wantAlpha, CachedImage* out) {
    *out = CachedImage{};
    if (!name) return kErrGfxCache;
    const std::string key(name, strnlen(name, kMaxNameLength));
    for (const Entry& e : Entries()) {
        if (strcasecmp(e.name.c_str(), key.c_str()) != 0) continue;
        // The first name match decides, even if a later duplicate has alpha; storing does not
        // replace earlier entries.
        if (wantAlpha && !e.alpha) return kErrGfxCache;
        out->pixels = CopyPixels(e.pixels.get(), e.width, e.height);
        if (!out->pixels) return kErrOutOfMemory;
        if (wantAlpha) {
            out->alpha = CopyAlpha(e.alpha.get());
            if (!out->alpha) {
                // Drops the finished pixel copy so that a failure hands back no half-filled
                // picture.
                out->pixels.reset();
                return kErrOutOfMemory;
            }
        }
        out->width = e.width;
        out->height = e.height;
        return kOk;
    }
    return kErrGfxCache;
}

void ImageCacheClear() { Entries().clear(); }

}  // namespace kal
