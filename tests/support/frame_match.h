// Finding a frame the headless backend saved in a screenshot of a real
// window: the applet must look the same on both backends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/picture_file.h"

namespace kal::test {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A picture file's pixels (0x00RRGGBB); empty when it cannot be read.
inline Picture ReadPicture(const std::string& path) {
    Picture p;
    LoadPictureRequest r;
    r.fileName = path.c_str();
    if (LoadPicture(&r) != kOk) return p;
    p.width = r.width;
    p.height = r.height;
    for (int i = 0; i < r.width * r.height; ++i) p.pixels.push_back(r.pixels[i] & 0xFFFFFF);
    return p;
}

// Where the frame lies in the screenshot (the first offset whose corners
// and centre match), or false.
inline bool Locate(const Picture& screen, const Picture& frame, int* ox, int* oy) {
    for (int y = 0; y + frame.height <= screen.height; ++y)
        for (int x = 0; x + frame.width <= screen.width; ++x) {
            const int px[] = {0, frame.width - 1, frame.width / 2, 0, frame.width - 1};
            const int py[] = {0, 0, frame.height / 2, frame.height - 1, frame.height - 1};
            bool match = true;
            for (int i = 0; i < 5 && match; ++i) match = screen.At(x + px[i], y + py[i]) == frame.At(px[i], py[i]);
            if (match) {
                *ox = x;
                *oy = y;
                return true;
            }
        }
    return false;
}

// Pixels of the frame that the screenshot shows otherwise, or -1 when it
// does not show the frame at all.
inline int DifferingPixels(const Picture& screen, const Picture& expected) {
    int ox = 0, oy = 0;
    if (screen.width == 0 || expected.width == 0 || !Locate(screen, expected, &ox, &oy)) return -1;
    int differing = 0;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x) differing += screen.At(ox + x, oy + y) != expected.At(x, y);
    return differing;
}

}  // namespace kal::test
