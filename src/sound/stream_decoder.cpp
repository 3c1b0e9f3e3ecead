/*
 * Runs libsndfile on an already open FileHandle, with callbacks that turn its reads and seeks into
 * file layer calls. Open reads the format once and fixes the output layout. Read then fetches
 * blocks through ReadWide into wide_, which holds all the file's channels, and copies the first
 * one or two of each frame to the caller. Open owns the file from the moment it is called, whether
 * or not it succeeds.
 */
#include "sound/stream_decoder.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace kal {

namespace {

sf_count_t VioLength(void* user) {
    auto* f = static_cast<FileHandle*>(user);
    return f->size < 0 ? 0 : f->size;
}

sf_count_t VioSeek(sf_count_t offset, int whence, void* user) {
    auto* f = static_cast<FileHandle*>(user);
    int mode = whence == SEEK_SET ? kSeekStart : whence == SEEK_END ? kSeekEnd : kSeekCurrent;
    FileSeek(f, offset, mode);
    return f->position;
}

sf_count_t VioRead(void* ptr, sf_count_t count, void* user) {
    if (count <= 0) return 0;
    return static_cast<sf_count_t>(FileRead(static_cast<FileHandle*>(user), ptr, static_cast<size_t>(count)));
}

sf_count_t VioWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t VioTell(void* user) { return static_cast<FileHandle*>(user)->position; }

}  // namespace

std::unique_ptr<StreamDecoder> StreamDecoder::Open(FileHandle* file) {
    std::unique_ptr<StreamDecoder> d(new (std::nothrow) StreamDecoder(file));
    // Without a decoder no destructor will close the file, so it is closed here; the later null
    // return leaves that to d.
    if (!d) {
        FileClose(file);
        return nullptr;
    }
    FileSeek(file, 0, kSeekStart);
    static SF_VIRTUAL_IO io = {VioLength, VioSeek, VioRead, VioWrite, VioTell};
    SF_INFO info{};
    d->sound_ = sf_open_virtual(&io, SFM_READ, &info, file);
    if (!d->sound_ || info.channels < 1 || info.samplerate < 1) return nullptr;
    d->fileChannels_ = info.channels;
    d->channels_ = std::min(info.channels, 2);
    d->rate_ = info.samplerate;
    d->mpeg_ = (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG;
    // libsndfile hands float files to short readers unscaled.
    int sub = info.format & SF_FORMAT_SUBMASK;
    d->floating_ = sub == SF_FORMAT_FLOAT || sub == SF_FORMAT_DOUBLE;
    // A count that is not positive or not below 0xFFFFFFFF becomes 0, meaning unknown.
    d->frames_ = info.frames > 0 && info.frames < 0xFFFFFFFF ? static_cast<uint32_t>(info.frames) : 0;
    return d;
}

StreamDecoder::~StreamDecoder() {
    // libsndfile goes first, while the file its callbacks use is still open.
    if (sound_) sf_close(sound_);
    FileClose(file_);
}

sf_count_t StreamDecoder::ReadWide(uint32_t frames) {
    size_t samples = static_cast<size_t>(frames) * static_cast<size_t>(fileChannels_);
    wide_.resize(samples);
    if (!floating_) return sf_readf_short(sound_, wide_.data(), frames);
    floats_.resize(samples);
    sf_count_t got = sf_readf_float(sound_, floats_.data(), frames);
    for (size_t i = 0; i < static_cast<size_t>(std::max<sf_count_t>(got, 0)) * fileChannels_; ++i) {
        float v = std::nearbyint(floats_[i] * 32768.0f);
        // Clamped before the cast: 0.5 becomes 16384, but 1.0 gives 32768, one more than int16_t
        // holds, and is kept at 32767.
        wide_[i] = static_cast<int16_t>(v > 32767.0f ? 32767.0f : v < -32768.0f ? -32768.0f : v);
    }
    return got;
}

uint32_t StreamDecoder::Read(int16_t* dest, uint32_t frames) {
    uint32_t done = 0;
    while (done < frames) {
        uint32_t n = std::min<uint32_t>(frames - done, 1024);
        sf_count_t got = ReadWide(n);
        if (got <= 0) break;
        // In a 6-channel file, frame 1 starts at wide_[6]; in the first block its samples 6 and 7
        // go to dest[2] and dest[3].
        for (sf_count_t i = 0; i < got; ++i)
            for (int c = 0; c < channels_; ++c)
                dest[(done + i) * channels_ + c] = wide_[static_cast<size_t>(i) * fileChannels_ + c];
        done += static_cast<uint32_t>(got);
        // A short block is taken as the end, so the result can be less than frames.
        if (static_cast<uint32_t>(got) < n) break;
    }
    return done;
}

void StreamDecoder::Seek(uint32_t frame) { sf_seek(sound_, frame, SEEK_SET); }

}  // namespace kal
