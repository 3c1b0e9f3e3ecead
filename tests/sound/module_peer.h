// libopenmpt as the peer for module timelines: the rows it plays and when,
// and its duration, for the same file bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "module_timeline.h"

namespace kal::test {

// Renders at 48000 Hz in 1 ms blocks (a row read inside a block is dated to
// the block's start) until the song ends or maxSeconds pass. The duration
// is the length of that playback (the peer's own estimate,
// get_duration_seconds, times a tick wrongly where the tempo changes).
Timeline PeerTimeline(const std::vector<uint8_t>& file, double maxSeconds = 3600);

// Empty when both play the same rows in the same order with start times
// within tolerance seconds; otherwise the first difference.
std::string CompareTimelines(const std::vector<RowStart>& ours, const std::vector<RowStart>& peer, double tolerance);

}  // namespace kal::test
