// Loading module files, honest and lying: the patterns the order table
// names, sample data cut short, repeats past the end, zero-length loops.
#include <gtest/gtest.h>

#include <cstring>

#include "module_builder.h"
#include "runtime/error_codes.h"
#include "sound/module_song.h"

namespace kal::test {
namespace {

ErrorCode Load(const std::vector<uint8_t>& file, ModuleSong* song) {
    return LoadModuleSong(file.data(), file.size(), song);
}

TEST(ModuleLoader, UnpacksPatternsUpToTheHighestOrderAndSamplesAfterThem) {
    // Pattern 5 named only past the song length still counts.
    ModuleBuilder b;
    // The highest entry in all 128 orders decides how many patterns are stored. Entry 100 names
    // pattern 5, so the file holds six patterns, and sample data is found only after all of them.
    b.Orders({0, 2}).UnusedOrder(100, 5).Sample(1, {1, 2, 3, 4}).Sample(3, {-1, -2});
    b.Note(5, 63, 3, kC2, 1, 0xC, 0x20);
    const std::vector<uint8_t> file = b.Build();
    ASSERT_EQ(file.size(), 1084u + 6 * 1024 + 6);
    ModuleSong song;
    ASSERT_EQ(Load(file, &song), kOk);
    EXPECT_EQ(song.patternCount, 6);
    EXPECT_EQ(song.songLength, 2);
    EXPECT_STREQ(song.title, "test module");
    const ModuleCell& c = song.Cell(5, 63, 3);
    EXPECT_EQ(c.period, kC2);
    EXPECT_EQ(c.sample, 1);
    EXPECT_EQ(c.effect, 0xC);
    EXPECT_EQ(c.param, 0x20);
    // Cells number samples from 1, song.samples from 0. Sample 2 is empty, so sample 3 starts
    // right after the 4 bytes of sample 1.
    EXPECT_EQ(song.samples[0].length, 4u);
    EXPECT_EQ(song.samples[2].start, 4u);
    ASSERT_EQ(song.sampleData.size(), 6u);
    EXPECT_EQ(song.sampleData[0], 1);
    EXPECT_EQ(song.sampleData[5], -2);
}

// A cell splits the sample number over two bytes, the high nibble sharing its byte with the top of
// the period. 0x1F and 0x123 show that neither leaks into the other.
TEST(ModuleLoader, SampleNumbersUseBothNibbles) {
    ModuleBuilder b;
    b.Note(0, 0, 0, 0x123, 0x1F, 0xA, 0x0F);
    ModuleSong song;
    ASSERT_EQ(Load(b.Build(), &song), kOk);
    EXPECT_EQ(song.Cell(0, 0, 0).sample, 31);
    EXPECT_EQ(song.Cell(0, 0, 0).period, 0x123);
}

struct ShortFileCase {
    const char* name;
    size_t keep;  // bytes of a one-pattern module left
    ErrorCode expected;
};

// Header and patterns must be complete, while missing sample data is accepted. A file cut before
// the signature counts as short, not as an unknown format.
TEST(ModuleLoader, RefusesFilesShorterThanHeaderAndPatterns) {
    ModuleBuilder b;
    b.Orders({0, 1, 2}).Sample(1, std::vector<int8_t>(100, 5));
    const std::vector<uint8_t> whole = b.Build();  // three patterns
    const ShortFileCase cases[] = {
        {"empty", 0, kErrShortRead},
        {"header cut before the signature", 1000, kErrShortRead},
        {"header only", 1084, kErrShortRead},
        {"two of three patterns", 1084 + 2 * 1024, kErrShortRead},
        {"one byte short of the patterns", 1084 + 3 * 1024 - 1, kErrShortRead},
        {"patterns without sample data", 1084 + 3 * 1024, kOk},
    };
    for (const ShortFileCase& c : cases) {
        std::vector<uint8_t> file(whole.begin(), whole.begin() + long(c.keep));
        ModuleSong song;
        EXPECT_EQ(Load(file, &song), c.expected) << c.name;
    }
}

// Entry 255 asks for 256 patterns, or 1084 + 256 * 1024 = 263228 bytes. The loader has to compare
// this with the file size before it unpacks any pattern, even when the entry lies past the song
// length.
TEST(ModuleLoader, OrderTableNamingPatternsBeyondTheFileIsRefused) {
    ModuleBuilder b;
    std::vector<uint8_t> file = b.Build();  // one pattern
    file[952 + 127] = 255;                   // an unused order entry
    ModuleSong song;
    EXPECT_EQ(Load(file, &song), kErrShortRead);
}

TEST(ModuleLoader, RefusesFilesWithoutSignature) {
    std::vector<uint8_t> file = ModuleBuilder().Build();
    // The four signature bytes stand at offset 1080, the last of the 1084 header bytes.
    std::memcpy(file.data() + 1080, "M!K!", 4);
    ModuleSong song;
    EXPECT_EQ(Load(file, &song), kErrUnknownMusicFormat);
    EXPECT_FALSE(IsModuleFile(file.data(), file.size()));
}

TEST(ModuleLoader, SampleDataCutShortKeepsWhatIsThere) {
    ModuleBuilder b;
    b.Sample(1, std::vector<int8_t>(64, 1), 64, 0, 8, 16).Sample(2, std::vector<int8_t>(64, 2));
    std::vector<uint8_t> file = b.Build();
    // The 84 bytes removed are all 64 of sample 2 and the last 20 of sample 1. The repeat of
    // sample 1 covers bytes 16 to 47, so with 44 left it shrinks to 44 - 16 = 28.
    file.resize(file.size() - 64 - 20);  // sample 2 gone, sample 1 has 44 bytes
    ModuleSong song;
    ASSERT_EQ(Load(file, &song), kOk);
    EXPECT_EQ(song.samples[0].length, 44u);
    EXPECT_EQ(song.samples[0].repeatStart, 16u);
    EXPECT_EQ(song.samples[0].repeatLength, 28u);  // clamped to the bytes present
    EXPECT_EQ(song.samples[1].length, 0u);
    EXPECT_EQ(song.sampleData.size(), 44u);
}

// The file counts repeats in words of two bytes; the loaded song counts in bytes.
struct RepeatCase {
    const char* name;
    int startWords, lengthWords;
    uint32_t start, length;  // bytes after loading
};

// Each sample has 64 bytes. A repeat from word 20 starts at byte 40 and keeps the 24 bytes left of
// its 200. Clamping comes before the test for a loop: from word 31 only one word is left, which
// counts as no loop, and then the start becomes 0 too.
TEST(ModuleLoader, RepeatsAreClampedIntoTheirSample) {
    const RepeatCase cases[] = {
        {"inside", 4, 8, 8, 16},
        {"one word: no loop", 4, 1, 0, 0},
        {"zero length: no loop", 4, 0, 0, 0},
        {"runs past the end", 20, 100, 40, 24},
        {"starts at the end", 32, 4, 0, 0},
        {"starts past the end", 1000, 4, 0, 0},
        {"one word left", 31, 8, 0, 0},
    };
    for (const RepeatCase& c : cases) {
        ModuleBuilder b;
        b.Sample(1, std::vector<int8_t>(64, 3), 64, 0, c.startWords, c.lengthWords);
        ModuleSong song;
        ASSERT_EQ(Load(b.Build(), &song), kOk) << c.name;
        EXPECT_EQ(song.samples[0].repeatStart, c.start) << c.name;
        EXPECT_EQ(song.samples[0].repeatLength, c.length) << c.name;
    }
}

// Out-of-range fields are brought into range instead of refused: song length into 1..128, volume
// to at most 64. The same song object is loaded again each time, so a load must replace what the
// last one left.
TEST(ModuleLoader, SongLengthAndHeaderFieldsAreBounded) {
    std::vector<uint8_t> file = ModuleBuilder().Sample(1, {0, 0}, 64).Build();
    ModuleSong song;
    file[950] = 0;
    ASSERT_EQ(Load(file, &song), kOk);
    EXPECT_EQ(song.songLength, 1);
    file[950] = 200;
    ASSERT_EQ(Load(file, &song), kOk);
    EXPECT_EQ(song.songLength, 128);
    // Sample headers start at offset 20; in the first one byte 24 holds the finetune and byte 25
    // the volume.
    file[20 + 25] = 200;  // volume
    file[20 + 24] = 0xF7; // finetune in the low nibble
    ASSERT_EQ(Load(file, &song), kOk);
    EXPECT_EQ(song.samples[0].volume, 64);
    EXPECT_EQ(song.samples[0].finetune, 7);
}

}  // namespace
}  // namespace kal::test
