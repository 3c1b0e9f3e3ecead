// Where the event dispatch takes the sound events from: the sound library
// queues them (sample loops and ends, music ends) only while their
// handler is installed; the program's start-up links the two libraries.
#pragma once

namespace kal {

enum SoundEventKind : int { kSoundSampleEnd = 5, kSoundSampleLoop = 6, kSoundMusicEnd = 7 };

struct QueuedSoundEvent {
    int kind = kSoundSampleEnd;
    int id = 0;      // the sample's or the music's number
    int time = 0;    // milliseconds played when it happened
    int starts = 0;  // passes started
};

// Removes the oldest queued sound event into *out; false when none waits.
using SoundEventSource = bool (*)(QueuedSoundEvent* out);
void SetSoundEventSource(SoundEventSource source);
// False without a source.
bool NextQueuedSoundEvent(QueuedSoundEvent* out);

}  // namespace kal
