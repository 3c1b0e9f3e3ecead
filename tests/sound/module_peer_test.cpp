// The replayer's song timeline against libopenmpt's: the real modules of a
// Debian game package and small modules made for the sequencing effects.
// Both must play the same rows in the same order at the same times, and
// agree on where the song ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "module_builder.h"
#include "module_peer.h"
#include "module_timeline.h"

namespace kal::test {
namespace {

const char kModuleDir[] = "/usr/share/games/tecnoballz/musics";

std::vector<uint8_t> ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

// Start times differ by the peer's 1 ms blocks plus the rounding of tick
// lengths: ours to whole half-frames, the peer's to whole frames (at most
// 50 ticks a second of 1/48000 s each).
double Tolerance(double seconds) { return 0.0012 + seconds * 50 / 48000.0; }

void ExpectSameTimeline(const std::vector<uint8_t>& file, const std::string& name) {
    const Timeline ours = ReplayerTimeline(LoadSong(file));
    const Timeline peer = PeerTimeline(file, ours.duration + 1);
    ASSERT_FALSE(peer.rows.empty()) << name;
    EXPECT_EQ(CompareTimelines(MergeRepeats(ours.rows), peer.rows, Tolerance(ours.duration)), "") << name;
    EXPECT_NEAR(ours.duration, peer.duration, Tolerance(ours.duration)) << name;
}

std::vector<std::string> RealModules() {
    std::vector<std::string> names;
    if (!std::filesystem::is_directory(kModuleDir)) return names;
    for (const auto& e : std::filesystem::directory_iterator(kModuleDir)) {
        const std::vector<uint8_t> file = ReadFile(e.path());
        if (IsModuleFile(file.data(), file.size())) names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ModulePeer, FourteenRealModulesAreThere) {
    // tecnoballz-data ships fourteen M.K. modules (scripts/install-deps.sh test).
    EXPECT_EQ(RealModules().size(), 14u) << "modules of tecnoballz-data in " << kModuleDir;
}

class RealModule : public ::testing::TestWithParam<std::string> {};

TEST_P(RealModule, PlaysTheSameRowsForTheSameTime) {
    ExpectSameTimeline(ReadFile(std::filesystem::path(kModuleDir) / GetParam()), GetParam());
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param.substr(0, info.param.find('.'));
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Tecnoballz, RealModule, ::testing::ValuesIn(RealModules()), TestName);

struct SequenceCase {
    const char* name;
    ModuleBuilder module;
};

ModuleBuilder Song(std::vector<int> orders) {
    ModuleBuilder b;
    b.FlatSample(1, 2000, 20, 64, 0, 1000).Orders(std::move(orders));
    for (int p = 0; p < 4; ++p) b.Note(p, 0, 0, kC2, 1);
    return b;
}

TEST(ModulePeer, SequencingEffectsGiveTheSameTimeline) {
    std::vector<SequenceCase> cases;
    cases.push_back({"plain", Song({0, 1})});
    cases.push_back({"speed and tempo", Song({0, 1}).Effect(0, 0, 1, 0xF, 3).Effect(0, 10, 1, 0xF, 0x50)
                                           .Effect(1, 5, 2, 0xF, 0xE0).Effect(1, 9, 3, 0xF, 0x1F)});
    cases.push_back({"pattern break", Song({0, 1, 2}).Effect(0, 4, 0, 0xD, 0x32).Effect(1, 40, 1, 0xD, 0x70)});
    cases.push_back({"position jump forward", Song({0, 1, 2, 3}).Effect(0, 8, 2, 0xB, 3)});
    cases.push_back({"position jump back ends the song", Song({0, 1, 2}).Effect(1, 8, 2, 0xB, 0)});
    cases.push_back({"jump and break", Song({0, 1, 2, 3}).Effect(0, 3, 0, 0xB, 2).Effect(0, 3, 1, 0xD, 0x12)});
    cases.push_back({"pattern loop", Song({0, 1}).Effect(0, 4, 0, 0xE, 0x60).Effect(0, 9, 0, 0xE, 0x63)});
    cases.push_back({"pattern loop from row 0", Song({0, 1}).Effect(0, 7, 3, 0xE, 0x62)});
    cases.push_back({"two loops", Song({0, 1}).Effect(0, 2, 0, 0xE, 0x60).Effect(0, 5, 0, 0xE, 0x61)
                                      .Effect(0, 20, 1, 0xE, 0x60).Effect(0, 22, 1, 0xE, 0x62)});
    cases.push_back({"pattern delay", Song({0, 1}).Effect(0, 3, 2, 0xE, 0xE4).Effect(1, 63, 2, 0xE, 0xE1)});
    cases.push_back({"delay, then tempo", Song({0}).Effect(0, 1, 2, 0xE, 0xE2).Effect(0, 2, 3, 0xF, 0x40)});
    cases.push_back({"delay and tempo on one row", Song({0}).Effect(0, 1, 2, 0xE, 0xE2).Effect(0, 1, 3, 0xF, 0x40)});
    cases.push_back({"delay and break", Song({0, 1}).Effect(0, 3, 1, 0xE, 0xE2).Effect(0, 3, 2, 0xD, 0x16)});
    for (SequenceCase& c : cases) ExpectSameTimeline(c.module.Build(), c.name);
}

}  // namespace
}  // namespace kal::test
