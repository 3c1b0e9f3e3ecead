/*
 * Saves small bitmaps as BMP and PNG into a temporary directory and checks what arrives on disk.
 * The BMP header and row order are checked byte by byte; colours, masks and alpha are checked by
 * loading the file again through LoadBack. Those round trips therefore depend on LoadPicture as
 * well, and a fault in either direction can fail them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/picture_file.h"
#include "runtime/memory.h"
#include "support/temp_dir.h"
#include "test_pictures.h"

namespace kal {
namespace {

using test::AlphaPtr;
using test::BitmapPtr;
using test::MaskPtr;

uint32_t LE32(const std::vector<uint8_t>& b, size_t at) {
    // The last byte is widened first, since as a plain int a value of 128 or more shifted by 24
    // would reach the sign bit. The caller makes sure that four bytes are there.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}

// Returns the pixels row by row without gaps. It uses EXPECT because GoogleTest's ASSERT macros
// need a function returning void. The vector behind alpha stays untouched if the loader gives no
// alpha channel.
std::vector<uint32_t> LoadBack(const std::string& path, bool wantAlpha = false, std::vector<uint8_t>* alpha = nullptr) {
    LoadPictureRequest req;
    req.fileName = path.c_str();
    req.wantAlpha = wantAlpha;
    EXPECT_EQ(LoadPicture(&req), kOk) << path;
    std::vector<uint32_t> px(req.pixels.get(), req.pixels.get() + int64_t{req.width} * req.height);
    if (alpha && req.alpha) alpha->assign(req.alpha->data, req.alpha->data + px.size());
    return px;
}

TEST(SavePicture, BmpLayout) {
    test::TempDir dir;
    BitmapPtr b = test::NumberedBitmap(5, 2);  // the top-left 3 x 2 is saved
    BitmapRow(*b, 0)[0] = 0xAB102030;          // the top byte is not written
    const std::string path = dir.File("out.bmp");
    ASSERT_EQ(SavePicture(kImgFmtBmp, b.get(), 3, 2, path.c_str(), nullptr, 0, nullptr), kOk);
    const std::vector<uint8_t> f = test::ReadFileBytes(path);
    // The pixel data starts after 14 + 40 header bytes, so the whole file is 54 + 24 = 78 bytes.
    ASSERT_EQ(f.size(), 54u + 2 * 12);  // rows of 9 bytes + 3 padding
    EXPECT_EQ(f[0], 'B');
    EXPECT_EQ(f[1], 'M');
    EXPECT_EQ(LE32(f, 2), 78u);
    EXPECT_EQ(LE32(f, 10), 54u);
    EXPECT_EQ(LE32(f, 14), 40u);
    EXPECT_EQ(LE32(f, 18), 3u);
    // A positive height in a BMP means that rows are stored from the bottom up.
    EXPECT_EQ(LE32(f, 22), 2u);
    EXPECT_EQ(f[26] | (f[27] << 8), 1);
    EXPECT_EQ(f[28] | (f[29] << 8), 24);
    for (int i = 30; i < 54; ++i) EXPECT_EQ(f[i], 0) << i;
    // Bottom row first, bytes B, G, R, then zero padding.
    const std::vector<uint8_t> bottom(f.begin() + 54, f.begin() + 66);
    const uint32_t p = test::Px(*b, 0, 1);
    EXPECT_EQ(bottom[0], p & 0xFF);
    EXPECT_EQ(bottom[2], (p >> 16) & 0xFF);
    EXPECT_EQ(std::vector<uint8_t>(bottom.begin() + 9, bottom.end()), std::vector<uint8_t>(3, 0));
    // The second stored row is the top one, so its first pixel 0x102030 appears as blue 0x30 here
    // and red 0x10 two bytes on.
    EXPECT_EQ(f[66], 0x30);
    EXPECT_EQ(f[68], 0x10);
    // And it loads back as the same picture.
    const std::vector<uint32_t> back = LoadBack(path);
    EXPECT_EQ(back[0], 0x102030u);
    // Index 4 in a picture 3 wide is x = 1, y = 1.
    EXPECT_EQ(back[4], test::Px(*b, 1, 1));
}

TEST(SavePicture, MaskedPixelsTakeTheColour) {
    test::TempDir dir;
    BitmapPtr b = test::SolidBitmap(4, 1, 0x123456);
    MaskPtr m(AllocMask(4, 1, true));
    // A set bit keeps the pixel and a clear bit takes the colour, so only x = 1 keeps 0x123456.
    SetMaskBit(*m, 1, 0, true);
    for (int format : {kImgFmtBmp, kImgFmtPng}) {
        const std::string path = dir.File(format == kImgFmtBmp ? "m.bmp" : "m.png");
        ASSERT_EQ(SavePicture(format, b.get(), 4, 1, path.c_str(), m.get(), 0xFF00FF, nullptr), kOk);
        EXPECT_EQ(LoadBack(path), (std::vector<uint32_t>{0xFF00FF, 0x123456, 0xFF00FF, 0xFF00FF})) << format;
    }
}

TEST(SavePicture, PngWithAlphaRoundTrips) {
    test::TempDir dir;
    BitmapPtr b = test::NumberedBitmap(7, 3);
    AlphaPtr a(AllocAlphaChannel(7, 3, false));
    // Alpha runs from 0 to 240 in steps of 12, so only the first pixel is fully transparent.
    for (int i = 0; i < 21; ++i) a->data[i] = static_cast<uint8_t>(i * 12);
    const std::string path = dir.File("a.png");
    ASSERT_EQ(SavePicture(kImgFmtPng, b.get(), 7, 3, path.c_str(), nullptr, 0x000F00, a.get()), kOk);
    std::vector<uint8_t> alpha;
    const std::vector<uint32_t> back = LoadBack(path, true, &alpha);
    ASSERT_EQ(back.size(), 21u);
    for (int i = 0; i < 21; ++i) {
        uint32_t rgb = test::Px(*b, i % 7, i / 7);
        if (a->data[i] == 0) rgb |= 0x000F00;  // colour OR-ed into transparent pixels
        EXPECT_EQ(back[i], rgb | (uint32_t(a->data[i]) << 24)) << i;
        EXPECT_EQ(alpha[i], a->data[i]);
    }
    // Without an alpha channel the PNG is plain RGB.
    const std::string rgbPath = dir.File("rgb.png");
    ASSERT_EQ(SavePicture(kImgFmtPng, b.get(), 7, 3, rgbPath.c_str(), nullptr, 0, nullptr), kOk);
    LoadPictureRequest req;
    req.fileName = rgbPath.c_str();
    req.wantAlpha = true;
    // Asking for alpha is an error when the file has none, which shows that no alpha channel was
    // written.
    EXPECT_EQ(LoadPicture(&req), kErrNoAlphaChannel);
}

TEST(SavePicture, Errors) {
    test::TempDir dir;
    BitmapPtr b = test::SolidBitmap(2, 2, 0);
    const std::string ok = dir.File("x.bmp");
    // The path is writable, so the refusal can only come from the format number.
    EXPECT_EQ(SavePicture(2, b.get(), 2, 2, ok.c_str(), nullptr, 0, nullptr), kErrWrongUsage);
    const std::string bad = dir.File("no/such/dir/x");
    EXPECT_EQ(SavePicture(kImgFmtBmp, b.get(), 2, 2, bad.c_str(), nullptr, 0, nullptr), kErrCannotWriteFile);
    EXPECT_EQ(SavePicture(kImgFmtPng, b.get(), 2, 2, bad.c_str(), nullptr, 0, nullptr), kErrCannotWriteFile);
    // A size larger than the picture is refused rather than read past it.
    EXPECT_EQ(SavePicture(kImgFmtBmp, b.get(), 3, 2, ok.c_str(), nullptr, 0, nullptr), kErrWrongUsage);
}

}  // namespace
}  // namespace kal
