#include "draw/coverage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "runtime/memory.h"

namespace kal {

namespace {

// Kept between shapes: a fresh buffer per shape would fault its pages in
// again every time.
struct ScratchBlock {
    void* data = nullptr;
    size_t capacity = 0;
};
ScratchBlock g_scratch, g_spans;
// A scratch grown past this is given back after use.
constexpr size_t kKeptCapacity = size_t{16} << 20;

void* Scratch(ScratchBlock& b, size_t n) {
    if (n > b.capacity || (b.capacity > kKeptCapacity && n <= kKeptCapacity)) {
        FreeMem(b.data);
        b.data = AllocRaw(n);
        b.capacity = b.data ? n : 0;
    }
    return b.data;
}

void Free(ScratchBlock& b) {
    FreeMem(b.data);
    b = ScratchBlock{};
}

// How far the rasteriser may reach beyond an edge, in pixels: the soft
// edge's width with room to spare.
constexpr int32_t kSpanSlack = 4;

// Widens the spans of the rows near edge a-b to cover every pixel the
// rasteriser may touch for it: on row y, the edge's columns over rows
// y - slack .. y + slack, plus the slack on either side.
void BoundEdge(cv::Point a, cv::Point b, int32_t w, int32_t h, CoverageSpan* spans) {
    if (a.y > b.y) std::swap(a, b);
    const int32_t first = std::max(0, a.y - kSpanSlack), last = std::min(h - 1, b.y + kSpanSlack);
    const double slope = a.y == b.y ? 0.0 : static_cast<double>(b.x - a.x) / (b.y - a.y);
    for (int32_t y = first; y <= last; ++y) {
        double x0 = a.x, x1 = b.x;
        if (a.y != b.y) {
            x0 = a.x + slope * (std::clamp(y - kSpanSlack, a.y, b.y) - a.y);
            x1 = a.x + slope * (std::clamp(y + kSpanSlack, a.y, b.y) - a.y);
        }
        const double lo = std::floor(std::min(x0, x1)) - kSpanSlack, hi = std::ceil(std::max(x0, x1)) + kSpanSlack + 1;
        CoverageSpan& s = spans[y];
        s.begin = static_cast<int32_t>(std::max(0.0, std::min<double>(s.begin, lo)));
        s.end = static_cast<int32_t>(std::min<double>(w, std::max<double>(s.end, hi)));
    }
}

// The bounding span of each row of a filled polygon: everything between
// the leftmost and rightmost edge near the row. Rows no edge comes near
// stay empty.
void BoundRows(const std::vector<cv::Point>& pts, int32_t w, int32_t h, CoverageSpan* spans) {
    std::fill(spans, spans + h, CoverageSpan{w, 0});
    for (size_t i = 0; i < pts.size(); ++i) BoundEdge(pts[i], pts[(i + 1) % pts.size()], w, h, spans);
    for (int32_t y = 0; y < h; ++y)
        if (spans[y].begin >= spans[y].end) spans[y] = CoverageSpan{};
}

void ClearSpans(uint8_t* buf, int32_t w, int32_t h, const CoverageSpan* spans) {
    for (int32_t y = 0; y < h; ++y)
        std::memset(buf + static_cast<size_t>(y) * static_cast<size_t>(w) + spans[y].begin, 0,
                    static_cast<size_t>(spans[y].end - spans[y].begin));
}

std::vector<cv::Point> Moved(const Outline& o, int32_t by) {
    std::vector<cv::Point> pts;
    pts.reserve(o.size());
    for (const Point& p : o) pts.emplace_back(p.x + by, p.y + by);
    return pts;
}

}  // namespace

ErrorCode Rasterise(const CoverageRequest& r, CoverageView* out) {
    const int32_t margin = r.antiAlias ? kAntiAliasMargin : 0;
    const int32_t w = r.width + (r.antiAlias ? 2 * margin + 1 : 0);
    const int32_t h = r.height + (r.antiAlias ? 2 * margin + 1 : 0);
    const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h);
    auto* buf = static_cast<uint8_t*>(Scratch(g_scratch, bytes));
    if (!buf) return kErrOutOfMemory;
    const bool bounded = r.outline && r.fill;
    CoverageSpan* spans = nullptr;
    if (bounded && !(spans = static_cast<CoverageSpan*>(Scratch(g_spans, sizeof(CoverageSpan) * static_cast<size_t>(h)))))
        return kErrOutOfMemory;
    cv::Mat m(h, w, CV_8UC1, buf);
    const int type = r.antiAlias ? cv::LINE_AA : cv::LINE_8;
    const cv::Scalar inside(255);
    if (r.outline) {
        std::vector<std::vector<cv::Point>> polys{Moved(*r.outline, margin)};
        if (bounded) {
            BoundRows(polys[0], w, h, spans);
            ClearSpans(buf, w, h, spans);
            cv::fillPoly(m, polys, inside, type);
        } else {
            std::memset(buf, 0, bytes);
            cv::polylines(m, polys, true, inside, r.thickness, type);
        }
    } else {
        std::memset(buf, 0, bytes);
        cv::line(m, cv::Point(r.from.x + margin, r.from.y + margin), cv::Point(r.to.x + margin, r.to.y + margin),
                 inside, r.thickness, type);
    }
    *out = CoverageView{buf, w, h, spans, -margin, -margin};
    return kOk;
}

void FreeCoverageScratch() {
    Free(g_scratch);
    Free(g_spans);
}

}  // namespace kal
