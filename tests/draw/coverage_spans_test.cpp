// Row spans of a filled outline's coverage: only the span of each row is
// cleared and read back, so every pixel the rasteriser sets must lie inside
// it, and the span path must lay the same pixels as a fully cleared buffer.
// Each case first leaves the scratch full of 255 (a large filled box) so a
// byte cleared or read outside a span shows.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "draw/coverage.h"
#include "draw/pen.h"

namespace kal::test {
namespace {

struct SpanCase {
    const char* name;
    Outline points;
    int32_t width, height;
};

const SpanCase kCases[] = {
    {"triangle", {{0, 0}, {90, 10}, {20, 70}}, 91, 71},
    {"steep sliver", {{40, 0}, {42, 0}, {1, 99}}, 43, 100},
    {"flat sliver", {{0, 10}, {120, 0}, {120, 1}}, 121, 11},
    {"star", {{30, 0}, {37, 22}, {60, 22}, {41, 36}, {48, 59}, {30, 45}, {12, 59}, {19, 36}, {0, 22}, {23, 22}}, 61, 60},
    {"concave comb", {{0, 0}, {10, 50}, {20, 0}, {30, 50}, {40, 0}, {40, 60}, {0, 60}}, 41, 61},
    {"self crossing", {{0, 0}, {50, 50}, {50, 0}, {0, 50}}, 51, 51},
    {"horizontal line", {{0, 5}, {70, 5}}, 71, 11},
    {"single point", {{3, 3}}, 7, 7},
    {"edges on the border", {{0, 0}, {63, 0}, {63, 63}, {0, 63}}, 64, 64},
};

void PrintTo(const SpanCase& c, std::ostream* os) { *os << c.name; }

// Leaves the scratch full of 255.
void DirtyScratch() {
    const Outline box{{0, 0}, {299, 0}, {299, 299}, {0, 299}};
    CoverageRequest r;
    r.outline = &box;
    r.width = r.height = 300;
    CoverageView v;
    ASSERT_EQ(Rasterise(r, &v), kOk);
}

// The same outline into a fresh, fully cleared buffer.
std::vector<uint8_t> Reference(const SpanCase& c, bool antiAlias, int32_t w, int32_t h) {
    std::vector<uint8_t> buf(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    cv::Mat m(h, w, CV_8UC1, buf.data());
    const int32_t margin = antiAlias ? kAntiAliasMargin : 0;
    std::vector<cv::Point> pts;
    for (const Point& p : c.points) pts.emplace_back(p.x + margin, p.y + margin);
    cv::fillPoly(m, std::vector<std::vector<cv::Point>>{pts}, cv::Scalar(255), antiAlias ? cv::LINE_AA : cv::LINE_8);
    return buf;
}

class CoverageSpans : public testing::TestWithParam<SpanCase> {};

TEST_P(CoverageSpans, HoldEveryRasterisedPixel) {
    for (const bool antiAlias : {false, true}) {
        DirtyScratch();
        CoverageRequest r;
        r.outline = &GetParam().points;
        r.width = GetParam().width, r.height = GetParam().height;
        r.antiAlias = antiAlias;
        CoverageView v;
        ASSERT_EQ(Rasterise(r, &v), kOk);
        ASSERT_NE(v.spans, nullptr);
        const std::vector<uint8_t> ref = Reference(GetParam(), antiAlias, v.width, v.height);
        for (int32_t y = 0; y < v.height; ++y) {
            const CoverageSpan s = v.spans[y];
            ASSERT_TRUE(s.begin >= 0 && s.begin <= s.end && s.end <= v.width) << "row " << y;
            for (int32_t x = 0; x < v.width; ++x) {
                const uint8_t want = ref[static_cast<size_t>(y) * v.width + x];
                if (x >= s.begin && x < s.end)
                    ASSERT_EQ(v.data[static_cast<size_t>(y) * v.width + x], want) << "aa " << antiAlias << " at " << x << "," << y;
                else
                    ASSERT_EQ(want, 0) << "outside the span: aa " << antiAlias << " at " << x << "," << y;
            }
        }
    }
}

TEST_P(CoverageSpans, PenLaysTheSamePixelsAsAFullBuffer) {
    DirtyScratch();
    CoverageRequest r;
    r.outline = &GetParam().points;
    r.width = GetParam().width, r.height = GetParam().height;
    r.antiAlias = true;
    CoverageView spanned;
    ASSERT_EQ(Rasterise(r, &spanned), kOk);
    std::vector<uint8_t> ref = Reference(GetParam(), true, spanned.width, spanned.height);
    CoverageView full{ref.data(), spanned.width, spanned.height, nullptr, spanned.originX, spanned.originY};
    // Solid and translucent pens.
    for (const int32_t opacity : {255, 128}) {
        std::vector<uint32_t> a(140 * 120, 0x102030), b = a;
        Bitmap ba{140, 120, reinterpret_cast<uint8_t*>(a.data()), 140 * 4};
        Bitmap bb{140, 120, reinterpret_cast<uint8_t*>(b.data()), 140 * 4};
        // The shape partly clipped away on the left.
        PenTarget ta, tb;
        ta.bitmap = &ba, tb.bitmap = &bb;
        ta.clip = tb.clip = Rect{5, 0, 135, 120};
        const Pen pen{0xFF8040, opacity};
        PlotCoverage(spanned, 3, 4, pen, ta);
        PlotCoverage(full, 3, 4, pen, tb);
        ASSERT_EQ(a, b) << "opacity " << opacity;
    }
}

INSTANTIATE_TEST_SUITE_P(Outlines, CoverageSpans, testing::ValuesIn(kCases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (ch == ' ') ch = '_';
    return n;
});

}  // namespace
}  // namespace kal::test
