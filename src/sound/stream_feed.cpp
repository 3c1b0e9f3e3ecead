/*
 * Passes frames from one producer to one consumer through a ring without locking the data.
 * written_ and read_ only grow: their difference is the fill, and each modulo capacity_ is a place
 * in the ring. Push alone stores written_ and Pop alone stores read_, so a second producer or
 * consumer would break the scheme. The mutex and condition variable serve only the waits.
 */
#include "sound/stream_feed.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace kal {

StreamFeed::StreamFeed(int channels, int rate, size_t capacity)
    : channels_(channels), rate_(rate), capacity_(capacity),
      ring_(capacity * static_cast<size_t>(channels)) {}

size_t StreamFeed::FreeFrames() const {
    // Acquiring read_ pairs with the release in Pop, so a slot is refilled only after its old
    // frame was copied out.
    return capacity_ - static_cast<size_t>(written_.load(std::memory_order_relaxed) -
                                           read_.load(std::memory_order_acquire));
}

size_t StreamFeed::Available() const {
    return static_cast<size_t>(written_.load(std::memory_order_acquire) -
                               read_.load(std::memory_order_relaxed));
}

size_t StreamFeed::Push(const int16_t* frames, size_t count) {
    count = std::min(count, FreeFrames());
    uint64_t w = written_.load(std::memory_order_relaxed);
    size_t done = 0;
    while (done < count) {
        size_t at = static_cast<size_t>((w + done) % capacity_);
        // Each round stops at the ring's end: with capacity 8, w 6 and count 4, two frames go to
        // places 6 and 7, then two to 0 and 1.
        size_t n = std::min(count - done, capacity_ - at);
        std::memcpy(&ring_[at * channels_], frames + done * channels_, n * channels_ * sizeof(int16_t));
        done += n;
    }
    // Stored after the copying, so that a consumer which sees the new count also sees the frames.
    written_.store(w + count, std::memory_order_release);
    if (count) Notify(true);
    return count;
}

size_t StreamFeed::Pop(int16_t* out, size_t count) {
    count = std::min(count, Available());
    uint64_t r = read_.load(std::memory_order_relaxed);
    size_t done = 0;
    while (done < count) {
        size_t at = static_cast<size_t>((r + done) % capacity_);
        size_t n = std::min(count - done, capacity_ - at);
        std::memcpy(out + done * channels_, &ring_[at * channels_], n * channels_ * sizeof(int16_t));
        done += n;
    }
    read_.store(r + count, std::memory_order_release);
    if (count) Notify(false);
    return count;
}

void StreamFeed::Notify(bool mayBlock) {
    // Taking the mutex orders the change before a waiter's next look; the
    // mixer never waits for it (a waiter it misses looks again by itself).
    std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
    if (mayBlock) {
        lock.lock();
    } else if (!lock.try_lock()) {
        return;
    }
    lock.unlock();
    changed_.notify_all();
}

void StreamFeed::MarkEnded() {
    ended_.store(true, std::memory_order_release);
    Notify(true);
}

void StreamFeed::Stop() {
    stopped_.store(true, std::memory_order_release);
    std::lock_guard<std::mutex> guard(mutex_);
    changed_.notify_all();
}

// Both waits poll every few milliseconds as well, for the notices the
// mixer skips rather than wait for the mutex.
bool StreamFeed::WaitForSpace(size_t frames) {
    // More than the ring holds can never be free at once, so a larger request would wait until
    // Stop.
    frames = std::min(frames, capacity_);
    std::unique_lock<std::mutex> lock(mutex_);
    while (!Stopped() && FreeFrames() < frames) changed_.wait_for(lock, std::chrono::milliseconds(5));
    return !Stopped();
}

void StreamFeed::WaitForData(size_t frames) {
    frames = std::min(frames, capacity_);
    std::unique_lock<std::mutex> lock(mutex_);
    // Returns with fewer frames than asked for once the stream ended or was stopped, so the caller
    // has to go by the count Pop returns.
    while (!Stopped() && !Ended() && Available() < frames)
        changed_.wait_for(lock, std::chrono::milliseconds(5));
}

}  // namespace kal
