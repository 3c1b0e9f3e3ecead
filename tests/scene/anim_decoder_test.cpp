// The IFF ANIM reader: frames of files made chunk by chunk, the delta
// modes, palettes and view modes, and files that lie.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/anim_decoder.h"
#include "scene/anim_files.h"
#include "support/temp_dir.h"

namespace kal::test {
namespace {

using Frames = std::vector<std::vector<uint8_t>>;

const std::vector<uint32_t> kPalette4 = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};

// A 20 x 6 picture of index 1 with a 3 x 2 block of index k + 2 (mod 4) at
// (2k, k mod 4): every frame differs from the one before and the one two back.
Frames MovingBlock(int count, int32_t w = 20, int32_t h = 6) {
    // Pixels are palette indices, one byte each. The block starts at row k mod 4 and is 2 rows
    // high, so h must be at least 5; columns wrap around at w. For k = 3 the block has index (3 +
    // 2) mod 4 = 1, the colour of the ground, so that frame is plain but still differs from its
    // neighbours.
    Frames frames;
    for (int k = 0; k < count; ++k) {
        std::vector<uint8_t> f(static_cast<size_t>(w) * h, 1);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) f[static_cast<size_t>((k % 4) + y) * w + (2 * k + x) % w] = static_cast<uint8_t>((k + 2) % 4);
        frames.push_back(f);
    }
    return frames;
}

// Turns indices into the colours that DecodeAnimFrame delivers. The palette needs an entry for
// each index used, since nothing is checked here.
std::vector<uint32_t> Expected(const std::vector<uint8_t>& frame, const std::vector<uint32_t>& palette) {
    std::vector<uint32_t> out;
    for (uint8_t i : frame) out.push_back(palette[i]);
    return out;
}

// Copies the pixels, so that a result can be compared without holding the decoder's pointer. A
// failed frame becomes an empty vector, which then fails the comparison instead of reading through
// null.
std::vector<uint32_t> Decoded(AnimDecoder* d, int32_t n) {
    const uint32_t* p = DecodeAnimFrame(d, n);
    if (!p) return {};
    return std::vector<uint32_t>(p, p + static_cast<size_t>(d->width) * d->height);
}

// Fixture that writes made-up bytes to disk and opens them with the real decoder. Tests may call
// Open repeatedly; each call replaces the file and the decoder before it.
class AnimDecoderTest : public ::testing::Test {
protected:
    // Opens the bytes as an anim file; the code of the open.
    ErrorCode Open(const Bytes& bytes) {
        // The earlier decoder goes first, because each call overwrites the same test.anim.
        decoder.reset();
        return OpenAnimDecoder(dir.Write("test.anim", bytes).c_str(), &decoder);
    }
    // Declared before the decoder and so destroyed after it: the decoder is closed while its
    // directory still exists.
    TempDir dir;
    AnimDecoderHandle decoder;
};

TEST_F(AnimDecoderTest, EveryFrameInOrderAndBackwards) {
    const Frames frames = MovingBlock(9);
    ASSERT_EQ(Open(MakeAnim(frames, 20, 6, 2, kPalette4)), kOk);
    ASSERT_EQ(decoder->frameCount, 9);
    EXPECT_EQ(decoder->width, 20);
    // Going forward, each frame builds on ones decoded before it, so an error in one delta would
    // also show in later frames.
    for (int k = 0; k < 9; ++k) EXPECT_EQ(Decoded(decoder.get(), k), Expected(frames[k], kPalette4)) << "frame " << k;
    // Frame 3 after frame 7 starts again from frame 0; the same frame twice is the same.
    for (int k : {7, 3, 3, 0, 8, 1, 5})
        EXPECT_EQ(Decoded(decoder.get(), k), Expected(frames[k], kPalette4)) << "frame " << k;
    // Valid numbers are 0 to 8; one past the end and a negative one must give null.
    EXPECT_EQ(DecodeAnimFrame(decoder.get(), 9), nullptr);
    EXPECT_EQ(DecodeAnimFrame(decoder.get(), -1), nullptr);
}

