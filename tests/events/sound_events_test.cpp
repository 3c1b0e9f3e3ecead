// The sound library's events delivered by WaitEvent: sample loops and ends
// and music ends reach "onsampleloop", "onsampleend" and "onmusicend" with
// their fields, in the order they were heard.
#include <cstdint>
#include <vector>

#include "events/event_fixture.h"
#include "sound/sound_test_files.h"
#include "support/temp_dir.h"

namespace kal::test {
namespace {

// A mono 16-bit RIFF WAVE file of ms milliseconds at 48000 Hz.
std::vector<unsigned char> WaveFile(int ms) {
    const uint32_t frames = static_cast<uint32_t>(48 * ms);
    std::vector<uint8_t> b;
    PutTag(b, "RIFF");
    PutLE32(b, 36 + frames * 2);
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    PutLE32(b, 16);
    PutLE16(b, 1);  // PCM
    PutLE16(b, 1);
    PutLE32(b, 48000);
    PutLE32(b, 96000);
    PutLE16(b, 2);
    PutLE16(b, 16);
    PutTag(b, "data");
    PutLE32(b, frames * 2);
    for (uint32_t i = 0; i < frames; ++i) PutLE16(b, 4000);
    return {b.begin(), b.end()};
}

const char* const kReporter = R"(
Function Report(m)
    n = n + 1
    If m.action = "OnMusicEnd"
        out(m.action, m.id)
    Else
        out(m.action, m.id, m.time, m.starts)
    EndIf
EndFunction
t = {}
For i = 0 To 4799
    t[i] = 40
Next
CreateSample(1, t, 48000)
)";

class SoundEvents : public EventTest {};

TEST_F(SoundEvents, SampleAndMusicEventsReachTheirHandlers) {
    TempDir dir;
    dir.Write("music.wav", WaveFile(250));
    std::string out = Run(std::string(kReporter) + R"(
InstallEventHandler({onsampleloop = Report, onsampleend = Report, onmusicend = Report})
OpenMusic(1, ")" + dir.File("music.wav") + R"(")
PlaySample(1, 3)
PlayMusic(1)
While n < 5
    WaitEvent
Wend
)");
    EXPECT_EQ(out,
              "OnSampleLoop 1 0 1\nOnSampleLoop 1 100 2\nOnSampleLoop 1 200 3\nOnMusicEnd 1\n"
              "OnSampleEnd 1 300 3\n");
}

TEST_F(SoundEvents, OnlyEventsWithAHandlerAreDelivered) {
    std::string out = Run(std::string(kReporter) + R"(
InstallEventHandler({onsampleend = Report})
PlaySample(1, 2)
WaitEvent
InstallEventHandler({onsampleend = 0, onkeydown = Function() out("key") EndFunction})
PlaySample(1, 2)
WaitEvent
)",
                          "1000 key k\n");
    EXPECT_EQ(out, "OnSampleEnd 1 200 2\nkey\n");
}

}  // namespace
}  // namespace kal::test
