// How pixels reach the window without the script thread touching the
// window system: PresentPixels copies the changed rows into a handoff
// buffer under a short lock and wakes the main thread once (further
// presents merge into the pending one); the main thread uploads the
// changed rows from the buffer under the same lock and presents.
//
// Frames: LimitFrame marks the end of each animation frame. A present in a
// new frame first waits (at most one display refresh) until the main
// thread has taken the previous frame, so a transition's frames are never
// merged away.
#pragma once

#include <cstdint>
#include <functional>

namespace kal {

// Script thread (or main thread while no script runs). src holds
// srcPitch pixels per row; the rectangle is clipped to the frame, whose
// size is the display's (frameW x frameH).
void PresentPixels(const uint32_t* src, int srcPitch, int srcW, int srcH, int sx, int sy, int dx,
                   int dy, int w, int h, int frameW, int frameH);
// Changes rows firstRow..lastRow of the frame in place: edit gets the
// frame's pixels (frameW x frameH, rows contiguous) under the lock.
void EditFrame(int frameW, int frameH, int firstRow, int lastRow,
               const std::function<void(uint32_t*, int, int)>& edit);
// Starts a new frame (LimitFrame calls it).
void MarkFrameBoundary();
// Longest time a present waits for the previous frame (microseconds).
void SetPresentWaitLimit(int64_t micros);

// Main thread: uploads and presents the pending rows, if any; true when
// something was shown.
bool ServeFrameHandoff();
// Main thread: shows the last frame again (expose).
void RepaintLastFrame();
// Drops the handoff buffer and the last frame (display closed).
void ResetFrameHandoff();

struct FrameStats {
    long uploads = 0;        // uploads that reached the window
    long framesShown = 0;    // frames (between boundaries) that reached it
    long framesMerged = 0;   // frames replaced before the main thread took them
    long waits = 0;          // presents that waited for the previous frame
};
FrameStats GetFrameStats();

}  // namespace kal