TEST_F(AnimDecoderTest, FramesCountedWithoutDpanAndFoundBehindTheBody) {
    const Frames frames = MovingBlock(4);
    // The false leaves out the DPAN chunk, so the number 4 has to come from counting the frames in
    // the file.
    ASSERT_EQ(Open(MakeAnim(frames, 20, 6, 2, kPalette4, false)), kOk);
    EXPECT_EQ(decoder->frameCount, 4);

    // Frame 0's FORM stores a wrong size: frame 1 is found right behind the BODY.
    const Bytes planes = ToPlanes(frames[0], 20, 6, 2), next = ToPlanes(frames[1], 20, 6, 2);
    // The 4 behind the chunk list is stored in place of the real size. It covers just the type
    // ILBM, so a reader that skips by it lands on the BMHD and misses frame 1.
    const Bytes file = Form("ANIM", {Form("ILBM",
                                          {Chunk("BMHD", Bmhd({20, 6, 2, 0, 0})), Chunk("CMAP", Cmap(kPalette4)),
                                           Chunk("BODY", RawBody(planes, 20, 6, 2))},
                                          4),
                                     Form("ILBM", {Chunk("ANHD", Anhd(5, 0)),
                                                   Chunk("DLTA", Dlta({PlaneDelta(planes, next, 20, 6, 0),
                                                                       PlaneDelta(planes, next, 20, 6, 1)}))})});
    ASSERT_EQ(Open(file), kOk);
    EXPECT_EQ(decoder->frameCount, 2);
    EXPECT_EQ(Decoded(decoder.get(), 1), Expected(frames[1], kPalette4));
}

TEST_F(AnimDecoderTest, ExclusiveOrDeltasWithInterleaveOne) {
    // Frame 1 = frame 0 with the first byte of plane 0 flipped in rows 0 and 2.
    const std::vector<uint8_t> zero(16 * 3, 0);
    // A row of 16 pixels is 2 bytes in the plane, so the delta below describes two byte columns.
    const Bytes planes = ToPlanes(zero, 16, 3, 1);
    // Column 0: uniq run of 3 rows: 0xF0, 0x00, 0xF0; column 1: no ops.
    const Bytes delta = {1, 0x83, 0xF0, 0x00, 0xF0, 0};
    // With interleave one a delta applies to the frame directly before it, and exclusive-or flips
    // bits instead of storing bytes. That is why the same chunk can serve for two frames with
    // opposite effect.
    const Bytes xorFrame = Form("ILBM", {Chunk("ANHD", Anhd(5, 1)), Chunk("DLTA", Dlta({delta}))});
    const Bytes file = Form("ANIM", {Form("ILBM", {Chunk("BMHD", Bmhd({16, 3, 1, 0, 0})),
                                                   Chunk("CMAP", Cmap({0x000000, 0xFFFFFF})),
                                                   Chunk("BODY", RawBody(planes, 16, 3, 1))}),
                                     xorFrame, xorFrame});
    ASSERT_EQ(Open(file), kOk);
    ASSERT_EQ(decoder->frameCount, 3);
    std::vector<uint32_t> f1 = Decoded(decoder.get(), 1);
    ASSERT_EQ(f1.size(), 48u);
    for (int x = 0; x < 16; ++x) {
        // 0xF0 has its upper four bits set, which are the leftmost four pixels. The 0x00 for row 1
        // flips nothing, so that row stays black.
        const uint32_t lit = x < 4 ? 0xFFFFFF : 0;
        EXPECT_EQ(f1[x], lit);
        EXPECT_EQ(f1[16 + x], 0u);
        EXPECT_EQ(f1[32 + x], lit);
    }
    // The same delta once more flips the bits back: frame 2 is frame 0.
    EXPECT_EQ(Decoded(decoder.get(), 2), std::vector<uint32_t>(48, 0));
}

TEST_F(AnimDecoderTest, PaletteOfALaterFrameAndBackAtTheStart) {
    const Frames frames = MovingBlock(3);
    const Bytes p0 = ToPlanes(frames[0], 20, 6, 2), p1 = ToPlanes(frames[1], 20, 6, 2);
    const std::vector<uint32_t> changed = {0x101010, 0x202020};
    const Bytes file = Form(
        "ANIM", {Form("ILBM", {Chunk("BMHD", Bmhd({20, 6, 2, 0, 0})), Chunk("CMAP", Cmap(kPalette4)),
                               Chunk("BODY", RawBody(p0, 20, 6, 2))}),
                 Form("ILBM", {Chunk("ANHD", Anhd(5, 0)), Chunk("CMAP", Cmap(changed)),
                               Chunk("DLTA", Dlta({PlaneDelta(p0, p1, 20, 6, 0), PlaneDelta(p0, p1, 20, 6, 1)}))})});
    ASSERT_EQ(Open(file), kOk);
    // The later CMAP has two colours, so it replaces entries 0 and 1 while 2 and 3 stay as frame 0
    // set them.
    std::vector<uint32_t> palette = kPalette4;
    palette[0] = 0x101010;
    palette[1] = 0x202020;
    EXPECT_EQ(Decoded(decoder.get(), 1), Expected(frames[1], palette));
    // Going back must bring back the first palette too, not only the planes; the second visit to
    // frame 1 then has to apply the change again.
    EXPECT_EQ(Decoded(decoder.get(), 0), Expected(frames[0], kPalette4));
    EXPECT_EQ(Decoded(decoder.get(), 1), Expected(frames[1], palette));
}

