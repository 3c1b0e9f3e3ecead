/*
 * Measures when rows start in two ways, so that tests can compare them. One steps the replayer
 * tick by tick and adds up the tick lengths until the song repeats, ends or runs out of time; the
 * other asks for sound in blocks. Both notice a new row by a change of RowsRead, which also
 * catches a row that jumps back to itself.
 */
#include "module_timeline.h"

#include <gtest/gtest.h>

#include <bitset>

#include "sound/module_replayer.h"

namespace kal::test {
namespace {

// Rows already played; a pattern loop jump back clears the rows it repeats.
class RowVisits {
public:
    // False when the row was played before and no pattern loop explains it.
    bool Visit(const ModuleSong& song, int position, int row) {
        if (seen_[Index(position, row)]) {
            // A repeat is accepted only as a jump back within the same position from a row that
            // holds a loop command: after row 8 with E62, row 4 may come again.
            if (position != lastPosition_ || row > lastRow_ || !LoopsBack(song, position, lastRow_)) return false;
            // Forgets the whole loop body, rows 4 to 8 in that example, or row 5 would count as a
            // repeat and end the song.
            for (int r = row; r <= lastRow_; ++r) seen_[Index(position, r)] = false;
        }
        seen_[Index(position, row)] = true;
        lastPosition_ = position;
        lastRow_ = row;
        return true;
    }

private:
    static size_t Index(int position, int row) { return size_t(position) * kPatternRows + size_t(row); }
    static bool LoopsBack(const ModuleSong& song, int position, int row) {
        for (int ch = 0; ch < kModuleChannels; ++ch) {
            const ModuleCell& c = song.Cell(song.orders[position], row, ch);
            // E60 only marks the loop start; a count above zero jumps back.
            if (c.effect == 0xE && (c.param >> 4) == 6 && (c.param & 15)) return true;
        }
        return false;
    }
    std::bitset<kModuleOrders * kPatternRows> seen_;
    int lastPosition_ = -1, lastRow_ = -1;
};

}  // namespace

Timeline ReplayerTimeline(std::shared_ptr<const ModuleSong> song, double maxSeconds) {
    ModuleReplayer player(song);
    RowVisits visits;
    Timeline t;
    const double halfFrame = 1.0 / (2.0 * kModuleRate);
    double now = 0;
    bool ended = false;
    while (now < maxSeconds) {
        const uint64_t before = player.RowsRead();
        const int halves = player.AdvanceTick();
        if (player.RowsRead() != before) {
            const int position = player.SongPosition(), row = player.PatternRow();
            // The flag comes from the tick before, so the last row's remaining ticks still add to
            // the duration and only the next row read stops the count.
            if (ended || !visits.Visit(*song, position, row)) break;
            t.rows.push_back({now, position, row});
        }
        ended = player.Ended();
        now += halves * halfFrame;
    }
    t.duration = now;
    return t;
}

std::vector<RowStart> RenderedTimeline(std::shared_ptr<const ModuleSong> song, double seconds, int block) {
    ModuleReplayer player(song);
    std::vector<int16_t> buffer(size_t(block) * 2);
    std::vector<RowStart> rows;
    const int blocks = int(seconds * kModuleRate / block);
    for (int i = 0; i < blocks; ++i) {
        const uint64_t before = player.RowsRead();
        player.Render(buffer.data(), size_t(block));
        // The loop records one row for a block, so further rows in it would go missing from the
        // result.
        if (player.RowsRead() > before + 1) ADD_FAILURE() << "block " << block << " holds more than one row start";
        if (player.RowsRead() != before)
            rows.push_back({double(i) * block / kModuleRate, player.SongPosition(), player.PatternRow()});
    }
    return rows;
}

std::vector<RowStart> MergeRepeats(const std::vector<RowStart>& rows) {
    std::vector<RowStart> out;
    for (const RowStart& r : rows)
        if (out.empty() || out.back().position != r.position || out.back().row != r.row) out.push_back(r);
    return out;
}

std::shared_ptr<const ModuleSong> LoadSong(const std::vector<uint8_t>& file) {
    auto song = std::make_shared<ModuleSong>();
    // Checked with EXPECT, since ASSERT cannot be used in a function that returns a value.
    const ErrorCode e = LoadModuleSong(file.data(), file.size(), song.get());
    EXPECT_EQ(e, 0);
    return song;
}

}  // namespace kal::test
