// Drawing a colour (or another picture's pixels) through a coverage source,
// optionally building up the destination's own alpha channel.
#include <algorithm>
#include <cstdio>

#include "imaging/blend_pixel.h"
#include "imaging/blit.h"
#include "imaging/color.h"
#include "imaging/rect.h"

namespace kal {

// Clips once, then walks the rectangle pixel by pixel, skipping zero coverage. The mode decides
// how colour is stored, and the last two modes also update the destination's alpha when there is
// one.
void BltAlphaChannel(const AlphaChannelDraw& p) {
    if (!p.dst) {
        std::fputs("ERROR! BLTALPHACHANNEL() CALLED WITH DST=NULL!\n", stdout);
        return;
    }
    const Bitmap& dst = *p.dst;
    if (dst.bytesPerPixel != 4) return;
    const bool wide = p.mode == kCoverage16;
    if (wide ? !p.coverage16 : !p.coverage) return;

    // Clip against the coverage and destination sizes, never beyond the
    // records themselves.
    Rect coverage = Bounds(p.covW, p.covH);
    // With 16-bit coverage there is no record to check against, so covW and covH must describe the
    // array truthfully.
    if (!wide) coverage = Intersect(coverage, Bounds(p.coverage->width, p.coverage->height));
    if (p.colourSource) coverage = Intersect(coverage, Bounds(p.colourSource->width, p.colourSource->height));
    const Rect target = Intersect(Bounds(p.dstW, p.dstH), Bounds(dst.width, dst.height));
    BlitRect r{p.sx, p.sy, p.w, p.h, p.dx, p.dy};
    if (!ClipBlitRect(r, coverage, target)) return;
    const int32_t sx = r.srcX, sy = r.srcY, dx = r.dstX, dy = r.dstY, w = r.w, h = r.h;
    AlphaChannel* ta = p.dstAlpha;
    // The alpha channel is used only if it holds the whole clipped rectangle; otherwise the
    // drawing goes on as a plain blend.
    if (ta && !Bounds(ta->width, ta->height).Contains(r.Destination())) ta = nullptr;

    const uint32_t colour = ColorToPixel(p.rgb, dst.pixelFormat);
    for (int32_t j = 0; j < h; ++j) {
        uint32_t* d = BitmapRow(dst, dy + j) + dx;
        // Coverage and colourSource share the same source origin, and the words of colourSource
        // are used without conversion.
        const uint32_t* cs = p.colourSource ? BitmapRow(*p.colourSource, sy + j) + sx : nullptr;
        const uint8_t* cov =
            wide ? nullptr : p.coverage->data + static_cast<int64_t>(sy + j) * p.coverage->bytesPerRow + sx;
        const uint16_t* cov16 =
            wide ? p.coverage16 + static_cast<int64_t>(sy + j) * p.coverage16Stride + sx : nullptr;
        uint8_t* t = ta ? ta->data + static_cast<int64_t>(dy + j) * ta->bytesPerRow + dx : nullptr;
        for (int32_t i = 0; i < w; ++i) {
            const uint32_t element = wide ? cov16[i] : cov[i];
            if (element == 0) continue;
            const int32_t c = static_cast<int32_t>(element & 0xFF);
            const uint32_t s = cs ? cs[i] : colour;
            switch (p.mode) {
                case kCoverageSet: d[i] = s; break;
                case kCoverageBlend: d[i] = c == 255 ? s : BlendPixel(d[i], s, c); break;
                default: {
                    if (!t) {
                        d[i] = c == 255 ? s : BlendPixel(d[i], s, c);
                        break;
                    }
                    // A fully transparent pixel has no visible colour to mix with, so the new
                    // colour is stored whole and the alpha alone carries the coverage.
                    if (t[i] == 0) {
                        d[i] = s;
                        // Computed in 64 bits because a 16-bit element times the intensity can
                        // exceed 32 bits; elements above 255 also make the clamp necessary.
                        // Intensity 128 with element 200 stores 100.
                        const int64_t nt = static_cast<int64_t>(p.intensity) * (wide ? element : c) / 255;
                        t[i] = static_cast<uint8_t>(std::clamp<int64_t>(nt, 0, 255));
                    } else {
                        d[i] = BlendPixel(d[i], s, c);
                        const int32_t old = t[i];
                        // The old alpha moves towards c, then intensity scales the whole sum, old
                        // part included. From 100 with c = 200 it reaches 100 + (20000 >> 8) =
                        // 178; intensity 255 keeps that, 128 makes it 89.
                        const int32_t nt = p.intensity * (old + ((c * (c - old)) >> 8)) / 255;
                        t[i] = static_cast<uint8_t>(std::clamp(nt, 0, 255));
                    }
                }
            }
        }
    }
}

}  // namespace kal
