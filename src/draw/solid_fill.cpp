#include "draw/solid_fill.h"

#include <vector>

#include <opencv2/imgproc.hpp>

namespace kal {

bool FillOutlineInto(PenTarget& t, int32_t x, int32_t y, int32_t width, int32_t height, const Outline& outline,
                     uint32_t colour) {
    if (t.mask || t.alpha || t.clipShape || !t.bitmap) return false;
    const Rect box{x, y, width, height};
    const Rect inside = Intersect(t.clip, Rect{0, 0, t.bitmap->width, t.bitmap->height});
    if (Intersect(box, inside) != box) return false;
    // A header over the box's pixels, so the rasteriser never sees the rest.
    cv::Mat m(height, width, CV_8UC4, BitmapRow(*t.bitmap, y) + x, static_cast<size_t>(t.bitmap->bytesPerRow));
    std::vector<std::vector<cv::Point>> polys(1);
    polys[0].reserve(outline.size());
    for (const Point& p : outline) polys[0].emplace_back(p.x, p.y);
    // Bytes B, G, R, 0 of an 0x00RRGGBB word.
    const cv::Scalar c(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF, 0);
    cv::fillPoly(m, polys, c, cv::LINE_8);
    return true;
}

}  // namespace kal