TEST_F(AnimDecoderTest, ExtraHalfBriteAndHoldAndModify) {
    // Six planes, CAMG extra half-brite: index 32 + i is colour i halved.
    std::vector<uint8_t> indices(16, 0);
    indices[0] = 1;
    indices[1] = 33;
    // CAMG 0x80 is the Amiga view mode bit for extra half-brite. The CMAP holds two colours, yet
    // index 33 is valid, as it is derived from colour 1.
    const Bytes ehb = Form("ANIM", {Form("ILBM", {Chunk("BMHD", Bmhd({16, 1, 6, 0, 0})),
                                                  Chunk("CMAP", Cmap({0x000000, 0xFF8040})),
                                                  Chunk("CAMG", Camg(0x80)),
                                                  Chunk("BODY", RawBody(ToPlanes(indices, 16, 1, 6), 16, 1, 6))})});
    ASSERT_EQ(Open(ehb), kOk);
    std::vector<uint32_t> f = Decoded(decoder.get(), 0);
    ASSERT_EQ(f.size(), 16u);
    EXPECT_EQ(f[0], 0xFF8040u);
    // Each channel is halved on its own and rounded down: 0xFF to 0x7F, 0x80 to 0x40, 0x40 to
    // 0x20.
    EXPECT_EQ(f[1], 0x7F4020u);

    // HAM6: 0x15 modifies blue with 5, then 0x2A red with 10.
    indices.assign(16, 0);
    // The upper two of the six bits choose the action and the lower four carry the value: 0x15 is
    // 01 0101, blue with 5, and 0x2A is 10 1010, red with 10.
    indices[0] = 0x15;
    indices[1] = 0x2A;
    const Bytes ham = Form("ANIM", {Form("ILBM", {Chunk("BMHD", Bmhd({16, 1, 6, 0, 0})), Chunk("CMAP", Cmap({0})),
                                                  Chunk("CAMG", Camg(0x800)),
                                                  Chunk("BODY", RawBody(ToPlanes(indices, 16, 1, 6), 16, 1, 6))})});
    ASSERT_EQ(Open(ham), kOk);
    f = Decoded(decoder.get(), 0);
    // The row starts from black, and the four bits become the upper half of the channel: 5 gives
    // 0x50. The next pixel keeps that blue and sets red to 0xA0.
    EXPECT_EQ(f[0], 0x000050u);
    EXPECT_EQ(f[1], 0xA00050u);
}

TEST_F(AnimDecoderTest, MaskPlaneAndByteRun1OfTheFirstFrame) {
    const Frames frames = MovingBlock(1);
    const Bytes planes = ToPlanes(frames[0], 20, 6, 2);
    // The 1 in the header announces a mask plane, and the true adds its rows to the body. The
    // decoder must step over them; otherwise the mask bits would be taken for picture planes from
    // the first row on.
    const Bytes masked = Form("ANIM", {Form("ILBM", {Chunk("BMHD", Bmhd({20, 6, 2, 1, 0})), Chunk("CMAP", Cmap(kPalette4)),
                                                     Chunk("BODY", RawBody(planes, 20, 6, 2, true))})});
    ASSERT_EQ(Open(masked), kOk);
    EXPECT_EQ(Decoded(decoder.get(), 0), Expected(frames[0], kPalette4));

    // ByteRun1: every 4-byte plane row as one run of 4 zero bytes (index 0 everywhere).
    Bytes body;
    // A row of 20 pixels is padded to 32 bits, hence 4 bytes. 0xFD is -3 as a signed byte, and
    // ByteRun1 repeats the next byte 1 - (-3) = 4 times. Six rows of two planes make 12 runs.
    for (int i = 0; i < 6 * 2; ++i) body.insert(body.end(), {0xFD, 0x00});
    const Bytes packed = Form("ANIM", {Form("ILBM", {Chunk("BMHD", Bmhd({20, 6, 2, 0, 1})), Chunk("CMAP", Cmap(kPalette4)),
                                                     Chunk("BODY", body)})});
    ASSERT_EQ(Open(packed), kOk);
    EXPECT_EQ(Decoded(decoder.get(), 0), std::vector<uint32_t>(120, 0));
}

