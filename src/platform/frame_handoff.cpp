/*
 * Hands pixels from the drawing side to the window through one shared buffer. EditFrame changes
 * the buffer in place and widens a range of dirty rows; PresentPixels is a clipped copy built on
 * it. ServeFrameHandoff uploads that range, empties it and presents. Both sides meet in g_handoff
 * under its mutex, where pending says that an upload is still owed, and the main loop is woken
 * only when pending turns true. The frame number decides whether an edit merges into the pending
 * rows or first waits for them to be taken.
 */
#include "platform/frame_handoff.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "platform/backend.h"
#include "platform/main_requests.h"

namespace kal {

namespace {

struct Handoff {
    std::mutex mutex;
    std::condition_variable taken;
    // Written by the presenting thread under the lock.
    std::vector<uint32_t> buffer;
    int width = 0, height = 0;
    // This pair is the empty range, so min and max need no special first case: an edit of rows
    // 10..20 gives 10..20, and a further one of 5..12 gives 5..20.
    int first = INT_MAX, last = -1;
    bool pending = false;
    long pendingFrame = -1;
    long frame = 0;
    int64_t waitLimit = 16667;
    FrameStats stats;
    long lastShownFrame = -1;
};

Handoff g_handoff;

// False when memory runs out (the buffer stays as it was).
bool ResizeBuffer(Handoff& s, int w, int h) {
    std::vector<uint32_t> next;
    try {
        next.assign(static_cast<size_t>(w) * h, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Row by row because the two widths differ. Going from 640x480 to 800x600 keeps 480 rows of
    // 640 pixels and leaves the rest 0.
    for (int y = 0; y < std::min(h, s.height); ++y)
        std::memcpy(&next[static_cast<size_t>(y) * w], &s.buffer[static_cast<size_t>(y) * s.width],
                    sizeof(uint32_t) * std::min(w, s.width));
    s.buffer.swap(next);
    s.width = w;
    s.height = h;
    s.first = 0;
    s.last = h - 1;
    return true;
}

}  // namespace

void EditFrame(int frameW, int frameH, int firstRow, int lastRow,
               const std::function<void(uint32_t*, int, int)>& edit) {
    if (frameW <= 0 || frameH <= 0) return;
    firstRow = std::max(0, firstRow);
    lastRow = std::min(frameH - 1, lastRow);
    Handoff& s = g_handoff;
    bool wake = false;
    {
        std::unique_lock<std::mutex> lock(s.mutex);
        if (frameW != s.width || frameH != s.height) {
            if (!ResizeBuffer(s, frameW, frameH)) return;
            // Read before pending is set: an upload already owed has had its wake. A new size
            // needs an upload even when the row range is empty.
            wake = !s.pending;
            s.pending = true;
            s.pendingFrame = s.frame;
        }
        if (lastRow >= firstRow) {
            // The main thread must not wait here, being the one that serves, and without a running
            // loop nobody would clear pending. The wait releases the lock; on a timeout the edit
            // goes ahead over the older frame.
            if (s.pending && s.pendingFrame != s.frame && MessageLoopActive() && !OnMainThread()) {
                ++s.stats.waits;
                if (!s.taken.wait_for(lock, std::chrono::microseconds(s.waitLimit),
                                      [&] { return !s.pending; }))
                    ++s.stats.framesMerged;
            }
            // Runs with the mutex held, so edit must not call the functions of this file.
            edit(s.buffer.data(), s.width, s.height);
            s.first = std::min(s.first, firstRow);
            s.last = std::max(s.last, lastRow);
            // Tested afresh, since pending may have been cleared during the wait.
            if (!s.pending) wake = true;
            s.pending = true;
            s.pendingFrame = s.frame;
        }
    }
    if (!wake) return;
    if (OnMainThread() || !MessageLoopActive()) ServeFrameHandoff();
    else TheBackend()->PostWake();
}

void PresentPixels(const uint32_t* src, int srcPitch, int srcW, int srcH, int sx, int sy, int dx,
                   int dy, int w, int h, int frameW, int frameH) {
    if (!src || frameW <= 0 || frameH <= 0 || srcPitch < srcW) return;
    // Clip against the source and the frame, in 64 bits so that no
    // position or size wraps.
    int64_t x0 = sx, y0 = sy, x1 = dx, y1 = dy, cw = w, ch = h;
    // Cutting one side shifts the other: sx -3, dx 5, w 10 becomes sx 0, dx 8, w 7.
    if (x0 < 0) { x1 -= x0; cw += x0; x0 = 0; }
    if (y0 < 0) { y1 -= y0; ch += y0; y0 = 0; }
    if (x1 < 0) { x0 -= x1; cw += x1; x1 = 0; }
    if (y1 < 0) { y0 -= y1; ch += y1; y1 = 0; }
    cw = std::min({cw, srcW - x0, frameW - x1});
    ch = std::min({ch, srcH - y0, frameH - y1});
    if (cw <= 0 || ch <= 0) {
        // An empty rectangle still lets EditFrame take over a changed frame size.
        EditFrame(frameW, frameH, 0, -1, [](uint32_t*, int, int) {});
        return;
    }
    // Inside both now: every value fits an int.
    sx = static_cast<int>(x0), sy = static_cast<int>(y0), dx = static_cast<int>(x1), dy = static_cast<int>(y1);
    w = static_cast<int>(cw), h = static_cast<int>(ch);
    EditFrame(frameW, frameH, dy, dy + h - 1, [&](uint32_t* frame, int width, int) {
        for (int y = 0; y < h; ++y)
            std::memcpy(frame + static_cast<size_t>(dy + y) * width + dx,
                        src + static_cast<size_t>(sy + y) * srcPitch + sx, sizeof(uint32_t) * w);
    });
}

void MarkFrameBoundary() {
    std::lock_guard<std::mutex> guard(g_handoff.mutex);
    ++g_handoff.frame;
}

void SetPresentWaitLimit(int64_t micros) {
    std::lock_guard<std::mutex> guard(g_handoff.mutex);
    g_handoff.waitLimit = micros > 0 ? micros : 16667;
}

bool ServeFrameHandoff() {
    Handoff& s = g_handoff;
    Backend* b = TheBackend();
    {
        // The changed rows go to the window straight from the buffer; the
        // lock is held for that one copy.
        std::lock_guard<std::mutex> guard(s.mutex);
        if (!s.pending) return false;
        int first = std::max(0, s.first), last = std::min(s.height - 1, s.last);
        if (last >= first) b->Upload(s.buffer.data(), s.width, s.height, first, last);
        s.pending = false;
        s.first = INT_MAX;
        s.last = -1;
        ++s.stats.uploads;
        if (s.pendingFrame != s.lastShownFrame) {
            ++s.stats.framesShown;
            s.lastShownFrame = s.pendingFrame;
        }
    }
    // Both calls come after the unlock, so drawing can go on while the window presents.
    s.taken.notify_all();
    b->Present();
    return true;
}

void RepaintLastFrame() { TheBackend()->Present(); }

void ResetFrameHandoff() {
    std::lock_guard<std::mutex> guard(g_handoff.mutex);
    Handoff& s = g_handoff;
    // With the size back at 0, the next edit reallocates and marks every row dirty.
    s.buffer.clear();
    s.width = s.height = 0;
    s.first = INT_MAX;
    s.last = -1;
    s.pending = false;
    s.lastShownFrame = -1;
    s.stats = FrameStats{};
}

FrameStats GetFrameStats() {
    std::lock_guard<std::mutex> guard(g_handoff.mutex);
    return g_handoff.stats;
}

}  // namespace kal
