// A four-channel "M.K." module unpacked from its file: the title, 31
// sample headers, the song length, the order table, every pattern as
// cells, and the sample bytes.
//
// The file is untrusted. LoadModuleSong reads only the bytes it is given:
// a file shorter than its header and the patterns named anywhere in the
// 128-entry order table is refused; sample data that the file cuts short
// is kept as far as it goes; repeats are clamped into their sample, and a
// repeat of one word or less means the sample does not loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/error_codes.h"

namespace kal {

inline constexpr int kModuleSamples = 31;
inline constexpr int kModuleChannels = 4;
inline constexpr int kPatternRows = 64;
inline constexpr int kModuleOrders = 128;
inline constexpr size_t kModuleHeaderSize = 1084;      // up to and with "M.K."
inline constexpr size_t kModuleSignatureOffset = 1080;
inline constexpr size_t kModulePatternSize = 1024;     // 64 rows x 4 channels x 4 bytes

struct ModuleCell {
    uint16_t period = 0;  // 0: no note
    uint8_t sample = 0;   // 0: none, else 1..31
    uint8_t effect = 0;   // 0..15
    uint8_t param = 0;    // x = param >> 4, y = param & 15
};

// Lengths and repeats in bytes; start is the offset into sampleData.
struct ModuleSample {
    char name[23] = {};
    uint32_t start = 0;
    uint32_t length = 0;        // the declared length, cut to the bytes present
    uint8_t finetune = 0;       // 0..15
    uint8_t volume = 0;         // as stored, 0..64 (larger values read as 64)
    uint32_t repeatStart = 0;
    uint32_t repeatLength = 0;  // 0: no loop; else repeatStart + repeatLength <= length
};

struct ModuleSong {
    char title[21] = {};
    ModuleSample samples[kModuleSamples];
    int songLength = 1;  // 1..128 positions
    uint8_t orders[kModuleOrders] = {};
    int patternCount = 0;
    std::vector<ModuleCell> cells;   // pattern, row, channel
    std::vector<int8_t> sampleData;  // every sample's bytes, in sample order

    const ModuleCell& Cell(int pattern, int row, int channel) const {
        return cells[(size_t(pattern) * kPatternRows + size_t(row)) * kModuleChannels + size_t(channel)];
    }
};

// True when data carries "M.K." at byte 1080.
bool IsModuleFile(const uint8_t* data, size_t size);

// Unpacks a module file. Errors: kErrUnknownMusicFormat (no signature),
// kErrShortRead (shorter than the header and its patterns).
ErrorCode LoadModuleSong(const uint8_t* data, size_t size, ModuleSong* song);

}  // namespace kal
