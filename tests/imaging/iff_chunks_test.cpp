// Finding chunk tags by a sliding window, and ByteRun1 rows.
#include "imaging/iff_chunks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture_helpers.h"
#include "support/temp_dir.h"

namespace kal {
namespace {

using Bytes = std::vector<uint8_t>;

// A file of the given bytes, opened for reading; closed with the fixture.
class IffFile : public ::testing::Test {
protected:
    // The path and the directory are members, so both last as long as the open handle.
    void Open(const Bytes& bytes) {
        path_ = dir_.Write("f.iff", bytes);
        file_ = FileOpen(path_.c_str(), kFileRead);
        ASSERT_NE(file_, nullptr);
    }
    // Closes a file left open when a test stops early. The loops below set file_ to null after
    // closing it, which keeps this from closing the same handle twice.
    void TearDown() override {
        if (file_) FileClose(file_);
    }
    test::TempDir dir_;
    std::string path_;
    FileHandle* file_ = nullptr;
};

Bytes Text(const char* s) {
    Bytes b;
    test::PutText(b, s);
    return b;
}

using FindIffChunkTest = IffFile;

// The first pass stops at BODY and the second goes on behind it. If the first pass begins at the
// end of the file, the second starts at offset 12, just behind the ILBM tag. From 21 the search
// therefore runs to BODY and on to the end, and never sees CAMG at 12.
TEST_F(FindIffChunkTest, SlidingWindowAndTwoPasses) {
    // "FORM" size "ILBM", then tags at odd offsets; chunk sizes are not followed.
    //               0   4       8   12    17      25  29      37
    const Bytes file = Text("FORMxxxxILBMCAMGxBMHDxxxxBODYyyyyANNOzzzz");
    struct Case {
        const char* name;
        int64_t start;
        const char* tag;
        bool found;
        int64_t after;  // position after a found tag
    };
    const Case cases[] = {
        {"FirstPassFindsOddOffset", 0, "BMHD", true, 21},
        {"BodyItselfIsFound", 0, "BODY", true, 29},
        {"SecondPassGoesOnAfterBody", 0, "ANNO", true, 37},
        {"PassFromTheEndRestartsAt12", 41, "CAMG", true, 16},
        {"HeaderBytesAreNotSearchedFromTheEnd", 41, "ILBM", false, 0},
        {"BeforeTheStartIsMissedUnlessAPassStartsAtTheEnd", 21, "CAMG", false, 0},
        {"CaseSensitive", 0, "bmhd", false, 0},
        {"Missing", 0, "CMAP", false, 0},
    };
    for (const Case& c : cases) {
        Open(file);
        FileSeek(file_, c.start, kSeekStart);
        EXPECT_EQ(FindIffChunk(file_, c.tag), c.found) << c.name;
        if (c.found) {
            // A found tag leaves the position just behind its four letters: BMHD lies at 17 to 20,
            // so the position is 21.
            EXPECT_EQ(static_cast<int64_t>(file_->position), c.after) << c.name;
        }
        FileClose(file_);
        file_ = nullptr;
    }
}

using ByteRun1Test = IffFile;

// A control byte n from 0 to 127 copies n + 1 bytes, and a negative n repeats the next byte 1 - n
// times: 0xFE is -2 and gives three. A literal that overruns the row is still read whole, so
// control 4 stores three bytes here but consumes six, its own included.
TEST_F(ByteRun1Test, ControlBytes) {
    struct Case {
        const char* name;
        Bytes data;
        int32_t length;
        bool ok;
        Bytes row;
        int64_t consumed;
    };
    const Case cases[] = {
        {"LiteralAndRepeat", {2, 'a', 'b', 'c', 0xFE, 'z'}, 6, true, Text("abczzz"), 6},
        {"MinusOneRepeatsTwice", {0xFF, 'q', 0, 'r'}, 3, true, Text("qqr"), 4},
        {"Minus128DoesNothing", {0x80, 0x80, 1, 'x', 'y'}, 2, true, Text("xy"), 5},
        {"RepeatCutAtRowEnd", {0x81, 'm'}, 4, true, Text("mmmm"), 2},
        {"LiteralCutAtRowEndIsConsumed", {4, '1', '2', '3', '4', '5', 9}, 3, true, Text("123"), 6},
        {"EndOfFileInsideTheRow", {3, 'a', 'b'}, 4, false, {}, 3},
        {"EndOfFileBeforeRepeatByte", {0xFD}, 4, false, {}, 1},
    };
    for (const Case& c : cases) {
        Open(c.data);
        Bytes row(static_cast<size_t>(c.length), 0);
        EXPECT_EQ(UnpackByteRun1(file_, row.data(), c.length), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(row, c.row) << c.name;
        }
        // Checked on failure too: a literal cut off by the end of the file has used up the bytes
        // that were there.
        EXPECT_EQ(static_cast<int64_t>(file_->position), c.consumed) << c.name;
        FileClose(file_);
        file_ = nullptr;
    }
}

}  // namespace
}  // namespace kal
