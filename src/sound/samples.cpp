/*
 * Makes, keeps and frees the samples. A file is opened as an AudioSource, checked by
 * CheckSampleSource and decoded whole by Decode, while a script's values are converted directly.
 * Both ways release the old sample of that id first and add the new one only when it is complete,
 * so a failure leaves the id without a sample.
 */
#include "sound/samples.h"

#include <algorithm>
#include <memory>
#include <new>

#include "runtime/error_state.h"
#include "runtime/progress.h"
#include "sound/audio_source.h"
#include "sound/mixer.h"

namespace kal {

namespace {

void Release(Sample* s) {
    // Channels play straight from this buffer, so they must stop before it is deleted.
    StopSampleChannels(&s->pcm);
    delete s;
}

bool PlayableRate(int rate) { return rate >= kMinFrequency && rate <= kMaxFrequency; }

// What a source must be to become a sample.
ErrorCode CheckSampleSource(const AudioSource& src) {
    // A stream with no known length cannot be sized in advance. Other kinds with no frames fall
    // through to kErrSampleToSoundCard.
    if (src.kind == AudioKind::Stream && src.frameCount == 0) return kErrStreamAsSample;
    if (src.bytesPerFrame <= 0 || src.bits <= 0) return kErrStreamAsSample;
    if (src.formatCode == kFormatOther) return kErrSampleBits;
    if (src.frameCount == 0 || !PlayableRate(src.rate)) return kErrSampleToSoundCard;
    if (src.frameCount > kMaxSampleFrames) return kErrOutOfMemory;
    return kOk;
}

// Reads every frame; a source that ends early keeps what it gave.
ErrorCode Decode(AudioSource& src, SamplePcm* pcm) {
    if (!pcm->Allocate(src.channels, src.frameCount)) return kErrOutOfMemory;
    // Bounds the raw buffer: 40000 frames are read as 16384, 16384 and 7232.
    constexpr uint32_t kChunk = 16384;
    std::vector<uint8_t> buffer;
    try {
        buffer.resize(static_cast<size_t>(kChunk) * static_cast<size_t>(src.bytesPerFrame));
    } catch (const std::bad_alloc&) {
        return kErrOutOfMemory;
    }
    uint32_t done = 0;
    while (done < src.frameCount) {
        bool ended = false;
        uint32_t want = std::min(kChunk, src.frameCount - done);
        uint32_t got = ReadFrames(src, buffer.data(), want, &ended);
        WidenToPcm16(buffer.data(), src.bits, static_cast<size_t>(got) * static_cast<size_t>(src.channels), pcm->Frame(done));
        done += got;
        if (got < want || ended) break;
    }
    if (done == 0) return kErrSampleToSoundCard;
    pcm->frames = done;
    // Drops the part never filled but keeps room for the guard: 900 stereo frames leave 1802
    // values. Both frames and this size must be set before SetGuard writes there.
    pcm->samples.resize((static_cast<size_t>(done) + 1) * static_cast<size_t>(src.channels));
    pcm->SetGuard();
    return kOk;
}

}  // namespace

ObjectRegistry<Sample>& Samples() {
    static ObjectRegistry<Sample> registry(kErrSampleNotFound, Release);
    return registry;
}

ErrorCode LoadSampleFile(int id, const char* file) {
    Samples().Release(id);
    SetErrorArgText(file);
    ProgressBegin("Loading sample %s", FilePart(file));
    std::unique_ptr<AudioSource> src;
    if (ErrorCode e = OpenAudioSource(file, false, &src)) return e;
    if (ErrorCode e = CheckSampleSource(*src)) return e;
    std::unique_ptr<Sample> s(new (std::nothrow) Sample());
    if (!s) return kErrOutOfMemory;
    if (ErrorCode e = Decode(*src, &s->pcm)) return e;
    s->id = id;
    s->bits = src->bits;
    s->bytesPerFrame = src->bytesPerFrame;
    s->rate = src->rate;
    s->pitch = src->rate;
    s->formatCode = src->formatCode;
    // Bytes in the source's format, not in the 16-bit buffer: 1000 frames of 8-bit stereo give
    // 2000. SampleLengthMs relies on this.
    s->length = s->pcm.frames * static_cast<uint32_t>(src->bytesPerFrame);
    // The registry owns the sample from here on.
    Samples().Add(s.release());
    ProgressDone();
    return kOk;
}

ErrorCode CreateSampleFromValues(int id, const std::vector<int>& values, int frequency) {
    Samples().Release(id);
    if (!PlayableRate(frequency)) return kErrSampleToSoundCard;
    std::unique_ptr<Sample> s(new (std::nothrow) Sample());
    if (!s || !s->pcm.Allocate(1, static_cast<uint32_t>(values.size()))) return kErrOutOfMemory;
    for (size_t i = 0; i < values.size(); ++i) {
        // Stored as the unsigned byte value - 128, as an 8-bit sound is.
        uint8_t stored = static_cast<uint8_t>(values[i] - 128);
        // Only the low eight bits count, read as a signed byte: 0 gives 0, 127 gives 32512, and
        // 128 wraps to -32768 just as -128 does.
        s->pcm.samples[i] = static_cast<int16_t>((stored - 128) * 256);
    }
    s->pcm.SetGuard();
    s->id = id;
    s->bits = 8;
    s->bytesPerFrame = 1;
    s->rate = frequency;
    s->pitch = frequency;
    s->formatCode = kFormatMono8;
    s->length = static_cast<uint32_t>(values.size());
    Samples().Add(s.release());
    return kOk;
}

bool FileIsSample(const char* file) {
    std::unique_ptr<AudioSource> src;
    if (OpenAudioSource(file, false, &src) != kOk) return false;
    // Looks only at the length of a stream and the format; rate and size are tested on loading.
    return !(src->kind == AudioKind::Stream && src->frameCount == 0) && src->formatCode != kFormatOther;
}

ErrorCode FreeSampleById(int id) { return Samples().Free(id); }

void ReleaseAllSamples() { Samples().ReleaseAll(); }

int SampleFormatConstant(const Sample& s) {
    // Bit 0 of the result stands for 16 bits and bit 1 for stereo, so 16-bit mono is 1 and 8-bit
    // stereo is 2.
    switch (s.formatCode) {
        case kFormatMono8: return 0;
        case kFormatStereo8: return 2;
        case kFormatMono16: return 1;
        case kFormatStereo16: return 3;
        default: return -1;
    }
}

int SampleLengthMs(const Sample& s) {
    if (s.bytesPerFrame <= 0 || s.pitch == 0) return 0;
    // Uses the current pitch, not the rate: 88200 bytes at 2 per frame last 1000 ms at 44100 and
    // 2000 ms at 22050.
    return static_cast<int>(static_cast<double>(s.length) / s.bytesPerFrame / s.pitch * 1000.0);
}

}  // namespace kal
