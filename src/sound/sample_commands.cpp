// The sample commands of the sound library.
#include <string>
#include <vector>

#include "commands/args.h"
#include "runtime/error_state.h"
#include "sound/mixer.h"
#include "sound/sample_playback.h"
#include "sound/samples.h"
#include "sound/sound_commands.h"
#include "sound/sound_device.h"

namespace kal {

namespace {

// The position constants of the graphics library that SetPanning takes.
constexpr int32_t kPosCenter = -100000;
// These lie far outside 0..255, so they cannot be mistaken for plain panning values.
constexpr int32_t kPosLeft = -90000;
constexpr int32_t kPosRight = -80000;

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// Returns 1 as the number of results pushed, not as an error code.
int PushInteger(ScriptState* L, int value) {
    PushNumber(L, value);
    return 1;
}

// A field of the table at index, pushed when present (not nil).
bool PushField(ScriptState* L, int index, const char* name) {
    // The key goes on top of the stack before the lookup, so index must be a positive position;
    // one counted from the top would shift. On true the value stays pushed and the caller pops it.
    PushString(L, name);
    GetTable(L, index);
    if (TypeAt(L, -1) != kTypeNil) return true;
    Pop(L, 1);
    return false;
}

// The play options after a sample number: a number of passes, or a table
// with "time", "volume" and "pitch".
ErrorCode ReadSpec(ScriptState* L, int n, SampleRequest* r) {
    // Anything but a table is read as the pass count, and a missing argument means one pass.
    if (ArgType(L, n) != kTypeTable) {
        r->times = OptInteger(L, n, 1);
        return kOk;
    }
    if (PushField(L, n, "time")) {
        double ms = CheckFieldNumber(L, -1, "time");
        Pop(L, 1);
        // Written as a negation so that NaN is refused too, along with 0.5 or less than 1 in
        // general. The field is already popped, so the stack is level on this return.
        if (!(ms >= 1)) return kErrWrongUsage;
        r->timeMs = NumberToInteger(ms);
    }
    if (PushField(L, n, "volume")) {
        // The clamp also keeps a script's value apart from the -1 that means no volume given: -5
        // becomes 0, which is silence, not the sample's own volume.
        r->volume = Clamp(NumberToInteger(CheckFieldNumber(L, -1, "volume")), 0, 64);
        Pop(L, 1);
    }
    if (PushField(L, n, "pitch")) {
        // Not clamped: Prepare takes a negative pitch as not given and uses the sample's own.
        r->pitch = NumberToInteger(CheckFieldNumber(L, -1, "pitch"));
        Pop(L, 1);
    }
    return kOk;
}

}  // namespace

int LoadSampleCommand(ScriptState* L) {
    CheckArgs(L, 2, 2);
    int id = CheckInteger(L, 1);
    const char* file = CheckString(L, 2);
    if (!EnsureSoundDevice()) return 0;
    return LoadSampleFile(id, file);
}

int CreateSampleCommand(ScriptState* L) {
    CheckArgs(L, 3, 3);
    int id = CheckInteger(L, 1);
    CheckTable(L, 2);
    int frequency = CheckInteger(L, 3);
    if (!EnsureSoundDevice()) return 0;
    std::vector<int> values;
    // The values start at index 0 and end at the first nil, so a table filled from index 1 counts
    // as empty and gives kErrWrongUsage below.
    for (int i = 0;; ++i) {
        RawGetIndex(L, 2, i);
        if (TypeAt(L, -1) == kTypeNil) {
            Pop(L, 1);
            break;
        }
        if (!IsNumberAt(L, -1)) {
            Pop(L, 1);
            // The error text is the index of the entry that is not a number.
            SetErrorArgText(std::to_string(i).c_str());
            return kErrNumberFieldExpected;
        }
        values.push_back(NumberToInteger(ToNumberAt(L, -1)));
        Pop(L, 1);
    }
    if (values.empty()) return kErrWrongUsage;
    return CreateSampleFromValues(id, values, frequency);
}

int FreeSampleCommand(ScriptState* L) {
    CheckArgs(L, 1, 1);
    int id = CheckInteger(L, 1);
    if (NoSound()) return 0;
    return FreeSampleById(id);
}

int PlaySampleCommand(ScriptState* L) {
    int n = ArgCount(L);
    CheckArgs(L, 1, 0);
    // Arguments come in pairs of sample and options, and the last options may be missing: 7 or 8
    // arguments make four samples, 9 make five and are refused.
    if ((n + 1) / 2 > kMaxSamplesPerPlay) return kErrWrongUsage;
    // All requests are read before PlaySamples sees the first, so a wrong option in a later pair
    // leaves no channel prepared.
    std::vector<SampleRequest> requests;
    for (int i = 1; i <= n; i += 2) {
        SampleRequest r;
        r.id = CheckInteger(L, i);
        if (ErrorCode e = ReadSpec(L, i + 1, &r)) return e;
        requests.push_back(r);
    }
    if (NoSound()) return 0;
    return PlaySamples(requests);
}

int StopSampleCommand(ScriptState* L) {
    CheckArgs(L, 1, 1);
    int id = CheckInteger(L, 1);
    if (NoSound()) return 0;
    Sample* s = Samples().Find(id);
    if (!s) return Samples().NotFound(id);
    StopFirstSampleChannel(&s->pcm);
    return 0;
}

int SetVolumeCommand(ScriptState* L) {
    CheckArgs(L, 2, 2);
    int id = CheckInteger(L, 1);
    int volume = Clamp(CheckPercent(L, 2, 64, false), 0, 64);
    if (NoSound()) return 0;
    Sample* s = Samples().Find(id);
    if (!s) return Samples().NotFound(id);
    // Kept for later plays, which read it in Prepare; the call below passes volume and pan
    // together because the gain depends on both.
    s->volume = volume;
    SetSampleChannelGain(&s->pcm, s->volume, s->pan);
    return 0;
}

int SetPitchCommand(ScriptState* L) {
    CheckArgs(L, 2, 2);
    int id = CheckInteger(L, 1);
    int pitch = CheckInteger(L, 2);
    if (NoSound()) return 0;
    Sample* s = Samples().Find(id);
    if (!s) return Samples().NotFound(id);
    // Kept for later plays. SampleLengthMs divides by it as well, so doubling the pitch halves the
    // reported length.
    s->pitch = pitch;
    SetSampleChannelFrequency(&s->pcm, pitch);
    return 0;
}

int SetPanningCommand(ScriptState* L) {
    CheckArgs(L, 2, 2);
    int id = CheckInteger(L, 1);
    int pan = CheckInteger(L, 2);
    // The constants must be matched before the clamp, which would turn all three into 0, fully
    // left.
    if (pan == kPosCenter) {
        pan = 128;
    } else if (pan == kPosLeft) {
        pan = 0;
    } else if (pan == kPosRight) {
        pan = 255;
    } else {
        pan = Clamp(pan, 0, 255);
    }
    if (NoSound()) return 0;
    Sample* s = Samples().Find(id);
    if (!s) return Samples().NotFound(id);
    s->pan = pan;
    SetSampleChannelGain(&s->pcm, s->volume, s->pan);
    return 0;
}

int IsSamplePlayingCommand(ScriptState* L) {
    CheckArgs(L, 1, 1);
    int id = CheckInteger(L, 1);
    // Still pushes a result, so a script gets the number 0 here and not an empty return.
    if (NoSound()) return PushInteger(L, 0);
    Sample* s = Samples().Find(id);
    if (!s) return Samples().NotFound(id);
    // Brings the mix up to now before the channels are asked, as WaitSampleEnd does in its loop.
    SyncSound();
    return PushInteger(L, SampleIsPlaying(&s->pcm) ? 1 : 0);
}

int IsSampleCommand(ScriptState* L) {
    CheckArgs(L, 1, 1);
    const char* file = CheckString(L, 1);
    if (NoSound()) return PushInteger(L, 0);
    return PushInteger(L, FileIsSample(file) ? 1 : 0);
}

int IsSoundCommand(ScriptState* L) {
    CheckArgs(L, 0, 0);
    // Asks for the device as the loading commands do, where the other queries only test NoSound.
    return PushInteger(L, EnsureSoundDevice() ? 1 : 0);
}

// The master volume has no effect on this platform; the argument is still
// checked.
int SetMasterVolumeCommand(ScriptState* L) {
    CheckArgs(L, 1, 1);
    CheckPercent(L, 1, 64, false);
    return 0;
}

}  // namespace kal
