// Decoder behaviour on hand-made files: the rules of each format, and
// damaged or lying files ending with the proper code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/picture_file.h"
#include "picture_helpers.h"
#include "runtime/error_state.h"
#include "runtime/memory.h"
#include "support/temp_dir.h"

namespace kal {
namespace {

using Bytes = std::vector<uint8_t>;
using test::PutBE;
using test::PutLE;
using test::PutText;

// An empty alpha vector after a successful load means that the request came back without an alpha
// channel.
struct Loaded {
    ErrorCode err = kOk;
    std::vector<uint32_t> pixels;
    std::vector<uint8_t> alpha;
    int32_t width = 0, height = 0;
};

// Runs bytes through LoadPicture by way of a temporary file. The file name has no extension, so
// only the contents can identify the format. The result is copied out because the request and the
// directory end with this call, and a failed load must leave neither pixels nor alpha behind.
Loaded LoadBytes(const Bytes& bytes, bool wantAlpha = false) {
    test::TempDir dir;
    const std::string path = dir.Write("pic", bytes);
    LoadPictureRequest req;
    req.fileName = path.c_str();
    req.wantAlpha = wantAlpha;
    Loaded out;
    out.err = LoadPicture(&req);
    if (out.err == kOk) {
        out.width = req.width, out.height = req.height;
        // The product is formed in 64 bits, so large dimensions cannot overflow it.
        out.pixels.assign(req.pixels.get(), req.pixels.get() + int64_t{req.width} * req.height);
        if (req.alpha) out.alpha.assign(req.alpha->data, req.alpha->data + int64_t{req.width} * req.height);
    } else {
        EXPECT_EQ(req.pixels.get(), nullptr);
        EXPECT_EQ(req.alpha.get(), nullptr);
    }
    return out;
}

// Writes each colour as three bytes, red first, which is the CMAP layout.
Bytes Palette(std::initializer_list<uint32_t> colours) {
    Bytes b;
    for (uint32_t c : colours) PutBE(b, c, 3);
    return b;
}

// ---------------------------------------------------------------- ILBM

TEST(Ilbm, PlaneRowsArePaddedToWords) {
    // 1 and 17 pixels wide: 2- and 4-byte plane rows.
    for (int32_t width : {1, 16, 17}) {
        // A plane row takes one bit per pixel, rounded up to 16 bits: widths 1 and 16 need 2 bytes
        // and width 17 needs 4.
        test::IlbmSpec s;
        s.width = width, s.height = 3, s.nPlanes = 2;
        s.cmap = Palette({0x000000, 0xFF0000, 0x00FF00, 0x0000FF});
        // The indices 0 to 3 use both planes. At width 17 each row begins one step later in the
        // pattern, so rows taken at a wrong distance do not match.
        for (int i = 0; i < width * 3; ++i) s.pixels.push_back(i % 4);
        for (bool compress : {false, true}) {
            s.compress = compress;
            Loaded l = LoadBytes(test::MakeIlbm(s));
            ASSERT_EQ(l.err, kOk) << width;
            ASSERT_EQ(l.width, width);
            const uint32_t pal[4] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
            for (int i = 0; i < width * 3; ++i) ASSERT_EQ(l.pixels[i], pal[i % 4]) << width << " " << i;
        }
    }
}

// Five planes allow 32 indices but only 16 colours are given. Entry i is 0x010101 * (i + 1), so
// index 3 gives 0x040404 and index 15 gives 0x101010, while 16 and 31 have no entry and come out
// black.
TEST(Ilbm, ShortPaletteLeavesBlackAndLongPaletteIsCut) {
    test::IlbmSpec s;
    s.width = 4, s.height = 1, s.nPlanes = 5;
    s.pixels = {3, 15, 16, 31};
    Bytes pal;
    for (int i = 0; i < 16; ++i) PutBE(pal, 0x010101u * (i + 1), 3);
    s.cmap = pal;
    Loaded l = LoadBytes(test::MakeIlbm(s));
    ASSERT_EQ(l.err, kOk);
    EXPECT_EQ(l.pixels, (std::vector<uint32_t>{0x040404, 0x101010, 0, 0}));
    // 300 entries: only 256 are read, nothing overflows.
    s.nPlanes = 8;
    s.pixels = {255, 1, 0, 0};
    Bytes big;
    for (int i = 0; i < 300; ++i) PutBE(big, static_cast<uint32_t>(i) * 0x010000u, 3);
    s.cmap = big;
    l = LoadBytes(test::MakeIlbm(s));
    ASSERT_EQ(l.err, kOk);
    EXPECT_EQ(l.pixels[0], 0xFF0000u);
    EXPECT_EQ(l.pixels[1], 0x010000u);
}

// In the hold-and-modify modes the top two bits of an index choose the action: 00 takes a palette
// entry, 01 replaces blue, 10 red and 11 green, and the other two components stay as in the pixel
// to the left. In Ham8, 0x45 is 01 with value 5, so blue becomes 5 * 4 = 0x14. Half-brite drops
// the odd bit, which turns 0x5F into 0x2F.
TEST(Ilbm, ViewModes) {
    struct Case {
        const char* name;
        int nPlanes;
        int64_t camg;
        std::vector<uint32_t> indices, expected;
    };
    const Case cases[] = {
        // 0x15: modify blue with 5; then red with 0xA; then green with 0xF; then palette 1.
        {"Ham6", 6, 0x800, {0x15, 0x2A, 0x3F, 0x01}, {0x000050, 0xA00050, 0xA0F050, 0x102030}},
        // HAM8: 6 value bits times 4.
        {"Ham8", 8, 0x800, {0x45, 0x80 | 0x3F, 0xC1, 0x02}, {0x000014, 0xFC0014, 0xFC0414, 0x40505F}},
        // Extra half-brite: 32 + i is entry i halved.
        {"HalfBrite", 6, 0x80, {33, 34, 1, 0}, {0x081018, 0x20282F, 0x102030, 0x000000}},
        // Without CAMG, HAM-looking indices are plain palette indices.
        {"Plain", 6, -1, {0x01, 0x02, 0x00, 0x01}, {0x102030, 0x40505F, 0x000000, 0x102030}},
    };
    for (const Case& c : cases) {
        test::IlbmSpec s;
        s.width = 4, s.height = 2, s.nPlanes = c.nPlanes, s.camg = c.camg, s.compress = true;
        s.cmap = Palette({0x000000, 0x102030, 0x40505F});
        s.pixels = c.indices;
        // The second row repeats the first to expose a colour held over from the row before. Ham6
        // ends a row on 0x102030, so a carried colour would start the next row with 0x102050
        // instead of 0x000050.
        s.pixels.insert(s.pixels.end(), c.indices.begin(), c.indices.end());
        Loaded l = LoadBytes(test::MakeIlbm(s));
        ASSERT_EQ(l.err, kOk) << c.name;
        // Every row starts again from black.
        for (int row = 0; row < 2; ++row)
            for (int x = 0; x < 4; ++x) EXPECT_EQ(l.pixels[row * 4 + x], c.expected[x]) << c.name << " x=" << x;
    }
}

// With 24 planes the index is the colour itself and no CMAP is needed. The mask plane adds a 25th
// plane row to each picture row, and a decoder that did not step over it would take every later
// row from the wrong place.
TEST(Ilbm, DeepPicturesAndMaskPlanes) {
    test::IlbmSpec s;
    s.width = 3, s.height = 2, s.nPlanes = 24, s.masking = 1;
    s.pixels = {0x123456, 0xFFFFFF, 0x000001, 0x800000, 0x008000, 0x000080};
    for (bool compress : {false, true}) {
        s.compress = compress;
        Loaded l = LoadBytes(test::MakeIlbm(s));
        ASSERT_EQ(l.err, kOk);
        EXPECT_EQ(l.pixels, s.pixels);
    }
    // A palette picture with a mask plane after each row and the CMAP after the BODY.
    test::IlbmSpec p;
    // The loader may not stop looking for the palette at the BODY, since here it follows the pixel
    // data.
    p.width = 2, p.height = 2, p.nPlanes = 1, p.masking = 1, p.cmapAfterBody = true;
    p.cmap = Palette({0x111111, 0x222222});
    p.pixels = {1, 0, 0, 1};
    Loaded l = LoadBytes(test::MakeIlbm(p));
    ASSERT_EQ(l.err, kOk);
    EXPECT_EQ(l.pixels, (std::vector<uint32_t>{0x222222, 0x111111, 0x111111, 0x222222}));
}

TEST(Ilbm, NoPlanesGivesColourZeroEverywhere) {
    // Zero planes: every index is 0; the mask rows are still read past.
    for (int masking : {0, 1}) {
        test::IlbmSpec s;
        s.width = 5, s.height = 2, s.nPlanes = 0, s.masking = masking;
        s.cmap = Palette({0x123456, 0xFFFFFF});
        s.pixels.assign(10, 0);
        Loaded l = LoadBytes(test::MakeIlbm(s));
        ASSERT_EQ(l.err, kOk) << masking;
        EXPECT_EQ(l.pixels, std::vector<uint32_t>(10, 0x123456)) << masking;
    }
}

// The cases change one valid picture at a time. Its BODY unpacked is 6 bytes per plane row, times
// 4 planes and 20 rows, or 480 bytes, so a cut to 100 leaves it well short.
TEST(Ilbm, DamagedFiles) {
    auto base = [] {
        test::IlbmSpec s;
        s.width = 40, s.height = 20, s.nPlanes = 4;
        s.cmap = Palette({0x000000, 0xFFFFFF});
        s.pixels.assign(40 * 20, 1);
        return s;
    };
    struct Case {
        const char* name;
        ErrorCode expected;
        Bytes bytes;
    };
    std::vector<Case> cases;
    {
        test::IlbmSpec s = base();
        s.cutBodyTo = 100;  // BODY shorter than the picture
        cases.push_back({"ShortRawBody", kErrCannotLoadPicture, test::MakeIlbm(s)});
        s.compress = true;
        s.cutBodyTo = 30;
        cases.push_back({"ShortPackedBody", kErrCannotLoadPicture, test::MakeIlbm(s)});
    }
    {
        test::IlbmSpec s = base();
        s.cmap.clear();
        cases.push_back({"NoCmap", kErrCannotLoadPicture, test::MakeIlbm(s)});
    }
    {
        // The FORM header takes 12 bytes and the BMHD tag and size another 8, so width is at 20,
        // height at 22 and the plane count at 28, high byte first. Setting the top bit of byte 20
        // makes the 16-bit width negative.
        Bytes b = test::MakeIlbm(base());
        b[20] = 0x80;  // width -32768
        cases.push_back({"NegativeWidth", kErrCannotLoadPicture, b});
        b = test::MakeIlbm(base());
        b[22] = 0x00, b[23] = 0x00;  // height 0
        cases.push_back({"ZeroHeight", kErrCannotLoadPicture, b});
        b = test::MakeIlbm(base());
        // 0x1F40 is 8000. This size passes the size limits, and the load fails only for lack of
        // pixel data. The next case, with over a billion pixels, must report memory instead.
        b[20] = 0x1F, b[21] = 0x40, b[22] = 0x1F, b[23] = 0x40;  // 8000 x 8000, tiny BODY
        cases.push_back({"LargeSizeTinyBody", kErrCannotLoadPicture, b});
        b[20] = 0x7F, b[21] = 0xFF, b[22] = 0x7F, b[23] = 0xFF;  // 32767 x 32767
        cases.push_back({"TooLargeToAllocate", kErrOutOfMemory, b});
        b = test::MakeIlbm(base());
        b[28] = 12;  // 12 planes: no conversion
        cases.push_back({"TwelvePlanes", kErrCannotLoadPicture, b});
        b = test::MakeIlbm(base());
        // The BMHD contents start at byte 20 and take 20 bytes, so half of them are missing.
        b.resize(30);  // header cut inside BMHD
        cases.push_back({"CutHeader", kErrCannotLoadPicture, b});
        Bytes noBmhd;
        PutText(noBmhd, "FORM");
        PutBE(noBmhd, 4, 4);
        PutText(noBmhd, "ILBM");
        cases.push_back({"NoBmhd", kErrCannotLoadPicture, noBmhd});
    }
    for (const Case& c : cases) EXPECT_EQ(LoadBytes(c.bytes).err, c.expected) << c.name;
}

// ----------------------------------------------------------------- BMP

Bytes MakeBmp(int32_t w, int32_t h, int bits, uint32_t compression, const Bytes& palette, const Bytes& data,
              uint32_t fileSizeField = 0) {
    // The headers take 14 + 40 = 54 bytes, and the palette sits between them and the pixels. The
    // data is written as given, so callers supply the row padding themselves. A fileSizeField of 0
    // means the true size; any other value is written even if it does not match.
    Bytes b;
    const uint32_t offset = 54 + static_cast<uint32_t>(palette.size());
    PutText(b, "BM");
    PutLE(b, fileSizeField ? fileSizeField : offset + static_cast<uint32_t>(data.size()), 4);
    PutLE(b, 0, 4);
    PutLE(b, offset, 4);
    PutLE(b, 40, 4);
    // The cast keeps the bit pattern, so a negative width or height reaches the file as a negative
    // 32-bit number.
    PutLE(b, static_cast<uint32_t>(w), 4);
    PutLE(b, static_cast<uint32_t>(h), 4);
    PutLE(b, 1, 2);
    PutLE(b, static_cast<uint32_t>(bits), 2);
    PutLE(b, compression, 4);
    PutLE(b, static_cast<uint32_t>(data.size()), 4);
    PutLE(b, 0, 8);
    PutLE(b, static_cast<uint32_t>(palette.size() / 4), 4);
    PutLE(b, 0, 4);
    b.insert(b.end(), palette.begin(), palette.end());
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// A colour 0xRRGGBB written low byte first gives the file's order, with the fourth byte 0.
Bytes BmpPalette(std::initializer_list<uint32_t> colours) {
    Bytes b;
    for (uint32_t c : colours) PutLE(b, c, 4);  // B, G, R, reserved
    return b;
}

// Rows are padded to a multiple of four bytes. The padding is 0xEE, a value no expected pixel
// contains, so padding read as picture data shows up at once.
TEST(Bmp, RowsArePaddedAndStoredBottomUp) {
    // 3 pixels of 24 bits: 9 bytes + 3 padding per row.
    Bytes data = {0x03, 0x02, 0x01, 0x06, 0x05, 0x04, 0x09, 0x08, 0x07, 0xEE, 0xEE, 0xEE,   // bottom row
                  0x30, 0x20, 0x10, 0x60, 0x50, 0x40, 0x90, 0x80, 0x70, 0xEE, 0xEE, 0xEE};  // top row
    Loaded l = LoadBytes(MakeBmp(3, 2, 24, 0, {}, data));
    ASSERT_EQ(l.err, kOk);
    EXPECT_EQ(l.pixels, (std::vector<uint32_t>{0x102030, 0x405060, 0x708090, 0x010203, 0x040506, 0x070809}));
    // 5 pixels of 8 bits: 3 padding bytes per row.
    Bytes d8 = {1, 0, 1, 0, 1, 0xEE, 0xEE, 0xEE};
    l = LoadBytes(MakeBmp(5, 1, 8, 0, BmpPalette({0x112233, 0x445566}), d8));
    ASSERT_EQ(l.err, kOk);
    EXPECT_EQ(l.pixels, (std::vector<uint32_t>{0x445566, 0x112233, 0x445566, 0x112233, 0x445566}));
}

TEST(Bmp, SubBytePixels) {
    // 1 bit: 10 pixels, a partial last byte; 4 bits: 3 pixels, odd last nibble.
    Loaded l = LoadBytes(MakeBmp(10, 1, 1, 0, BmpPalette({0x000000, 0xFFFFFF}), {0xA5, 0xC0, 0, 0}));
    ASSERT_EQ(l.err, kOk);
    // 0xA5 is 10100101 and the top two bits of 0xC0 are 11: the leftmost pixel is in the highest
    // bit.
    const int bits[10] = {1, 0, 1, 0, 0, 1, 0, 1, 1, 1};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(l.pixels[i], bits[i] ? 0xFFFFFFu : 0u) << i;
    // The high nibble comes first, so 0x21 gives 2 and 1, and 0x30 gives 3. Its low nibble is past
    // the row's end.
    l = LoadBytes(MakeBmp(3, 1, 4, 0, BmpPalette({0x0, 0x1, 0x2, 0x3}), {0x21, 0x30, 0, 0}));
    ASSERT_EQ(l.err, kOk);
    EXPECT_EQ(l.pixels, (std::vector<uint32_t>{2, 1, 3}));
}

// Eight-bit pixels ask for 256 entries of 4 bytes, or 1024 bytes, where the file has 12 left after
// its headers. The palette read therefore runs through the pixel data, and the pixels must still
// be taken from the offset in the file header.
TEST(Bmp, PaletteSizeFromTheColoursUsedField) {
    // Colours used 0 asks for 2, 16 or 256 entries; a small file holds fewer
    // (the rest of the file, then nothing): the entries that are there are
    // used and the picture loads.
    struct Case {
        const char* name;
        int bits;
        Bytes data;
        std::vector<uint32_t> expected;
    };
    const Bytes palette = BmpPalette({0x112233, 0x445566});
    const Case cases[] = {
        {"EightBits", 8, {1, 0, 1, 0}, {0x445566, 0x112233, 0x445566}},
        {"FourBits", 4, {0x10, 0x10, 0, 0}, {0x445566, 0x112233, 0x445566}},
        {"OneBit", 1, {0xA0, 0, 0, 0}, {0x445566, 0x112233, 0x445566}},
    };
    for (const Case& c : cases) {
        Bytes b = MakeBmp(3, 1, c.bits, 0, palette, c.data);
        // The field starts at offset 46. Its value was 2, so its two upper bytes are already 0.
        b[46] = b[47] = 0;  // colours used: 0
        Loaded l = LoadBytes(b);
        ASSERT_EQ(l.err, kOk) << c.name;
        EXPECT_EQ(l.pixels, c.expected) << c.name;
    }
}

// Pixels start at 14 + 12 = 26 plus the palette. This header has no count of colours, so an 8-bit
// picture with two entries again holds fewer than the 256 it may ask for.
TEST(Bmp, OlderTwelveByteHeader) {
    // 16-bit width and height, no compression field, palette entries of
    // three bytes B, G, R right after the header.
    auto make = [](int bits, const Bytes& palette, const Bytes& data) {
        Bytes b;
        PutText(b, "BM");
        PutLE(b, 26 + static_cast<uint32_t>(palette.size() + data.size()), 4);
        PutLE(b, 0, 4);
        PutLE(b, 26 + static_cast<uint32_t>(palette.size()), 4);
        PutLE(b, 12, 4);
        PutLE(b, 3, 2);  // width
        PutLE(b, 2, 2);  // height
        PutLE(b, 1, 2);
        PutLE(b, static_cast<uint32_t>(bits), 2);
        b.insert(b.end(), palette.begin(), palette.end());
        b.insert(b.end(), data.begin(), data.end());
        return b;
    };
    const Bytes palette = {0x33, 0x22, 0x11, 0x66, 0x55, 0x44};
    // Three one-byte pixels and one padding byte make a row. The first four bytes are the bottom
    // row, so the result starts with the second four: 0, 1, 0.
    Loaded l = LoadBytes(make(8, palette, {1, 0, 1, 0, 0, 1, 0, 0}));
    ASSERT_EQ(l.err, kOk);
    EXPECT_EQ(l.pixels, (std::vector<uint32_t>{0x112233, 0x445566, 0x112233, 0x445566, 0x112233, 0x445566}));
    l = LoadBytes(make(24, {}, {3, 2, 1, 6, 5, 4, 9, 8, 7, 0, 0, 0, 0x30, 0x20, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_EQ(l.err, kOk);
    EXPECT_EQ(l.pixels, (std::vector<uint32_t>{0x102030, 0, 0, 0x010203, 0x040506, 0x070809}));
}

// A pair is a count and an index, and a count of 0 starts an escape. The first run leaves x at 2,
// so the delta reaches x = 3 in the middle row. In the top row the absolute run ends at x = 3, so
// only one pixel of the nine-pixel run fits.
TEST(Bmp, Rle8Escapes) {
    // 4 x 3 picture, rows bottom up.
    const Bytes rle = {
        2, 7,              // bottom row: 7 7
        0, 2, 1, 1,        // delta: right 1, up 1 -> middle row, x = 3
        1, 4,              //
        0, 0,              // end of row -> top row, x = 0
        0, 3, 1, 2, 9, 0,  // absolute run of three, padded to even
        9, 5,              // a run past the row's end is cut
        0, 1,              // end of picture
        200, 1,            // never read
    };
    // Palette entry i is the colour i, so the pixels read back as plain indices. Those skipped by
    // the delta or by an early row end come out as index 0.
    Loaded l = LoadBytes(MakeBmp(4, 3, 8, 1, BmpPalette({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), rle));
    ASSERT_EQ(l.err, kOk);
    EXPECT_EQ(l.pixels, (std::vector<uint32_t>{1, 2, 9, 5,  // top
                                               0, 0, 0, 4,  // middle
                                               7, 7, 0, 0}));
}

TEST(Bmp, RleReadsNoMoreThanTheHeaderSays) {
    // The file size field allows two pairs only; the second run is beyond it.
    const Bytes rle = {2, 1, 2, 1};
    // The pixel data starts at 54 + 8 = 62 and the size field says 64, so two bytes count: the run
    // of two 1s. The other two pixels stay at index 0 and the load still succeeds.
    Loaded l = LoadBytes(MakeBmp(4, 1, 8, 1, BmpPalette({0, 1}), rle, 54 + 8 + 2));
    ASSERT_EQ(l.err, kOk);
    EXPECT_EQ(l.pixels, (std::vector<uint32_t>{1, 1, 0, 0}));
}

TEST(Bmp, DamagedFiles) {
    // One padded row of three 24-bit pixels. ShortPixelData asks for two such rows, 24 bytes, and
    // gets 12.
    const Bytes row24(12, 0);
    struct Case {
        const char* name;
        ErrorCode expected;
        Bytes bytes;
    };
    Bytes notBm = MakeBmp(3, 1, 24, 0, {}, row24);
    notBm[1] = 'X';
    // The lying sizes separate two outcomes. 10000 x 10000 is accepted and then fails for lack of
    // data, while 60000 x 60000 is refused as too large. In TooLargeToAllocate the count is 2 to
    // the power 40, which a 32-bit product would turn into 0.
    const Case cases[] = {
        {"TopDown", kErrCannotLoadPicture, MakeBmp(3, -1, 24, 0, {}, row24)},
        {"ZeroHeight", kErrCannotLoadPicture, MakeBmp(3, 0, 24, 0, {}, row24)},
        {"ZeroWidth", kErrCannotLoadPicture, MakeBmp(0, 1, 24, 0, {}, row24)},
        {"NegativeWidth", kErrCannotLoadPicture, MakeBmp(-3, 1, 24, 0, {}, row24)},
        {"SixteenBits", kErrCannotLoadPicture, MakeBmp(3, 1, 16, 0, {}, row24)},
        {"ThirtyTwoBits", kErrCannotLoadPicture, MakeBmp(3, 1, 32, 0, {}, row24)},
        {"Rle4", kErrCannotLoadPicture, MakeBmp(3, 1, 4, 2, BmpPalette({0}), row24)},
        {"ShortPixelData", kErrCannotLoadPicture, MakeBmp(3, 2, 24, 0, {}, row24)},
        {"LargeLyingSize", kErrCannotLoadPicture, MakeBmp(10000, 10000, 24, 0, {}, row24)},
        {"HugeLyingSize", kErrOutOfMemory, MakeBmp(60000, 60000, 24, 0, {}, row24)},
        {"TooLargeToAllocate", kErrOutOfMemory, MakeBmp(1 << 20, 1 << 20, 8, 1, BmpPalette({0}), {0, 1})},
        {"CutHeader", kErrCannotLoadPicture, Bytes{'B', 'M', 1, 2, 3}},
    };
    for (const Case& c : cases) EXPECT_EQ(LoadBytes(c.bytes).err, c.expected) << c.name;
    EXPECT_EQ(LoadBytes(notBm).err, kErrCannotLoadPicture);
}

// ------------------------------------------------------- PNG and JPEG

std::string Fixture(const char* name) { return std::string(KAL_SOURCE_DIR) + "/tests/imaging/fixtures/" + name; }

TEST(PngJpeg, DamagedFilesEndWith1044) {
    const Bytes png = test::ReadFileBytes(Fixture("png-rgb.png"));
    const Bytes jpeg = test::ReadFileBytes(Fixture("jpeg-color.jpg"));
    // The code below cuts and indexes both files at fixed places. Without these minimum sizes,
    // png.size() - 20 could wrap round and the iterators could pass the end.
    ASSERT_GT(png.size(), 100u);
    ASSERT_GT(jpeg.size(), 400u);
    Bytes badCrc = png;
    // The IHDR contents take bytes 16 to 28 and the stored CRC bytes 29 to 32, so this flips a
    // byte of the CRC itself.
    badCrc[30] ^= 0xFF;  // inside IHDR: its CRC no longer matches
    Bytes badData = png;
    // The IHDR chunk ends at byte 32, so the header stays whole. The last 20 bytes, which include
    // the 12-byte end chunk, stay as well, so the damage lies between them.
    for (size_t i = 45; i < png.size() - 20; ++i) badData[i] ^= 0x5A;
    Bytes jpegGarbage(jpeg.begin(), jpeg.begin() + 20);
    jpegGarbage.insert(jpegGarbage.end(), 200, 0x42);
    // Eleven bytes still include the tag at byte 6 by which a JPEG is recognised, but no picture
    // data.
    Bytes jpegHeaderOnly(jpeg.begin(), jpeg.begin() + 11);
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"PngTruncatedHeader", Bytes(png.begin(), png.begin() + 20)},
        {"PngTruncatedData", Bytes(png.begin(), png.begin() + png.size() / 2)},
        {"PngBadCrc", badCrc},
        {"PngCorruptData", badData},
        {"JpegGarbageAfterSoi", jpegGarbage},
        {"JpegHeaderOnly", jpegHeaderOnly},
    };
    for (const Case& c : cases) EXPECT_EQ(LoadBytes(c.bytes).err, kErrCannotLoadPicture) << c.name;
}

// Unlike a cut PNG, a JPEG that ends early counts as loaded. Three quarters of the file are kept
// and only the first four rows are compared, well before the place where data runs out.
TEST(PngJpeg, TruncatedJpegKeepsTheDecodedPart) {
    const Bytes jpeg = test::ReadFileBytes(Fixture("jpeg-color.jpg"));
    Loaded full = LoadBytes(jpeg);
    Loaded cut = LoadBytes(Bytes(jpeg.begin(), jpeg.begin() + jpeg.size() * 3 / 4));
    ASSERT_EQ(full.err, kOk);
    ASSERT_EQ(cut.err, kOk);
    // The loop uses one index for both pictures, which is right only if their rows are equally
    // long.
    ASSERT_EQ(cut.width, full.width);
    // The first rows are all there.
    for (int i = 0; i < full.width * 4; ++i) ASSERT_EQ(cut.pixels[i], full.pixels[i]) << i;
}

TEST(PngJpeg, PaletteTransparencyGivesAlpha) {
    Loaded with = LoadBytes(test::ReadFileBytes(Fixture("png-palette-trns.png")), true);
    ASSERT_EQ(with.err, kOk);
    ASSERT_FALSE(with.alpha.empty());
    EXPECT_EQ(with.alpha[0], 0);
    // Without wantAlpha the channel is dropped but the words keep the alpha byte.
    Loaded without = LoadBytes(test::ReadFileBytes(Fixture("png-palette-trns.png")), false);
    ASSERT_EQ(without.err, kOk);
    EXPECT_TRUE(without.alpha.empty());
    // wantAlpha decides only whether the separate channel is handed over; the pixel words are the
    // same either way.
    EXPECT_EQ(without.pixels, with.pixels);
    // Counts words whose top byte is 255. At least one is needed to show that the byte carries
    // real alpha and is not simply left at 0.
    int opaque = 0;
    for (uint32_t p : without.pixels) opaque += (p >> 24) == 255;
    EXPECT_GT(opaque, 0);
}

// ---------------------------------------------------------- LoadPicture

TEST(LoadPicture, TypesAndRequestErrors) {
    test::TempDir dir;
    const std::string missing = dir.File("missing.png");
    LoadPictureRequest req;
    req.fileName = missing.c_str();
    EXPECT_EQ(LoadPicture(&req), kErrCannotReadFile);
    // The failed load records the file name in the global error state, so that the error can name
    // the file.
    EXPECT_STREQ(Errors.argText, missing.c_str());
    EXPECT_EQ(DetectPictureType(missing.c_str()), kPicTypeNone);

    // Both types are recognised but not decoded, so detection succeeds and loading still fails.
    // Character 6 of the name is the first letter of the extension, which picks the expected type.
    for (const char* f : {"other.gif", "other.tif"}) {
        const std::string p = Fixture(f);
        EXPECT_EQ(DetectPictureType(p.c_str()), f[6] == 'g' ? kPicTypeGif : kPicTypeTiff);
        req.fileName = p.c_str();
        EXPECT_EQ(LoadPicture(&req), kErrCannotLoadPicture) << f;
    }
    // A JPEG whose first segment is neither JFIF nor Exif is not recognised.
    Bytes jpeg = test::ReadFileBytes(Fixture("jpeg-color.jpg"));
    // Byte 6 is where the JFIF or Exif tag begins, after the four marker bytes and the two-byte
    // segment length.
    jpeg[6] = 'X';
    EXPECT_EQ(LoadBytes(jpeg).err, kErrCannotLoadPicture);
    // Short files compare against zeros.
    EXPECT_EQ(LoadBytes({'B', 'M'}).err, kErrCannotLoadPicture);
    EXPECT_EQ(LoadBytes({}).err, kErrCannotLoadPicture);

    const std::string rgb = Fixture("png-rgb.png");
    req.fileName = rgb.c_str();
    // Asking for alpha from a picture that has none is an error, not a load without alpha, and no
    // pixels are handed out.
    req.wantAlpha = true;
    EXPECT_EQ(LoadPicture(&req), kErrNoAlphaChannel);
    EXPECT_EQ(req.pixels.get(), nullptr);
}

// Only the opening bytes decide. An IFF file needs ILBM at byte 8 as well as FORM at the start,
// PNG is accepted on its first four bytes, and the two TIFF forms differ in the byte order of the
// 42. A GIF must say 87a or a later known version, so 88a is rejected.
TEST(LoadPicture, DetectionTable) {
    struct Case {
        const char* name;
        Bytes head;
        int32_t type;
    };
    const Case cases[] = {
        {"Ilbm", {'F', 'O', 'R', 'M', 0, 0, 0, 0, 'I', 'L', 'B', 'M'}, kPicTypeIlbm},
        {"OtherForm", {'F', 'O', 'R', 'M', 0, 0, 0, 0, '8', 'S', 'V', 'X'}, kPicTypeNone},
        {"Exif", {0xFF, 0xD8, 0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f'}, kPicTypeJpeg},
        {"Png", {0x89, 'P', 'N', 'G'}, kPicTypePng},
        {"Bmp", {'B', 'M'}, kPicTypeBmp},
        {"TiffMotorola", {'M', 'M', 0, 42}, kPicTypeTiff},
        {"TiffIntel", {'I', 'I', 42, 0}, kPicTypeTiff},
        {"Gif87", {'G', 'I', 'F', '8', '7', 'a'}, kPicTypeGif},
        {"Gif88", {'G', 'I', 'F', '8', '8', 'a'}, kPicTypeNone},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        const std::string p = dir.Write(c.name, c.head);
        EXPECT_EQ(DetectPictureType(p.c_str()), c.type) << c.name;
    }
}

TEST(LoadPicture, LinkedFileInsideAnotherFile) {
    // A picture stored at an offset inside a larger file, read through a chunk name.
    const Bytes png = test::ReadFileBytes(Fixture("png-alpha.png"));
    // 333 bytes of filler come before the picture and 50 after it, so the loader must both start
    // at the right offset and keep to the given length.
    Bytes container(333, 0x77);
    container.insert(container.end(), png.begin(), png.end());
    container.insert(container.end(), 50, 0x66);
    test::TempDir dir;
    const std::string path = dir.Write("applet.bin", container);
    // The name carries the offset 333, the length in bytes, an extension pattern and, after the @,
    // the file that holds the picture.
    const std::string chunk = ":::chunk333:" + std::to_string(png.size()) + "*.png@" + path;
    EXPECT_EQ(DetectPictureType(chunk.c_str()), kPicTypePng);
    LoadPictureRequest req;
    req.fileName = chunk.c_str();
    req.wantAlpha = true;
    ASSERT_EQ(LoadPicture(&req), kOk);
    // The same bytes loaded as a file of their own give the reference, so the test needs no pixel
    // values of its own.
    Loaded direct = LoadBytes(png, true);
    EXPECT_EQ(std::vector<uint32_t>(req.pixels.get(), req.pixels.get() + req.width * req.height), direct.pixels);
}

}  // namespace
}  // namespace kal
