// The frames a streamer thread decodes ahead of a playing music stream: a
// ring of 16-bit frames at the source's own rate, filled by one producer
// (the streamer) and drained by one consumer (the mixer on the audio
// thread), plus the count of frames the mixer has played, from which the
// music's position and finished passes follow.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace kal {

class StreamFeed {
public:
    // capacity in frames; channels 1 or 2. Throws std::bad_alloc.
    StreamFeed(int channels, int rate, size_t capacity);

    int Channels() const { return channels_; }
    int Rate() const { return rate_; }
    size_t Capacity() const { return capacity_; }

    // --- producer ---
    size_t FreeFrames() const;
    // Copies up to count frames in; returns how many fitted.
    size_t Push(const int16_t* frames, size_t count);
    // No frames follow the ones pushed.
    void MarkEnded();
    // Blocks until at least frames frames are free or Stop was called;
    // false after Stop.
    bool WaitForSpace(size_t frames);

    // --- consumer ---
    size_t Available() const;
    size_t Pop(int16_t* out, size_t count);
    bool Ended() const { return ended_.load(std::memory_order_acquire); }
    // Non-real-time consumers: blocks until frames frames are there, the
    // stream ended, or Stop was called.
    void WaitForData(size_t frames);

    // Wakes and releases both sides for good.
    void Stop();
    bool Stopped() const { return stopped_.load(std::memory_order_acquire); }

    // Source frames the mixer has played so far (written by the mixer).
    std::atomic<uint64_t> played{0};

private:
    void Notify(bool mayBlock);

    int channels_;
    int rate_;
    size_t capacity_;
    std::vector<int16_t> ring_;
    std::atomic<uint64_t> written_{0};  // frames pushed, ever
    std::atomic<uint64_t> read_{0};     // frames popped, ever
    std::atomic<bool> ended_{false};
    std::atomic<bool> stopped_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
};

}  // namespace kal
