/*
 * Decodes a playing stream on its own thread and works out what has been heard of it. Stream reads
 * chunks, widens them to 16 bits and pushes them to the feed, noting in passStarts the pushed
 * total at which each new pass begins. HeardPosition compares those totals with the feed's played
 * count, so the position follows the listener and not the decoder. The thread holds plain pointers
 * to the source and the StreamPlay, so StopStreamer must return before either is freed.
 */
#include "sound/music_streamer.h"

#include <algorithm>
#include <new>
#include <system_error>


namespace kal {

namespace {

void Stream(AudioSource* source, StreamPlay* play) {
    StreamFeed& feed = *play->feed;
    const uint32_t chunk = static_cast<uint32_t>(std::max(256, feed.Rate() / 20));  // 50 ms
    const size_t samples = static_cast<size_t>(chunk) * static_cast<size_t>(source->channels);
    std::vector<uint8_t> raw;
    std::vector<int16_t> pcm;
    try {
        raw.resize(static_cast<size_t>(chunk) * static_cast<size_t>(source->bytesPerFrame));
        pcm.resize(samples);
    } catch (const std::bad_alloc&) {
        // The thread has no caller to give an error to, so it ends the feed.
        feed.MarkEnded();
        return;
    }
    uint64_t pushed = 0;
    uint64_t passBegan = 0;
    // Passes done before a resume count: 3 requested with 2 done leaves one to play.
    int passes = play->loopsDoneAtStart;
    for (;;) {
        if (!feed.WaitForSpace(chunk)) return;
        bool ended = false;
        uint32_t got = ReadFrames(*source, raw.data(), chunk, &ended);
        WidenToPcm16(raw.data(), source->bits, static_cast<size_t>(got) * source->channels, pcm.data());
        pushed += feed.Push(pcm.data(), got);
        if (!ended) continue;
        ++passes;
        // A pass without a single frame would loop for ever.
        bool empty = pushed == passBegan;
        if ((play->loopsRequested != 0 && passes >= play->loopsRequested) || empty) {
            feed.MarkEnded();
            return;
        }
        SetAudioPosition(*source, 0);
        passBegan = pushed;
        std::lock_guard<std::mutex> guard(play->boundaryLock);
        play->passStarts.push_back(pushed);
    }
}

}  // namespace

ErrorCode StartStreamer(AudioSource& source, StreamPlay& play) {
    try {
        play.streamer = std::thread(Stream, &source, &play);
    } catch (const std::system_error&) {
        return kErrSetUpThread;
    } catch (const std::bad_alloc&) {
        return kErrOutOfMemory;
    }
    // Half a second decoded (or the whole music when it is shorter).
    play.feed->WaitForData(std::min<size_t>(play.feed->Capacity() / 4, static_cast<size_t>(play.feed->Rate()) / 2));
    return kOk;
}

void StopStreamer(StreamPlay& play) {
    play.feed->Stop();
    // Stop comes first, or the join could wait on a streamer blocked for space. A thread that
    // never started is not joinable.
    if (play.streamer.joinable()) play.streamer.join();
}

uint64_t FramesHeard(const StreamPlay& play) { return play.feed->played.load(std::memory_order_acquire); }

void HeardPosition(StreamPlay& play, uint32_t* frame, int* passesDone) {
    uint64_t heard = FramesHeard(play);
    std::lock_guard<std::mutex> guard(play.boundaryLock);
    size_t passed = 0;
    while (passed < play.passStarts.size() && play.passStarts[passed] <= heard) ++passed;
    // With startFrame 1000 and passStarts {5000, 11000}, 3000 heard gives frame 4000 of the first
    // pass; 12000 heard gives frame 1000 with two more passes done.
    uint64_t at = passed == 0 ? play.startFrame + heard : heard - play.passStarts[passed - 1];
    *frame = static_cast<uint32_t>(std::min<uint64_t>(at, 0xFFFFFFFFu));
    *passesDone = play.loopsDoneAtStart + static_cast<int>(passed);
}

}  // namespace kal
