#include "module_peer.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kal::test {

namespace {

// The peer guesses which tracker made a module from the effects it uses,
// and plays a module without any effect that only Protracker knows as an
// older tracker's (a pattern break then always goes to row 0). An E30
// (glissando off, as it is from the start) in an empty cell of the last
// pattern tells it the module is Protracker's and changes nothing else.
std::vector<uint8_t> MarkedAsProtracker(std::vector<uint8_t> file) {
    const size_t patterns = 1 + *std::max_element(file.begin() + 952, file.begin() + 1080);
    for (size_t cell = patterns * 256; cell-- > (patterns - 1) * 256;) {
        uint8_t* c = file.data() + 1084 + cell * 4;
        if ((c[2] & 0x0F) == 0 && c[3] == 0) {
            c[2] |= 0x0E;
            c[3] = 0x30;
            break;
        }
    }
    return file;
}

}  // namespace

Timeline PeerTimeline(const std::vector<uint8_t>& original, double maxSeconds) {
    Timeline t;
    const std::vector<uint8_t> file = MarkedAsProtracker(original);
    openmpt_module* mod = openmpt_module_create_from_memory2(file.data(), file.size(), nullptr, nullptr, nullptr,
                                                             nullptr, nullptr, nullptr, nullptr);
    if (!mod) return t;
    openmpt_module_set_render_param(mod, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, 1);
    // Playback stops where the song ends: its length is the duration.
    openmpt_module_ctl_set_text(mod, "play.at_end", "stop");
    constexpr int kRate = 48000, kBlock = 48;
    int16_t buffer[kBlock * 2];
    int position = -1, row = -1;
    int64_t frames = 0;
    for (int64_t block = 0; double(block) * kBlock / kRate < maxSeconds; ++block) {
        const size_t got = openmpt_module_read_interleaved_stereo(mod, kRate, kBlock, buffer);
        frames += int64_t(got);
        if (got == 0) break;
        const int p = openmpt_module_get_current_order(mod), r = openmpt_module_get_current_row(mod);
        if (p != position || r != row) t.rows.push_back({double(block) * kBlock / kRate, p, r});
        position = p;
        row = r;
    }
    t.duration = double(frames) / kRate;
    // The block that ends the song leaves the peer at the song's first row.
    while (!t.rows.empty() && t.rows.back().seconds >= t.duration - double(kBlock) / kRate) t.rows.pop_back();
    openmpt_module_destroy(mod);
    return t;
}

std::string CompareTimelines(const std::vector<RowStart>& ours, const std::vector<RowStart>& peer, double tolerance) {
    char text[200];
    const size_t n = std::min(ours.size(), peer.size());
    for (size_t i = 0; i < n; ++i) {
        const RowStart& a = ours[i];
        const RowStart& b = peer[i];
        if (a.position != b.position || a.row != b.row || std::fabs(a.seconds - b.seconds) > tolerance) {
            std::snprintf(text, sizeof text, "row start %zu: ours %d/%d at %.4f s, peer %d/%d at %.4f s", i, a.position,
                          a.row, a.seconds, b.position, b.row, b.seconds);
            return text;
        }
    }
    if (ours.size() != peer.size()) {
        std::snprintf(text, sizeof text, "ours plays %zu row starts, the peer %zu", ours.size(), peer.size());
        return text;
    }
    return "";
}

}  // namespace kal::test
