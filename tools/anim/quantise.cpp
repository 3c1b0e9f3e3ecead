/*
 * Reduces true-colour frames to indices into one palette shared by all of them. Quantise counts
 * the distinct colours first; if they fit, each gets its own entry and nothing is lost. Otherwise
 * MedianCut divides the list into boxes, Average makes one entry from each box, and Nearest
 * assigns every colour an entry. MedianCut reorders the colour list and its boxes refer to
 * positions in it, so Average has to be given that same list.
 */
#include "anim/quantise.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <unordered_map>

namespace kal::animtool {

namespace {

struct Colour {
    uint32_t rgb = 0;
    uint64_t count = 0;
};

int Channel(uint32_t rgb, int c) { return static_cast<int>((rgb >> (16 - 8 * c)) & 0xFF); }

// A box of colours [begin, end) of the colour list.
struct Box {
    size_t begin = 0, end = 0;
    uint64_t population = 0;
    int longest = 0;  // channel with the widest range
    int range = 0;
};

Box MakeBox(const std::vector<Colour>& colours, size_t begin, size_t end) {
    // The range starts at -1 so that a box of one colour still gets a range of 0. On equal ranges
    // the first channel wins, red before green before blue.
    Box b{begin, end, 0, 0, -1};
    std::array<int, 3> lo{255, 255, 255}, hi{0, 0, 0};
    for (size_t i = begin; i < end; ++i) {
        b.population += colours[i].count;
        for (int c = 0; c < 3; ++c) {
            lo[c] = std::min(lo[c], Channel(colours[i].rgb, c));
            hi[c] = std::max(hi[c], Channel(colours[i].rgb, c));
        }
    }
    for (int c = 0; c < 3; ++c)
        if (hi[c] - lo[c] > b.range) {
            b.range = hi[c] - lo[c];
            b.longest = c;
        }
    return b;
}

// Splits boxes at the weighted median of their widest channel until there
// are n of them (or nothing is left to split).
std::vector<Box> MedianCut(std::vector<Colour>& colours, size_t n) {
    std::vector<Box> boxes{MakeBox(colours, 0, colours.size())};
    while (boxes.size() < n) {
        // The box to split: the widest range, weighted by its population.
        size_t pick = boxes.size();
        double best = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            // A box of several colours scores above zero, as the colours are distinct, so pick
            // stays at boxes.size() only when every box is down to one colour.
            const double score = static_cast<double>(boxes[i].range) * static_cast<double>(boxes[i].population);
            if (boxes[i].end - boxes[i].begin > 1 && score > best) {
                best = score;
                pick = i;
            }
        }
        if (pick == boxes.size()) break;
        // A copy, because the push_back below may move the boxes. Sorting only within b keeps the
        // positions in the other boxes valid.
        const Box b = boxes[pick];
        const int c = b.longest;
        std::sort(colours.begin() + static_cast<std::ptrdiff_t>(b.begin), colours.begin() + static_cast<std::ptrdiff_t>(b.end),
                  [c](const Colour& x, const Colour& y) { return Channel(x.rgb, c) < Channel(y.rgb, c); });
        uint64_t half = 0;
        size_t split = b.begin + 1;
        // Stopping one short of the end leaves each half at least one colour. Counts 5, 3, 2 split
        // after the first (5 * 2 >= 10); counts 1, 1, 8 run to the limit and split after the
        // second.
        for (size_t i = b.begin; i + 1 < b.end; ++i) {
            half += colours[i].count;
            split = i + 1;
            if (half * 2 >= b.population) break;
        }
        boxes[pick] = MakeBox(colours, b.begin, split);
        boxes.push_back(MakeBox(colours, split, b.end));
    }
    return boxes;
}

uint32_t Average(const std::vector<Colour>& colours, const Box& b) {
    std::array<uint64_t, 3> sum{};
    for (size_t i = b.begin; i < b.end; ++i)
        for (int c = 0; c < 3; ++c) sum[c] += static_cast<uint64_t>(Channel(colours[i].rgb, c)) * colours[i].count;
    uint32_t rgb = 0;
    // Adding half the population rounds to nearest: 10 three times and 20 once sum to 50, and (50
    // + 2) / 4 gives 13.
    for (int c = 0; c < 3; ++c)
        rgb |= static_cast<uint32_t>((sum[c] + b.population / 2) / std::max<uint64_t>(b.population, 1)) << (16 - 8 * c);
    return rgb;
}

uint8_t Nearest(const std::vector<uint32_t>& palette, size_t used, uint32_t rgb) {
    size_t best = 0;
    int64_t bestDistance = INT64_MAX;
    // Entries from used on are filler and must not be matched. On a tie the lower index wins.
    for (size_t i = 0; i < used; ++i) {
        int64_t d = 0;
        for (int c = 0; c < 3; ++c) {
            const int64_t diff = Channel(palette[i], c) - Channel(rgb, c);
            d += diff * diff;
        }
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return static_cast<uint8_t>(best);
}

}  // namespace

std::vector<uint32_t> IndexedFrames::Pixels(size_t k) const {
    std::vector<uint32_t> out(frames[k].size());
    for (size_t i = 0; i < out.size(); ++i) out[i] = palette[frames[k][i]];
    return out;
}

IndexedFrames Quantise(const RgbFrames& in, int32_t planes) {
    IndexedFrames out;
    out.width = in.width;
    out.height = in.height;
    out.planes = std::clamp(planes, 1, 8);
    const size_t capacity = size_t{1} << out.planes;
    // Every colour with its count, in order of first appearance.
    std::unordered_map<uint32_t, size_t> slot;
    std::vector<Colour> colours;
    for (const auto& f : in.frames)
        for (uint32_t p : f) {
            const uint32_t rgb = p & 0xFFFFFF;
            // For a colour already seen, emplace changes nothing and returns its existing position
            // in colours.
            auto [it, fresh] = slot.emplace(rgb, colours.size());
            if (fresh) colours.push_back(Colour{rgb, 0});
            ++colours[it->second].count;
        }
    out.palette.assign(capacity, 0);
    std::unordered_map<uint32_t, uint8_t> index;
    if (colours.size() <= capacity) {
        for (size_t i = 0; i < colours.size(); ++i) {
            out.palette[i] = colours[i].rgb;
            index[colours[i].rgb] = static_cast<uint8_t>(i);
        }
    } else {
        out.quantised = true;
        std::vector<Box> boxes = MedianCut(colours, capacity);
        for (size_t i = 0; i < boxes.size(); ++i) out.palette[i] = Average(colours, boxes[i]);
        // Searched once per distinct colour, not per pixel. The nearest entry can come from
        // another box than the colour's own.
        for (const Colour& c : colours) index[c.rgb] = Nearest(out.palette, boxes.size(), c.rgb);
    }
    out.frames.reserve(in.frames.size());
    for (const auto& f : in.frames) {
        std::vector<uint8_t> indices(f.size());
        // Every colour of the input was entered above, so this lookup always finds one.
        for (size_t i = 0; i < f.size(); ++i) indices[i] = index[f[i] & 0xFFFFFF];
        out.frames.push_back(std::move(indices));
    }
    return out;
}

}  // namespace kal::animtool
