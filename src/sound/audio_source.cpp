/*
 * Opens a sound by letting the outer names in its first 12 bytes choose a built-in IFF or WAVE
 * parser, and hands the file to the stream decoder when none matches or the parser refuses. Both
 * routes fill the same format fields, so reading and positioning only branch on the kind. The
 * source's position is the shared cursor: reads start there and then advance it, while a stream
 * also keeps its own place, which has to be moved with it. The file handle belongs to the source
 * until the stream decoder takes it over.
 */
#include "sound/audio_source.h"

#include <cstring>

#include "sound/chunk_walk.h"
#include <new>

#include "runtime/error_state.h"
#include "sound/stream_decoder.h"

namespace kal {

namespace {

// The form type sits at offset 8, after a 4-byte name and a 4-byte size, so fewer than 12 bytes
// cannot be told apart.
AudioKind Recognise(const uint8_t* head, size_t size) {
    if (size < 12) return AudioKind::None;
    if (std::memcmp(head, "FORM", 4) == 0 && std::memcmp(head + 8, "8SVX", 4) == 0) return AudioKind::Iff8svx;
    if (std::memcmp(head, "FORM", 4) == 0 && std::memcmp(head + 8, "16SV", 4) == 0) return AudioKind::Iff16sv;
    if (std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0) return AudioKind::RiffWave;
    return AudioKind::None;
}

// False is no error here: it sends the file on to the stream decoder.
bool RunParser(AudioSource& s, AudioKind kind) {
    switch (kind) {
        case AudioKind::Iff8svx: return ParseIffSound(s, false);
        case AudioKind::Iff16sv: return ParseIffSound(s, true);
        case AudioKind::RiffWave: return ParseWave(s);
        default: return false;
    }
}

// Forgets what a failed parser left behind.
void ResetFormat(AudioSource& s) {
    // ParseIffSound stores rate and compression before it can still fail. OpenStream sets neither
    // compression nor dataOffset, so old values would survive without this.
    s.bits = s.bytesPerFrame = s.channels = s.rate = s.compression = 0;
    s.chunkSize = s.frameCount = s.position = s.dataOffset = 0;
}

// Only the outer name counts, so forms that Recognise does not know are walked too. *order is
// written only when the result is true.
bool IsRiffOrIff(const uint8_t* head, size_t size, ByteOrder* order) {
    if (size < 12) return false;
    if (std::memcmp(head, "RIFF", 4) == 0) *order = ByteOrder::Little;
    else if (std::memcmp(head, "FORM", 4) == 0) *order = ByteOrder::Big;
    else return false;
    return true;
}

// Every path leaves s.file null, so the destructor cannot close the handle a second time.
ErrorCode OpenStream(AudioSource& s, const uint8_t* head, size_t size) {
    ByteOrder order;
    // The order of the tests matters: the byte order has a value only after IsRiffOrIff succeeds.
    if (IsRiffOrIff(head, size, &order) && !ChunksFitTheFile(s.file, order)) {
        FileClose(s.file);
        s.file = nullptr;
        return kErrCannotLoadSample;
    }
    s.stream = StreamDecoder::Open(s.file);
    s.file = nullptr;  // the decoder owns (and has closed) it
    if (!s.stream) return kErrCannotLoadSample;
    s.kind = AudioKind::Stream;
    s.bits = 16;
    s.channels = s.stream->Channels();
    s.bytesPerFrame = 2 * s.channels;
    s.rate = s.stream->Rate();
    s.frameCount = s.stream->FrameCount();
    // Dividing first tests the product without overflowing. Stereo has 4 bytes per frame, so up to
    // 1073741823 frames are multiplied out and longer streams get 0xFFFFFFFF.
    s.chunkSize = s.frameCount <= 0xFFFFFFFFu / static_cast<uint32_t>(s.bytesPerFrame)
                      ? s.frameCount * static_cast<uint32_t>(s.bytesPerFrame)
                      : 0xFFFFFFFFu;
    return kOk;
}

}  // namespace

// Constructor and destructor are defined here because the unique_ptr member needs the complete
// StreamDecoder type to delete it.
AudioSource::AudioSource() = default;

AudioSource::~AudioSource() {
    if (file) FileClose(file);
}

// The caller sets dataOffset first. With 1000 bytes in the file and an offset of 44, a size of
// 2000 becomes 956; an offset past the end gives 0, and an unknown file size leaves the value as
// it is.
uint32_t ClampToFile(const AudioSource& s, uint32_t size) {
    if (!s.file || s.file->size < 0) return size;
    int64_t left = int64_t{s.file->size} - s.dataOffset;
    if (left < 0) left = 0;
    return int64_t{size} > left ? static_cast<uint32_t>(left) : size;
}

ErrorCode OpenAudioSource(const char* name, bool asMusic, std::unique_ptr<AudioSource>* out) {
    SetErrorArgText(name);
    FileHandle* file = FileOpen(name, kFileRead);
    if (!file) return kErrCannotReadFile;
    return OpenAudioSourceFrom(file, asMusic, out);
}

ErrorCode OpenAudioSourceFrom(FileHandle* file, bool asMusic, std::unique_ptr<AudioSource>* out) {
    std::unique_ptr<AudioSource> s(new (std::nothrow) AudioSource());
    // No source exists yet to own the file, so it is closed by hand.
    if (!s) {
        FileClose(file);
        return kErrOutOfMemory;
    }
    s->asMusic = asMusic;
    s->file = file;
    s->fileBytes = file->size < 0 ? 0 : static_cast<uint32_t>(file->size);
    uint8_t head[64] = {};
    FileSeek(file, 0, kSeekStart);
    size_t got = FileRead(file, head, sizeof head);
    AudioKind kind = Recognise(head, got);
    if (kind != AudioKind::None && RunParser(*s, kind)) {
        s->kind = kind;
    } else {
        ResetFormat(*s);
        // Read now, because OpenStream gives the handle away; it is kept only if the decoder then
        // reports MPEG.
        int mpegBitRate = MpegBitRate(file);
        if (ErrorCode e = OpenStream(*s, head, got)) return e;
        if (s->stream->IsMpeg()) s->mpegBitRate = mpegBitRate;
    }
    s->formatCode = FormatCodeFor(s->bits, s->channels);
    *out = std::move(s);
    return kOk;
}

uint32_t ReadFrames(AudioSource& s, void* dest, uint32_t frames, bool* ended) {
    *ended = false;
    // A stream's frameCount may be 0 for unknown, so only a short read marks its end.
    if (s.kind == AudioKind::Stream) {
        uint32_t got = s.stream->Read(static_cast<int16_t*>(dest), frames);
        s.position += got;
        s.lastRead = static_cast<int>(got);
        *ended = got < frames;
        return got;
    }
    // At position 90 of 100, asking for 10 frames returns 10 with *ended false; asking for 20
    // returns 10 with *ended true. The comparison keeps the unsigned subtraction from wrapping.
    uint32_t left = s.position < s.frameCount ? s.frameCount - s.position : 0;
    if (frames > left) {
        frames = left;
        *ended = true;
    }
    uint32_t got = 0;
    if (frames > 0) {
        auto* d = static_cast<uint8_t*>(dest);
        got = s.kind == AudioKind::RiffWave ? ReadWaveFrames(s, d, frames) : ReadIffFrames(s, d, frames);
    }
    // A file that reads short after all ends there.
    if (got < frames) *ended = true;
    s.position += got;
    s.lastRead = static_cast<int>(got);
    return got;
}

void SetAudioPosition(AudioSource& s, uint32_t frame) {
    if (s.kind == AudioKind::Stream) {
        s.stream->Seek(frame);
        s.position = frame;
        return;
    }
    // A frame equal to frameCount is ignored too, so the old position stays.
    if (frame < s.frameCount) s.position = frame;
}

// samples counts single values, two per stereo frame. In 8 bits, 0 becomes -32768, 128 becomes 0
// and 255 becomes 32512. The 16-bit branch joins bytes, so the input needs no alignment.
void WidenToPcm16(const uint8_t* in, int bits, size_t samples, int16_t* out) {
    if (bits == 8) {
        for (size_t i = 0; i < samples; ++i) out[i] = static_cast<int16_t>((in[i] - 128) * 256);
    } else {
        for (size_t i = 0; i < samples; ++i)
            out[i] = static_cast<int16_t>(static_cast<uint16_t>(in[2 * i] | in[2 * i + 1] << 8));
    }
}

int FormatBytesPerFrame(int formatCode) {
    switch (formatCode) {
        case kFormatMono8: return 1;
        case kFormatStereo8:
        case kFormatMono16: return 2;
        case kFormatStereo16: return 4;
        default: return 0;
    }
}

// A pair outside the table, such as 24 bits mono, gives kFormatOther, for which
// FormatBytesPerFrame returns 0.
int FormatCodeFor(int bits, int channels) {
    if (channels != 1 && channels != 2) return kFormatOther;
    if (bits == 8) return channels == 1 ? kFormatMono8 : kFormatStereo8;
    if (bits == 16) return channels == 1 ? kFormatMono16 : kFormatStereo16;
    return kFormatOther;
}

const char* AudioFormatName(AudioKind kind) {
    switch (kind) {
        case AudioKind::Iff8svx: return "IFF 8SVX";
        case AudioKind::Iff16sv: return "IFF 16SV";
        case AudioKind::RiffWave: return "RIFF WAVE";
        case AudioKind::Stream: return "DirectShow stream";
        default: return "";
    }
}

}  // namespace kal
