// The sound event queue: sample loops and ends and music ends, queued by
// the mixer on the audio thread and taken by the script thread's event
// dispatch (WaitEvent) through NextSoundEvent. Queueing wakes the main
// loop, which sets the script thread's wake event.
//
// An event is queued only while a handler for it is installed (the
// event library tells through attributes 17, 18 and 24).
#pragma once

#include <cstddef>

namespace kal {

enum class SoundEventType : int { SampleEnd = 5, SampleLoop = 6, MusicEnd = 7 };

struct SoundEvent {
    SoundEventType type = SoundEventType::SampleEnd;
    int id = 0;      // the sample's or the music's number
    int time = 0;    // milliseconds played when the event happened
    int starts = 0;  // passes started
};

// The queue holds at most this many events; newer ones are dropped (a
// tiny sample looping at a high pitch cannot flood it).
inline constexpr size_t kSoundEventQueueSize = 256;

// Any thread. Drops the event when its handler is not installed.
void QueueSoundEvent(const SoundEvent& event);
// Several at once under one lock and one wake-up.
void QueueSoundEvents(const SoundEvent* events, size_t count);
// Oldest event, removed; false when there is none.
bool NextSoundEvent(SoundEvent* event);
size_t PendingSoundEvents();
void ClearSoundEvents();

// Whether the script installed a handler for the type (attributes 17, 18, 24).
void SetSoundHandlerInstalled(SoundEventType type, bool installed);
bool SoundHandlerInstalled(SoundEventType type);

}  // namespace kal
