// One-bit work planes for rendering runs: a Mask view over a store with a
// spare row, so that row copies may read one byte past a row's end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/bitmap.h"

namespace kal {

class WorkPlane {
public:
    // A cleared plane of w x h (both at least 1).
    void Reset(int32_t w, int32_t h);
    Mask& view() { return view_; }
    const Mask& view() const { return view_; }
    int32_t width() const { return view_.width; }
    int32_t height() const { return view_.height; }
    uint8_t* Row(int32_t y) { return view_.data + static_cast<size_t>(y) * view_.bytesPerRow; }
    const uint8_t* Row(int32_t y) const { return view_.data + static_cast<size_t>(y) * view_.bytesPerRow; }
    // Sets the bits x0 .. x1 - 1 of row y (clipped to the plane).
    void SetSpan(int32_t y, int32_t x0, int32_t x1);
    // ORs row y of src, moved right by shift bits (left when negative), into row y of this plane.
    void OrRowShifted(const WorkPlane& src, int32_t srcY, int32_t y, int32_t shift);
    // ORs the whole of src into this plane with its top-left at (dx, dy).
    void OrPlane(const WorkPlane& src, int32_t dx, int32_t dy);

private:
    std::vector<uint8_t> store_;
    Mask view_;
};

// Sets colour rgb in the bitmap and the bit in the mask wherever the plane
// has a bit, with the plane's top-left at (x, y); clipped to the bitmap.
void DrawPlane(const WorkPlane& plane, int32_t x, int32_t y, uint32_t rgb, Bitmap* bitmap, Mask* mask);

// ORs count bits from bit srcBit of src into dst from bit dstBit (most
// significant bit first). src must have one readable byte past its last
// bit; dst bits outside the range are not touched.
void OrBits(const uint8_t* src, int32_t srcBit, uint8_t* dst, int32_t dstBit, int32_t count);
// OrBits for `rows` rows, the source rows srcStride and the destination
// rows dstStride bytes apart (a glyph into a plane).
void OrBitRows(const uint8_t* src, size_t srcStride, int32_t srcBit, uint8_t* dst, size_t dstStride, int32_t dstBit,
               int32_t count, int32_t rows);

}  // namespace kal
