// Reading a module file into a ModuleSong, within the bytes given.
#include "sound/module_song.h"
#include "runtime/error_codes.h"

#include <algorithm>
#include <cstring>


namespace kal {
namespace {

constexpr size_t kSampleHeaderOffset = 20;
constexpr size_t kSampleHeaderSize = 30;
constexpr size_t kSongLengthOffset = 950;
constexpr size_t kOrderOffset = 952;

uint32_t Word(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }

void ReadSampleHeader(const uint8_t* p, ModuleSample* s) {
    std::memcpy(s->name, p, 22);
    s->length = Word(p + 22) * 2;
    s->finetune = p[24] & 0x0F;
    s->volume = std::min<uint8_t>(p[25], 64);
    s->repeatStart = Word(p + 26) * 2;
    s->repeatLength = Word(p + 28) * 2;
}

// The repeat inside the sample; one word or less (or nothing left of it
// inside the sample) does not loop.
void ClampRepeat(ModuleSample* s) {
    if (s->repeatLength <= 2 || s->repeatStart >= s->length) {
        s->repeatStart = 0;
        s->repeatLength = 0;
        return;
    }
    s->repeatLength = std::min(s->repeatLength, s->length - s->repeatStart);
    if (s->repeatLength <= 2) s->repeatStart = s->repeatLength = 0;
}

void UnpackPatterns(const uint8_t* p, ModuleSong* song) {
    song->cells.resize(size_t(song->patternCount) * kPatternRows * kModuleChannels);
    for (ModuleCell& c : song->cells) {
        c.sample = uint8_t((p[0] & 0xF0) | (p[2] >> 4));
        c.period = uint16_t((p[0] & 0x0F) << 8 | p[1]);
        c.effect = p[2] & 0x0F;
        c.param = p[3];
        p += 4;
    }
}

// Copies each sample's bytes from the file, cutting lengths at its end.
void ReadSampleData(const uint8_t* data, size_t size, size_t offset, ModuleSong* song) {
    size_t total = 0;
    for (ModuleSample& s : song->samples) {
        const size_t left = offset < size ? size - offset : 0;
        s.length = uint32_t(std::min<size_t>(s.length, left));
        s.start = uint32_t(total);
        offset += s.length;
        total += s.length;
        ClampRepeat(&s);
    }
    song->sampleData.resize(total);
    if (total) std::memcpy(song->sampleData.data(), data + offset - total, total);
}

}  // namespace

bool IsModuleFile(const uint8_t* data, size_t size) {
    return size >= kModuleHeaderSize && std::memcmp(data + kModuleSignatureOffset, "M.K.", 4) == 0;
}

ErrorCode LoadModuleSong(const uint8_t* data, size_t size, ModuleSong* song) {
    if (!IsModuleFile(data, size)) return size < kModuleHeaderSize ? kErrShortRead : kErrUnknownMusicFormat;
    *song = ModuleSong();
    std::memcpy(song->title, data, 20);
    for (int i = 0; i < kModuleSamples; ++i)
        ReadSampleHeader(data + kSampleHeaderOffset + size_t(i) * kSampleHeaderSize, &song->samples[i]);
    // A length of 0 would leave nothing to play, more than 128 would run
    // past the order table.
    song->songLength = std::clamp<int>(data[kSongLengthOffset], 1, kModuleOrders);
    std::memcpy(song->orders, data + kOrderOffset, kModuleOrders);
    song->patternCount = 1 + *std::max_element(song->orders, song->orders + kModuleOrders);
    const size_t patternBytes = size_t(song->patternCount) * kModulePatternSize;
    if (size - kModuleHeaderSize < patternBytes) return kErrShortRead;
    UnpackPatterns(data + kModuleHeaderSize, song);
    ReadSampleData(data, size, kModuleHeaderSize + patternBytes, song);
    return kOk;
}

}  // namespace kal
