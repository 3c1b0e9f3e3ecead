// The headless backend's audio sink: no sound card, the mix is computed at
// exactly the rate the player's clock passes. A period timer on the timer
// thread renders what is due every 10 ms of clock time, and CatchUp
// renders up to the present on demand, so after a virtual-clock skip the
// whole skipped stretch is mixed before the script looks at a sound again.
// While something plays, the period timer counts for idle (an idle
// virtual clock advances one period at a time and wakes the main thread
// after each), so waits for sound events end at the right clock time.
//
// Environment: KALIMBRA_AUDIO_OUT=FILE.wav records the mix from the moment
// the device opens (silence included) as a 48000 Hz 16-bit stereo WAVE
// file; KALIMBRA_AUDIO=none pretends there is no audio device. A
// recording that cannot be written (a full disk) is the device going
// away: Lost from then on, like Disconnect.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio_device.h"
#include "platform/wav_writer.h"

namespace kal {

inline constexpr int kHeadlessAudioPeriod = 480;  // 10 ms

class HeadlessAudioDevice : public AudioDevice {
public:
    // wake: makes the main thread's loop run once (the backend's PostWake).
    explicit HeadlessAudioDevice(std::function<void()> wake) : wake_(std::move(wake)) {}
    ~HeadlessAudioDevice() override { Close(); }

    ErrorCode Open(AudioRenderFn render, void* user) override;
    void Close() override;
    bool IsOpen() const override;
    int PeriodFrames() const override { return kHeadlessAudioPeriod; }
    bool RealTime() const override { return false; }
    bool Lost() const override;
    void CatchUp() override;

    // The device goes away as if unplugged (tests): Lost from now on; the
    // mix goes on at the clock's rate as on SDL, unrecorded.
    void Disconnect();

    // Frames mixed since the device opened (tests).
    int64_t FramesRendered() const;
    // Output path instead of KALIMBRA_AUDIO_OUT (tests; before Open).
    void SetOutputPath(const std::string& path) { outputPath_ = path; }

private:
    void Tick();
    void RenderDueLocked();
    void Record(const int16_t* frames, int64_t count);

    std::function<void()> wake_;
    mutable std::mutex mutex_;
    AudioRenderFn render_ = nullptr;
    void* user_ = nullptr;
    bool open_ = false;
    bool busy_ = false;
    bool lost_ = false;
    int timer_ = 0;
    int64_t openedAt_ = 0;
    int64_t rendered_ = 0;
    std::vector<int16_t> buffer_;
    std::string outputPath_;
    WavWriter writer_;
};

}  // namespace kal