TEST_F(AnimDecoderTest, FilesThatAreNoAnimOrWhoseFirstFrameLies) {
    const Bytes planes = ToPlanes(std::vector<uint8_t>(16, 0), 16, 1, 1);
    // Builds a one-frame file from a header and a body that need not agree, so that a row can lie
    // in either.
    auto file = [&](BmhdFields f, const Bytes& body) {
        return Form("ANIM", {Form("ILBM", {Chunk("BMHD", Bmhd(f)), Chunk("CMAP", Cmap({0, 0xFFFFFF})), Chunk("BODY", body)})});
    };
    const Bytes good = file({16, 1, 1, 0, 0}, RawBody(planes, 16, 1, 1));
    Bytes ilbm = good;
    // Bytes 8 to 11 hold the form type, behind the FORM mark and its size; the rest stays valid.
    std::copy_n("ILBM", 4, ilbm.begin() + 8);
    // The outer header takes 12 bytes and the inner one 12 more, so byte 30 falls inside the size
    // field of the BMHD chunk.
    Bytes truncatedHeader(good.begin(), good.begin() + 30);
    // The good row shows that the others fail for their own defect. The short body has 6 bytes
    // where 16 x 4 pixels in one plane need 8. In the packed one, 0x01 announces two literal bytes
    // but one follows. 32767 x 32767 is an acceptable size whose buffers are too large, so it
    // reports memory, while 65535 x 65535 is refused as no anim.
    struct Case {
        const char* what;
        Bytes bytes;
        ErrorCode code;
    } cases[] = {
        {"a good one", good, kOk},
        {"an ILBM picture", ilbm, kErrCannotLoadAnim},
        {"nine planes", file({16, 1, 9, 0, 0}, Bytes(2 * 9, 0)), kErrCannotLoadAnim},
        {"0 x 0", file({0, 0, 1, 0, 0}, {}), kErrCannotLoadAnim},
        {"65535 x 65535", file({65535, 65535, 1, 0, 0}, {}), kErrCannotLoadAnim},
        {"32767 x 32767", file({32767, 32767, 8, 0, 0}, {}), kErrOutOfMemory},
        {"a body too short", file({16, 4, 1, 0, 0}, Bytes(6, 0)), kErrCannotLoadAnim},
        {"a packed body too short", file({16, 4, 1, 0, 1}, Bytes{0x01, 0xAA}), kErrCannotLoadAnim},
        {"no BMHD", Form("ANIM", {Form("ILBM", {Chunk("BODY", Bytes(2, 0))})}), kErrCannotLoadAnim},
        {"no BODY", Form("ANIM", {Form("ILBM", {Chunk("BMHD", Bmhd({16, 1, 1, 0, 0}))})}), kErrCannotLoadAnim},
        {"a header cut short", truncatedHeader, kErrCannotLoadAnim},
        {"a CMAP larger than the file",
         Form("ANIM", {Form("ILBM", {Chunk("BMHD", Bmhd({16, 1, 1, 0, 0})), Chunk("CMAP", Cmap({0}), 600)})}),
         kErrCannotLoadAnim},
    };
    for (const Case& c : cases) EXPECT_EQ(Open(c.bytes), c.code) << c.what;
    decoder.reset();
    EXPECT_EQ(OpenAnimDecoder(dir.File("missing.anim").c_str(), &decoder), kErrCannotReadFile);
    EXPECT_TRUE(IsAnimFile(dir.Write("a.anim", good).c_str()));
    EXPECT_FALSE(IsAnimFile(dir.Write("b.iff", ilbm).c_str()));
    EXPECT_FALSE(IsAnimFile(dir.File("missing.anim").c_str()));
}

