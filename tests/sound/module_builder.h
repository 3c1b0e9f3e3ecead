// Small "M.K." modules made in tests: samples, an order table and the
// cells that matter; everything else is zero. Build() lays out the file as
// a tracker writes it (patterns up to the highest order entry, then the
// sample bytes).
#pragma once

#include <cstdint>
#include <vector>

namespace kal::test {

// Periods of a few notes at finetune 0.
inline constexpr int kC2 = 428, kD2 = 381, kE2 = 339, kC3 = 214, kC1 = 856;

class ModuleBuilder {
public:
    ModuleBuilder();
    // Sample number 1..31. Repeat start and length in words; a repeat
    // length of 1 word means no loop.
    ModuleBuilder& Sample(int number, std::vector<int8_t> data, int volume = 64, int finetune = 0,
                          int repeatStartWords = 0, int repeatLengthWords = 1);
    // A sample of `bytes` bytes, all of value `level`.
    ModuleBuilder& FlatSample(int number, int bytes, int8_t level, int volume = 64, int repeatStartWords = 0,
                              int repeatLengthWords = 1);
    // The song: its length is the number of entries.
    ModuleBuilder& Orders(std::vector<int> orders);
    // Pattern numbers for order entries past the song length.
    ModuleBuilder& UnusedOrder(int index, int pattern);
    // Cells of patterns that no order entry names are left out of the file.
    ModuleBuilder& Note(int pattern, int row, int channel, int period, int sample, int effect = 0, int param = 0);
    ModuleBuilder& Effect(int pattern, int row, int channel, int effect, int param);

    std::vector<uint8_t> Build() const;

private:
    struct Cell {
        int pattern, row, channel, period, sample, effect, param;
    };
    struct SampleSpec {
        std::vector<int8_t> data;
        int volume = 0, finetune = 0, repeatStart = 0, repeatLength = 1;
    };
    SampleSpec samples_[31];
    std::vector<int> orders_;
    int unused_[128] = {};
    std::vector<Cell> cells_;
};

}  // namespace kal::test
