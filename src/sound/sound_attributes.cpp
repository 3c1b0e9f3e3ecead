/*
 * Routes settings and queries that arrive by tag number to the sound library's state. A getter tag
 * comes with an address whose first int is an object's number; the answer overwrites that number
 * or is stored beside it. Both entry points return 1 when they handled the tag and 0 when they did
 * not, so a missing object gives the same result as an unknown tag.
 */
#include "sound/sound_attributes.h"

#include <atomic>

#include "runtime/attributes.h"
#include "sound/mixer.h"
#include "sound/music.h"
#include "sound/samples.h"
#include "sound/sound_device.h"
#include "sound/sound_events.h"

namespace kal {

namespace {

std::atomic<int> g_masterVolume{64};

int AnswerSample(int tag, int* value) {
    Sample* s = Samples().Find(value[0]);
    if (!s) return 0;
    switch (tag) {
        case kAttrSampleFormat: value[0] = SampleFormatConstant(*s); return 1;
        case kAttrSampleLength: value[0] = SampleLengthMs(*s); return 1;
        case kAttrSampleFrequency: value[0] = s->pitch; return 1;
        default: break;
    }
    // Only the position query gets here. The mix is caught up first so that the position is
    // current; with none to report both ints become -1, so the caller's buffer must hold two.
    SyncSound();
    if (!SampleChannelPosition(&s->pcm, &value[0], &value[1])) value[0] = value[1] = -1;
    return 1;
}

int AnswerMusic(int tag, void* address) {
    // The number comes first for every music tag, the format name's struct included, so it can be
    // read before looking at the tag.
    int id = *static_cast<int*>(address);
    Music* m = MusicObjects().Find(id);
    if (!m) return 0;
    if (tag == kAttrMusicFormatName) {
        static_cast<MusicFormatQuery*>(address)->name = MusicFormatName(*m);
        return 1;
    }
    int* value = static_cast<int*>(address);
    switch (tag) {
        case kAttrMusicDuration: *value = MusicDurationMs(*m); break;
        case kAttrMusicPosition: *value = MusicPositionMs(m); break;
        case kAttrMusicFormat: *value = MusicFormatCode(*m); break;
        case kAttrMusicRate: *value = MusicRate(*m); break;
        default: *value = MusicBitRate(*m); break;
    }
    return 1;
}

}  // namespace

int MasterVolume() { return g_masterVolume; }

int SoundAttributeSetter(int tag, intptr_t value) {
    switch (tag) {
        case kAttrNoSound: SetNoSound(value != 0); return 1;
        case kAttrMasterVolume: g_masterVolume = static_cast<int>(value); return 1;
        case kAttrSampleLoopHandler: SetSoundHandlerInstalled(SoundEventType::SampleLoop, value != 0); return 1;
        case kAttrSampleEndHandler: SetSoundHandlerInstalled(SoundEventType::SampleEnd, value != 0); return 1;
        case kAttrMusicEndHandler: SetSoundHandlerInstalled(SoundEventType::MusicEnd, value != 0); return 1;
        default: return 0;
    }
}

int SoundAttributeGetter(int tag, void* address) {
    switch (tag) {
        case kAttrSampleFormat:
        case kAttrSampleLength:
        case kAttrSampleFrequency:
        case kAttrSamplePosition: return AnswerSample(tag, static_cast<int*>(address));
        case kAttrMusicDuration:
        case kAttrMusicPosition:
        case kAttrMusicFormatName:
        case kAttrMusicFormat:
        case kAttrMusicRate:
        case kAttrMusicBitRate: return AnswerMusic(tag, address);
        default: return 0;
    }
}

}  // namespace kal