TEST_F(AnimDecoderTest, LaterFramesThatLieFailAndTheFirstStillDecodes) {
    const Frames frames = MovingBlock(2);
    const Bytes p0 = ToPlanes(frames[0], 20, 6, 2), p1 = ToPlanes(frames[1], 20, 6, 2);
    const Bytes good0 = PlaneDelta(p0, p1, 20, 6, 0), good1 = PlaneDelta(p0, p1, 20, 6, 1);
    // The count goes into DPAN independently of how many later frames are passed, so the header
    // can promise more frames than follow.
    auto anim = [&](const std::vector<Bytes>& later, uint32_t count) {
        std::vector<Bytes> forms{Form("ILBM", {Chunk("BMHD", Bmhd({20, 6, 2, 0, 0})), Chunk("CMAP", Cmap(kPalette4)),
                                               Chunk("DPAN", Dpan(count)), Chunk("BODY", RawBody(p0, 20, 6, 2))})};
        forms.insert(forms.end(), later.begin(), later.end());
        return Form("ANIM", forms);
    };
    auto frame = [](const Bytes& anhd, const Bytes& dlta) {
        return Form("ILBM", {Chunk("ANHD", anhd), Chunk("DLTA", dlta)});
    };
    Bytes offsetPast = Dlta({good0, good1});
    // This is the low byte of the first big-endian offset in the chunk, which makes the offset at
    // least 240.
    offsetPast[3] = 0xF0;  // plane 0's delta "starts" past the chunk
    // Column 0 of plane 0 copies 7 rows into a 6-row frame.
    const Bytes runPast = {1, 0x87, 1, 2, 3, 4, 5, 6, 7, 0, 0, 0};
    // An operation byte of 0 repeats a value: 9 times 0xFF down a column that has 6 rows. The
    // three zeros behind it are the other byte columns, without operations.
    const Bytes sameRunPast = {1, 0, 9, 0xFF, 0, 0, 0};
    // Eight bytes of data for a chunk whose header claims 150.
    Bytes cut = Concat({BE32(0), BE32(0)});
    // In each row the first frame is sound and the second cannot be decoded. The delta cut short
    // promises three operations and ends inside the first, whose copied byte is absent.
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"operation 7", anim({frame(Anhd(7, 0), Dlta({good0, good1}))}, 2)},
        {"a delta offset past the chunk", anim({frame(Anhd(5, 0), offsetPast)}, 2)},
        {"a copy run past the frame", anim({frame(Anhd(5, 0), Dlta({runPast}))}, 2)},
        {"a repeat run past the frame", anim({frame(Anhd(5, 0), Dlta({sameRunPast}))}, 2)},
        {"a delta cut short", anim({frame(Anhd(5, 0), Dlta({Bytes{3, 0x81}}))}, 2)},
        {"a DLTA chunk larger than the file",
         anim({Concat({Bytes{'F', 'O', 'R', 'M'}, BE32(200), Bytes{'I', 'L', 'B', 'M'}, Chunk("ANHD", Anhd(5, 0)),
                       Bytes{'D', 'L', 'T', 'A'}, BE32(150), cut})},
              2)},
        {"no ANHD before the DLTA", anim({Form("ILBM", {Chunk("DLTA", Dlta({good0, good1}))})}, 2)},
        {"no DLTA", anim({Form("ILBM", {Chunk("ANHD", Anhd(5, 0))})}, 2)},
        {"more frames counted than the file holds", anim({}, 40000)},
    };
    for (const Case& c : cases) {
        // Opening succeeds for each row, because the defect lies in a later frame and must surface
        // only when that frame is asked for.
        ASSERT_EQ(Open(c.bytes), kOk) << c.what;
        EXPECT_EQ(DecodeAnimFrame(decoder.get(), 1), nullptr) << c.what;
        // A delta may fail halfway through its planes, so frame 0 has to come out whole
        // afterwards, without remains of the failed attempt.
        EXPECT_EQ(Decoded(decoder.get(), 0), Expected(frames[0], kPalette4)) << c.what;
        // Asked again, the frame must fail again; a decoder that had noted it as done would hand
        // out a wrong picture here.
        EXPECT_EQ(DecodeAnimFrame(decoder.get(), 1), nullptr) << c.what;
    }
    // The counted frames past the file fail one by one, quickly.
    ASSERT_EQ(Open(anim({frame(Anhd(5, 0), Dlta({good0, good1}))}, 40000)), kOk);
    // The number from DPAN is kept although the file holds two frames, so callers must expect null
    // even for a number below frameCount.
    EXPECT_EQ(decoder->frameCount, 40000);
    EXPECT_EQ(Decoded(decoder.get(), 1), Expected(frames[1], kPalette4));
    EXPECT_EQ(DecodeAnimFrame(decoder.get(), 2), nullptr);
    // The last counted frame, far behind the end of the file; 2 above is the first one that does
    // not exist.
    EXPECT_EQ(DecodeAnimFrame(decoder.get(), 39999), nullptr);
}

}  // namespace
}  // namespace kal::test
