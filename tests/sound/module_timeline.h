// The rows a replayer plays and when: row start times measured by running
// the replayer's ticks without sound, and the song's duration (until it
// comes back to a row it already played, except the repeats of a pattern
// loop, or passes its last position, or meets F00).
#pragma once

#include <memory>
#include <vector>

#include "sound/module_song.h"

namespace kal::test {

struct RowStart {
    double seconds;
    int position;
    int row;
};

struct Timeline {
    std::vector<RowStart> rows;  // in play order
    double duration = 0;         // the end of the last row of the song
};

// Runs the song from the start for at most maxSeconds.
Timeline ReplayerTimeline(std::shared_ptr<const ModuleSong> song, double maxSeconds = 3600);
// The same rows measured through Render in blocks of `block` frames (the
// row read inside a block is dated to the block's start).
std::vector<RowStart> RenderedTimeline(std::shared_ptr<const ModuleSong> song, double seconds, int block);
// Consecutive starts of the same position and row become one.
std::vector<RowStart> MergeRepeats(const std::vector<RowStart>& rows);

std::shared_ptr<const ModuleSong> LoadSong(const std::vector<uint8_t>& file);

}  // namespace kal::test
