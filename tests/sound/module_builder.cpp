/*
 * Collects samples, an order table and single cells in memory and turns them into the bytes of a
 * four-channel module file. The chained setters only store their arguments; Build() derives the
 * number of patterns and places everything at fixed offsets, so the setters may come in any order.
 * Indices are used as given: callers keep to samples 1 to 31, 128 order entries, 64 rows and
 * channels 0 to 3.
 */
#include "module_builder.h"

#include <algorithm>
#include <cstring>

namespace kal::test {
namespace {

// High byte first: 1000 is stored as 03 E8.
void PutWord(uint8_t* p, int v) {
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}

}  // namespace

// One entry for pattern 0, so a module built without Orders() still has a song.
ModuleBuilder::ModuleBuilder() { orders_ = {0}; }

ModuleBuilder& ModuleBuilder::Sample(int number, std::vector<int8_t> data, int volume, int finetune,
                                     int repeatStartWords, int repeatLengthWords) {
    SampleSpec& s = samples_[number - 1];
    s.data = std::move(data);
    s.volume = volume;
    s.finetune = finetune;
    s.repeatStart = repeatStartWords;
    s.repeatLength = repeatLengthWords;
    return *this;
}

ModuleBuilder& ModuleBuilder::FlatSample(int number, int bytes, int8_t level, int volume, int repeatStartWords,
                                         int repeatLengthWords) {
    return Sample(number, std::vector<int8_t>(size_t(bytes), level), volume, 0, repeatStartWords, repeatLengthWords);
}

ModuleBuilder& ModuleBuilder::Orders(std::vector<int> orders) {
    orders_ = std::move(orders);
    return *this;
}

ModuleBuilder& ModuleBuilder::UnusedOrder(int index, int pattern) {
    // The index counts from the start of the table; an entry below the song length is ignored by
    // Build().
    unused_[index] = pattern;
    return *this;
}

ModuleBuilder& ModuleBuilder::Note(int pattern, int row, int channel, int period, int sample, int effect, int param) {
    cells_.push_back({pattern, row, channel, period, sample, effect, param});
    return *this;
}

ModuleBuilder& ModuleBuilder::Effect(int pattern, int row, int channel, int effect, int param) {
    return Note(pattern, row, channel, 0, 0, effect, param);
}

std::vector<uint8_t> ModuleBuilder::Build() const {
    uint8_t orders[128];
    for (int i = 0; i < 128; ++i) orders[i] = uint8_t(i < int(orders_.size()) ? orders_[size_t(i)] : unused_[i]);
    // The entries past the song length count too: one that names pattern 5 makes the file hold six
    // patterns.
    const int patterns = 1 + *std::max_element(orders, orders + 128);
    size_t sampleBytes = 0;
    for (const SampleSpec& s : samples_) sampleBytes += s.data.size();
    // 1084 is the title (20), 31 headers of 30 bytes, two single bytes, the 128 orders and the
    // four-byte tag.
    std::vector<uint8_t> file(1084 + size_t(patterns) * 1024 + sampleBytes, 0);
    std::memcpy(file.data(), "test module", 11);
    for (int i = 0; i < 31; ++i) {
        const SampleSpec& s = samples_[i];
        uint8_t* h = file.data() + 20 + i * 30;
        PutWord(h + 22, int(s.data.size() / 2));
        // Four bits, so a finetune of -1 is stored as 15.
        h[24] = uint8_t(s.finetune & 15);
        h[25] = uint8_t(s.volume);
        PutWord(h + 26, s.repeatStart);
        PutWord(h + 28, s.repeatLength);
    }
    file[950] = uint8_t(orders_.size());
    file[951] = 127;
    std::memcpy(file.data() + 952, orders, 128);
    std::memcpy(file.data() + 1080, "M.K.", 4);
    for (const Cell& c : cells_) {
        if (c.pattern >= patterns) continue;  // a pattern no order entry names is not in the file
        uint8_t* p = file.data() + 1084 + size_t(c.pattern) * 1024 + size_t(c.row) * 16 + size_t(c.channel) * 4;
        // The sample number is split over two bytes. Sample 17 with period 428 (0x1AC) and effect
        // 12 gives 11 AC 1C, then the parameter.
        p[0] = uint8_t((c.sample & 0xF0) | ((c.period >> 8) & 0x0F));
        p[1] = uint8_t(c.period);
        p[2] = uint8_t(((c.sample & 0x0F) << 4) | (c.effect & 0x0F));
        p[3] = uint8_t(c.param);
    }
    uint8_t* data = file.data() + 1084 + size_t(patterns) * 1024;
    for (const SampleSpec& s : samples_) {
        // The data pointer of an empty vector may be null, which memcpy does not allow.
        if (s.data.empty()) continue;
        std::memcpy(data, s.data.data(), s.data.size());
        data += s.data.size();
    }
    return file;
}

}  // namespace kal::test
