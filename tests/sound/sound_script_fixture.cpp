/*
 * Ties script tests to the headless backend's recording: setup names the output file, the script
 * under test plays into it, and the device is closed before the samples are read back. Events are
 * drained from the queue, which setup empties first. The free functions scan a stereo result for
 * sound and silence.
 */
#include "sound/sound_script_fixture.h"

#include "platform/headless_backend.h"
#include "runtime/attributes.h"
#include "sound/sound_device.h"

namespace kal::test {

void SoundScriptTest::SetUp() {
    PlatformScriptTest::SetUp();
    auto* backend = static_cast<HeadlessBackend*>(TheBackend());
    // The cast above is unchecked, so the backend must be a HeadlessBackend here.
    backend->HeadlessAudio().SetOutputPath(dir.File("out.wav"));
    ClearSoundEvents();
}

void SoundScriptTest::TearDown() {
    InstallSoundHandlers(false);
    PlatformScriptTest::TearDown();
}

Pcm SoundScriptTest::Recorded() {
    CloseSoundDevice();
    return ReadWav16(dir.File("out.wav"));
}

std::vector<SoundEvent> SoundScriptTest::Events() {
    std::vector<SoundEvent> events;
    SoundEvent e;
    while (NextSoundEvent(&e)) events.push_back(e);
    return events;
}

void SoundScriptTest::InstallSoundHandlers(bool installed) {
    int on = installed ? 1 : 0;
    SetAttributes(L, {{kAttrSampleLoopHandler, on}, {kAttrSampleEndHandler, on}, {kAttrMusicEndHandler, on}});
}

size_t FirstSound(const Pcm& pcm, size_t from) {
    for (size_t i = from; i < pcm.Frames(); ++i)
        if (pcm.samples[2 * i] != 0 || pcm.samples[2 * i + 1] != 0) return i;
    return pcm.Frames();
}

size_t SilenceAfter(const Pcm& pcm, size_t from, size_t frames) {
    size_t run = 0;
    for (size_t i = from; i < pcm.Frames(); ++i) {
        // With frames = 3 and silence from frame 10, run reaches 3 at i = 12 and 10 is returned.
        run = pcm.samples[2 * i] == 0 && pcm.samples[2 * i + 1] == 0 ? run + 1 : 0;
        if (run == frames) return i + 1 - frames;
    }
    // Silent up to the end of the recording.
    return pcm.Frames() - run;
}

}  // namespace kal::test
