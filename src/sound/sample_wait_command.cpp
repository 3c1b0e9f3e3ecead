// WaitSampleEnd: waits until no channel plays the sample (or the device
// goes away), keeping the quit protocol.
#include "commands/args.h"
#include "platform/platform.h"
#include "platform/timing.h"
#include "sound/mixer.h"
#include "sound/samples.h"
#include "sound/sound_commands.h"
#include "sound/sound_device.h"

namespace kal {

int WaitSampleEndCommand(ScriptState* L) {
    CheckArgs(L, 1, 1);
    int id = CheckInteger(L, 1);
    if (NoSound()) return 0;
    Sample* s = Samples().Find(id);
    if (!s) return Samples().NotFound(id);
    for (;;) {
        SyncSound();
        if (NoSound() || !SampleIsPlaying(&s->pcm)) return 0;
        if (RunAbortCheck(L)) return 0;
        SleepMs(10);
    }
}

}  // namespace kal
