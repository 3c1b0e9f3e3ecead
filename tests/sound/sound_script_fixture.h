// Scripts using the sound library on the headless backend: the mix is
// recorded as a WAVE file that the test reads back after the device
// closes, and sound events are read straight from the sound event queue.
#pragma once

#include <string>
#include <vector>

#include "libs/script_fixture.h"
#include "sound/sound_events.h"
#include "sound/sound_test_files.h"
#include "support/temp_dir.h"

namespace kal::test {

class SoundScriptTest : public PlatformScriptTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Closes the device and returns what it played since it opened.
    Pcm Recorded();
    std::vector<SoundEvent> Events();
    // Installs or removes the three sound handlers as the event library will.
    void InstallSoundHandlers(bool installed);
    // A quoted file name of the scratch directory for a script.
    std::string Quoted(const std::string& name) const { return "\"" + dir.File(name) + "\""; }

    TempDir dir;
};

// Frames of a stereo recording, from first, that are not silent.
size_t FirstSound(const Pcm& pcm, size_t from = 0);
// The first frame after from that starts `frames` frames of silence, or
// the silence the recording ends with.
size_t SilenceAfter(const Pcm& pcm, size_t from, size_t frames);

}  // namespace kal::test
