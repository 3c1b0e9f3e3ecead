// Decoding files made by other tools, compared pixel by pixel with what
// those tools decode from the same files (see fixtures/make-fixtures.sh).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "imaging/picture_file.h"
#include "picture_helpers.h"
#include "runtime/memory.h"

namespace kal {
namespace {

// Ends in a slash because the file names are appended directly.
const std::string kFixtures = std::string(KAL_SOURCE_DIR) + "/tests/imaging/fixtures/";

// One picture to decode. Its reference is found by adding ".ppm" to the file name, and an optional
// alpha reference by adding ".alpha.pgm".
struct FixtureCase {
    const char* file;
    int32_t type;
    int tolerance;  // largest per-channel difference allowed
    int ham = 0;    // 6 or 8: hold-and-modify channel rule, see ChannelMatches
};

// When the reference tool modifies a channel in hold-and-modify it keeps
// the low bits of the channel's previous value (4 bits in HAM6, 2 in HAM8);
// the player sets them to zero (v * 16, v * 4). A channel matches exactly,
// or has the reference's modify bits with cleared low bits.
bool ChannelMatches(int ours, int ref, int ham, int tolerance) {
    // The tolerance applies in every mode; the hold-and-modify rules below are only tried after it
    // fails.
    if (std::abs(ours - ref) <= tolerance) return true;
    // A reference value of 0x5A is matched by 0x50, but not by 0x5B when the tolerance is 0.
    if (ham == 6) return ours == (ref & 0xF0);
    if (ham == 8) return ours == (ref & 0xFC);
    return false;
}

// GoogleTest finds this by argument lookup and uses it to show the file name when a case fails,
// instead of the raw bytes of the struct.
void PrintTo(const FixtureCase& c, std::ostream* os) { *os << c.file; }

class RealFiles : public ::testing::TestWithParam<FixtureCase> {};

// Decodes one fixture and compares size, colours and alpha with the references. The size checks
// are fatal because the pixel loop indexes our buffer by the length of the reference.
TEST_P(RealFiles, MatchReferenceDecode) {
    const FixtureCase& c = GetParam();
    const std::string path = kFixtures + c.file;
    EXPECT_EQ(DetectPictureType(path.c_str()), c.type);
    test::Netpbm ref;
    ASSERT_TRUE(test::ReadNetpbm(path + ".ppm", &ref));
    test::Netpbm refAlpha;
    // The alpha reference decides the mode: if it cannot be read, the picture is loaded without
    // asking for alpha and is expected to return none.
    const bool hasAlpha = test::ReadNetpbm(path + ".alpha.pgm", &refAlpha);

    LoadPictureRequest req;
    req.fileName = path.c_str();
    req.wantAlpha = hasAlpha;
    ASSERT_EQ(LoadPicture(&req), kOk);
    ASSERT_EQ(req.width, ref.width);
    ASSERT_EQ(req.height, ref.height);
    EXPECT_EQ(req.transparentColour, -1);
    // Counts differing channels, not pixels, so one pixel can add up to three. Counting instead of
    // stopping shows in one message how far a decode is off.
    int mismatches = 0, where = -1;
    for (size_t i = 0; i < ref.values.size(); ++i) {
        // Shifts 0, 8 and 16 pick blue, green and red; the top byte is checked separately below.
        for (int shift = 0; shift <= 16; shift += 8) {
            const int ours = int((req.pixels[i] >> shift) & 0xFF), theirs = int((ref.values[i] >> shift) & 0xFF);
            if (!ChannelMatches(ours, theirs, c.ham, c.tolerance)) ++mismatches, where = static_cast<int>(i);
        }
        if (!hasAlpha) {
            // Without alpha the top byte has to be zero, so callers can compare words directly
            // with 0x00RRGGBB values.
            ASSERT_EQ(req.pixels[i] >> 24, 0u) << "pixel " << i;
        }
    }
    EXPECT_EQ(mismatches, 0) << "last at pixel " << where;
    if (hasAlpha) {
        ASSERT_TRUE(req.alpha);
        // Guards the loop below, which indexes the alpha reference by the colour reference's
        // length.
        ASSERT_EQ(refAlpha.values.size(), ref.values.size());
        for (size_t i = 0; i < ref.values.size(); ++i) {
            // Gray is repeated in all three channels of the reference, so its low byte is the
            // alpha value. The loader delivers alpha twice, in the separate channel and in the top
            // byte of each word, and both have to agree with it.
            ASSERT_EQ(req.alpha->data[i], refAlpha.values[i] & 0xFF) << "alpha " << i;
            ASSERT_EQ(req.pixels[i] >> 24, refAlpha.values[i] & 0xFF) << "word alpha " << i;
        }
    } else {
        EXPECT_EQ(req.alpha.get(), nullptr);
    }
}

// The values are file, type, tolerance and then the hold-and-modify mode, which only the two ham
// files set. A new entry needs its ".ppm" reference in the fixtures directory, or the test stops
// at the read.
INSTANTIATE_TEST_SUITE_P(
    Ilbm, RealFiles,
    ::testing::Values(FixtureCase{"ilbm-2col-raw.iff", kPicTypeIlbm, 0}, FixtureCase{"ilbm-2col.iff", kPicTypeIlbm, 0},
                      FixtureCase{"ilbm-5col.iff", kPicTypeIlbm, 0}, FixtureCase{"ilbm-16col-raw.iff", kPicTypeIlbm, 0},
                      FixtureCase{"ilbm-64col.iff", kPicTypeIlbm, 0}, FixtureCase{"ilbm-256col.iff", kPicTypeIlbm, 0},
                      FixtureCase{"ilbm-ham6.iff", kPicTypeIlbm, 0, 6}, FixtureCase{"ilbm-ham8.iff", kPicTypeIlbm, 0, 8},
                      FixtureCase{"ilbm-24bit.iff", kPicTypeIlbm, 0},
                      FixtureCase{"ilbm-24bit-raw.iff", kPicTypeIlbm, 0},
                      FixtureCase{"ilbm-7planes.iff", kPicTypeIlbm, 0}, FixtureCase{"ilbm-mask.iff", kPicTypeIlbm, 0},
                      FixtureCase{"ilbm-1px.iff", kPicTypeIlbm, 0}));
INSTANTIATE_TEST_SUITE_P(
    Bmp, RealFiles,
    ::testing::Values(FixtureCase{"bmp-24bit.bmp", kPicTypeBmp, 0}, FixtureCase{"bmp-8bit.bmp", kPicTypeBmp, 0},
                      FixtureCase{"bmp-8bit-rle.bmp", kPicTypeBmp, 0}, FixtureCase{"bmp-4bit.bmp", kPicTypeBmp, 0},
                      FixtureCase{"bmp-1bit.bmp", kPicTypeBmp, 0}, FixtureCase{"bmp-8bit-v5.bmp", kPicTypeBmp, 0},
                      FixtureCase{"bmp-1bit-v4.bmp", kPicTypeBmp, 0},
                      FixtureCase{"bmp-4bit-netpbm.bmp", kPicTypeBmp, 0},
                      FixtureCase{"bmp-8bit-os2.bmp", kPicTypeBmp, 0},
                      FixtureCase{"bmp-24bit-os2.bmp", kPicTypeBmp, 0}));
INSTANTIATE_TEST_SUITE_P(
    Png, RealFiles,
    ::testing::Values(FixtureCase{"png-rgb.png", kPicTypePng, 0}, FixtureCase{"png-palette.png", kPicTypePng, 0},
                      FixtureCase{"png-gray.png", kPicTypePng, 0}, FixtureCase{"png-gray16.png", kPicTypePng, 0},
                      FixtureCase{"png-gray1.png", kPicTypePng, 0}, FixtureCase{"png-rgb16.png", kPicTypePng, 0},
                      FixtureCase{"png-interlaced.png", kPicTypePng, 0}, FixtureCase{"png-alpha.png", kPicTypePng, 0},
                      FixtureCase{"png-alpha16-interlaced.png", kPicTypePng, 0},
                      FixtureCase{"png-palette-trns.png", kPicTypePng, 0}));
// JPEG is lossy, yet the tolerance is 0, so the decoder has to round exactly as the reference did.
// A change of decoder or of its settings can fail these cases by a single step in one channel.
INSTANTIATE_TEST_SUITE_P(
    Jpeg, RealFiles,
    ::testing::Values(FixtureCase{"jpeg-color.jpg", kPicTypeJpeg, 0}, FixtureCase{"jpeg-420.jpg", kPicTypeJpeg, 0},
                      FixtureCase{"jpeg-gray.jpg", kPicTypeJpeg, 0},
                      FixtureCase{"jpeg-progressive.jpg", kPicTypeJpeg, 0}));

}  // namespace
}  // namespace kal
