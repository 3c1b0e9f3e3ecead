#include "draw/coverage.h"

#include <cstring>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "runtime/memory.h"

namespace kal {

namespace {

// Kept between shapes: a fresh buffer per shape would fault its pages in
// again every time.
uint8_t* g_scratch = nullptr;
size_t g_capacity = 0;
// A scratch grown past this is given back after use.
constexpr size_t kKeptCapacity = size_t{16} << 20;

uint8_t* Scratch(size_t n) {
    if (n > g_capacity || (g_capacity > kKeptCapacity && n <= kKeptCapacity)) {
        FreeMem(g_scratch);
        g_scratch = static_cast<uint8_t*>(AllocRaw(n));
        g_capacity = g_scratch ? n : 0;
    }
    return g_scratch;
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
    uint8_t* buf = Scratch(bytes);
    if (!buf) return kErrOutOfMemory;
    std::memset(buf, 0, bytes);
    cv::Mat m(h, w, CV_8UC1, buf);
    const int type = r.antiAlias ? cv::LINE_AA : cv::LINE_8;
    const cv::Scalar inside(255);
    if (r.outline) {
        std::vector<std::vector<cv::Point>> polys{Moved(*r.outline, margin)};
        if (r.fill)
            cv::fillPoly(m, polys, inside, type);
        else
            cv::polylines(m, polys, true, inside, r.thickness, type);
    } else {
        cv::line(m, cv::Point(r.from.x + margin, r.from.y + margin), cv::Point(r.to.x + margin, r.to.y + margin),
                 inside, r.thickness, type);
    }
    *out = CoverageView{buf, w, h, -margin, -margin};
    return kOk;
}

void FreeCoverageScratch() {
    FreeMem(g_scratch);
    g_scratch = nullptr;
    g_capacity = 0;
}

}  // namespace kal
