// Creating the display window for the displayed picture: its style, size,
// position (the special position values against the screen), shape and
// the geometry the window procedure and the display attributes use.
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/bitmap.h"
#include "runtime/error_codes.h"

namespace kal {

// Opens the window for a w x h picture with an optional mask (shape).
ErrorCode CreateDisplayWindow(int w, int h, const Mask* mask);
// 1 byte per pixel, 1 where the mask shows the picture.
std::vector<uint8_t> ShapeFromMask(const Mask& mask, int w, int h);
// The size on the screen of the outer window around a client area of that
// many display pixels: scaled by the backend's window scale, plus the frame.
int64_t OnScreenOuterWidth(int64_t clientWidth);
int64_t OnScreenOuterHeight(int64_t clientHeight);
// Moves the outer window's corner to (x, y), saturated to what window
// systems can place (main thread).
inline constexpr int64_t kMaxWindowPosition = 32767;
void PlaceOuterWindow(int64_t x, int64_t y);
// A position saturated to +-kMaxWindowPosition.
int ClampWindowPosition(int64_t v);
// Reads the window's position and frame into Geometry (main thread).
void UpdateGeometry();
// The screen's size (the switched mode's while full screen).
void ScreenSize(int* width, int* height);
// The window takes the new client size, centred on the screen (script
// thread; the main thread does it).
void ResizeWindowCentred(int w, int h);

}  // namespace kal
