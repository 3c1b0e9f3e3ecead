/*
 * Mixes sound in step with the clock instead of a sound card. Open starts a repeating timer, and
 * Tick, CatchUp and Close all go through RenderDueLocked, which renders the frames due since
 * opening and hands them to Record. mutex_ guards this state and is held while the render callback
 * runs, so the callback must not call the device's locking methods.
 */
#include "platform/headless_audio.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/clock.h"
#include "platform/timer_service.h"

namespace kal {

ErrorCode HeadlessAudioDevice::Open(AudioRenderFn render, void* user) {
    const char* none = std::getenv("KALIMBRA_AUDIO");
    if (none && std::strcmp(none, "none") == 0) return kErrAudioDevice;
    std::string path = outputPath_;
    if (path.empty()) {
        if (const char* out = std::getenv("KALIMBRA_AUDIO_OUT")) path = out;
    }
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (open_) return kOk;
        // A recording that cannot be opened is reported, and the device opens all the same.
        if (!path.empty() && !writer_.Open(path, kAudioRate, kAudioChannels))
            std::fprintf(stderr, "Cannot write the audio output %s\n", path.c_str());
        render_ = render;
        user_ = user;
        buffer_.assign(static_cast<size_t>(kHeadlessAudioPeriod) * kAudioChannels, 0);
        openedAt_ = ClockMicros();
        rendered_ = 0;
        lost_ = false;
        busy_ = render_(user_, nullptr, 0);
        open_ = true;
    }
    int64_t period = int64_t{kHeadlessAudioPeriod} * 1000000 / kAudioRate;
    // 480 frames at 48000 Hz make a period of 10000 microseconds.
    int timer = AddTimer(period, period, [this] { Tick(); }, false);
    std::lock_guard<std::mutex> guard(mutex_);
    timer_ = timer;
    return kOk;
}

void HeadlessAudioDevice::Close() {
    int timer;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (!open_) return;
        // The timer is removed without the lock, because a tick in progress needs mutex_ to
        // finish.
        timer = timer_;
        timer_ = 0;
    }
    // After this the tick neither runs nor will run.
    RemoveTimer(timer);
    std::lock_guard<std::mutex> guard(mutex_);
    // Renders the stretch since the last tick, so the recording reaches the moment of closing.
    RenderDueLocked();
    open_ = false;
    render_ = nullptr;
    writer_.Close();
}

bool HeadlessAudioDevice::IsOpen() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return open_;
}

bool HeadlessAudioDevice::Lost() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return open_ && lost_;
}

void HeadlessAudioDevice::Disconnect() {
    std::lock_guard<std::mutex> guard(mutex_);
    lost_ = true;
}

int64_t HeadlessAudioDevice::FramesRendered() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return rendered_;
}

void HeadlessAudioDevice::CatchUp() {
    std::lock_guard<std::mutex> guard(mutex_);
    if (open_) RenderDueLocked();
}

void HeadlessAudioDevice::Tick() {
    bool wake;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (!open_) return;
        // Kept because rendering overwrites busy_: when the last sound ends in this period, the
        // wake must still go out.
        bool wasBusy = busy_;
        RenderDueLocked();
        wake = wasBusy || busy_;
    }
    // Lets a script that waits look again after every period of sound, and
    // once after the last (the clock may skip ahead freely from then on).
    if (wake && wake_) wake_();
}

void HeadlessAudioDevice::Record(const int16_t* frames, int64_t count) {
    if (lost_) return;
    writer_.Write(frames, count);
    if (writer_.Failed()) lost_ = true;
}

void HeadlessAudioDevice::RenderDueLocked() {
    // Counted from the opening rather than per tick, so rounding does not add up. After 25000
    // microseconds 1200 frames are due; with 960 rendered, 240 remain.
    int64_t due = (ClockMicros() - openedAt_) * kAudioRate / 1000000;
    while (rendered_ < due) {
        int64_t left = due - rendered_;
        if (!busy_) {
            // Nothing plays: the stretch is silence, written without mixing.
            Record(nullptr, left);
            rendered_ = due;
            break;
        }
        // buffer_ holds one period, so a long stretch is mixed in pieces.
        int n = static_cast<int>(left < kHeadlessAudioPeriod ? left : kHeadlessAudioPeriod);
        busy_ = render_(user_, buffer_.data(), n);
        Record(buffer_.data(), n);
        rendered_ += n;
    }
    // Sounds started since the last period make the device busy now.
    busy_ = render_(user_, nullptr, 0);
    // timer_ is 0 until Open has stored it and once Close has taken it.
    if (timer_) SetTimerCountsForIdle(timer_, busy_);
}

}  // namespace kal
