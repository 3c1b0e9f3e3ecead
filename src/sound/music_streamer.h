// The streamer thread of a playing stream: decodes the source from its
// position on into the feed, counts the passes, rewinds at the end of
// each pass but the last and marks the feed ended after it.
#pragma once

#include "runtime/error_codes.h"
#include "sound/music.h"

namespace kal {

// Starts the thread; returns once the feed holds the first part of the
// music (or all of it), so that playback starts without a gap.
// kErrSetUpThread when the thread cannot be started, kErrOutOfMemory.
ErrorCode StartStreamer(AudioSource& source, StreamPlay& play);
// Stops the thread (if it still runs) and waits for it.
void StopStreamer(StreamPlay& play);

// Frames of the source heard since the play began, and what follows from
// them: the source frame now playing and the passes finished.
uint64_t FramesHeard(const StreamPlay& play);
void HeardPosition(StreamPlay& play, uint32_t* frame, int* passesDone);

}  // namespace kal
