/*
 * Exercises opening, reading, seeking and writing through file handles, and the name rules that
 * decide which file a name reaches. Names may be plain paths, PROGDIR: or T: names, or chunk names
 * that expose a byte range of a larger file as a file of its own. Each test builds its files in a
 * temporary directory. Those that change the program path or the working directory put it back at
 * the end, since the whole process shares both.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "runtime/error_state.h"
#include "runtime/file_layer.h"
#include "support/temp_dir.h"

namespace kal {
namespace {

using test::TempDir;

// The byte at offset i is the last decimal digit of i, so a byte that was read shows where it came
// from.
std::string Digits(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += char('0' + i % 10);
    return s;
}

// Offset 1000 and size 10 give ":::chunk1000:10*.png@" followed by the path. The extension
// argument carries its own leading '*'.
std::string ChunkName(uint32_t offset, uint32_t size, const std::string& path, const std::string& ext = "*.png") {
    return ":::chunk" + std::to_string(offset) + ":" + std::to_string(size) + ext + "@" + path;
}

TEST(FileLayer, ChunkReadsStopAtTheRangeEnd) {
    TempDir dir;
    std::string path = dir.Write("big.bin", Digits(2000));
    FileHandle* h = FileOpen(ChunkName(1000, 10, path).c_str(), kFileRead);
    ASSERT_NE(h, nullptr);
    char buf[20];
    // The buffer asks for 20 bytes, but the chunk covers file bytes 1000 to 1009, so 10 arrive
    // although the file goes on.
    EXPECT_EQ(FileRead(h, buf, sizeof buf), 10u);
    EXPECT_EQ(std::string(buf, 10), "0123456789");
    EXPECT_EQ(FileReadByte(h), -1);
    EXPECT_TRUE(FileAtEnd(h));
    // Positions count from the start of the chunk, and a target of 50 stops at its end, 10.
    EXPECT_EQ(FileSeek(h, 50, kSeekStart), 10);
    EXPECT_EQ(h->position, 10u);
    FileSeek(h, 3, kSeekStart);
    EXPECT_EQ(FileReadByte(h), '3');
    // Two back from the end at 10 is position 8, which holds '8'.
    FileSeek(h, -2, kSeekEnd);
    EXPECT_EQ(FileReadByte(h), '8');
    EXPECT_EQ(FileClose(h), 1);
}

TEST(FileLayer, ChunkRangesEndWithTheFileThatHoldsThem) {
    TempDir dir;
    std::string path = dir.Write("short.bin", Digits(100));
    struct Case {
        uint32_t offset, size;
        int32_t expectedSize;
    } cases[] = {{90, 50, 10}, {100, 5, 0}, {5000, 5, 0}, {10, 20, 20}};
    for (const Case& c : cases) {
        FileHandle* h = FileOpen(ChunkName(c.offset, c.size, path).c_str(), kFileRead);
        ASSERT_NE(h, nullptr) << c.offset;
        EXPECT_EQ(h->size, c.expectedSize) << c.offset;
        char buf[64];
        EXPECT_EQ(FileRead(h, buf, sizeof buf), size_t(c.expectedSize)) << c.offset;
        EXPECT_TRUE(FileAtEnd(h)) << c.offset;
        FileClose(h);
    }
}

TEST(FileLayer, ChunkNamesOpenOnlyForReading) {
    TempDir dir;
    std::string path = dir.Write("a.bin", Digits(100));
    EXPECT_EQ(FileOpen(ChunkName(0, 10, path).c_str(), kFileWrite), nullptr);
    // Update mode creates a missing plain file, yet it is refused for a chunk just as write mode
    // is.
    EXPECT_EQ(FileOpen(ChunkName(0, 10, path).c_str(), kFileUpdate), nullptr);
    EXPECT_EQ(FileOpen(ChunkName(0, 10, dir.File("missing")).c_str(), kFileRead), nullptr);
    EXPECT_EQ(FileOpen(":::chunk12", kFileRead), nullptr);
    // A linked file without an extension: nothing between '*' and '@'.
    FileHandle* h = FileOpen(ChunkName(5, 3, path, "*").c_str(), kFileRead);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(FileReadByte(h), '5');
    FileClose(h);
}

TEST(FileLayer, ProgdirResolvesAgainstTheProgramDirectory) {
    TempDir dir;
    dir.Write("data/x.png", std::string("png!"));
    std::string saved = ProgramPath();
    // Only the directory part of this path matters here; no file named player is created.
    SetProgramPathForTesting(dir.File("player"));
    FileHandle* h = FileOpen("PROGDIR:data/x.png", kFileRead);
    ASSERT_NE(h, nullptr);
    // Opening leaves the resolved name in the error argument, where a message with a text
    // placeholder would pick it up.
    EXPECT_EQ(std::string(Errors.argText), dir.File("data/x.png"));
    EXPECT_EQ(FileReadByte(h), 'p');
    FileClose(h);
    // Applet names may use backslashes and loose case.
    h = FileOpen("PROGDIR:DATA\\X.PNG", kFileRead);
    EXPECT_NE(h, nullptr);
    FileClose(h);
    SetProgramPathForTesting(saved);
}

TEST(FileLayer, RelativeNamesMatchCaseInsensitively) {
    TempDir dir;
    dir.Write("Pics/Title.PNG", std::string("t"));
    char cwd[4096];
    // The working directory is noted before the change so that it can be restored below.
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    for (const char* name : {"Pics/Title.PNG", "pics/title.png", "PICS\\TITLE.png"}) {
        FileHandle* h = FileOpen(name, kFileRead);
        EXPECT_NE(h, nullptr) << name;
        if (h) FileClose(h);
    }
    EXPECT_EQ(FileOpen("pics/other.png", kFileRead), nullptr);
    // Writing into a loosely named directory creates the file in the real one.
    FileHandle* w = FileOpen("PICS/new.txt", kFileWrite);
    ASSERT_NE(w, nullptr);
    FileClose(w);
    // The new file lands in the existing Pics directory, whose spelling wins over the PICS that
    // was asked for.
    EXPECT_TRUE(std::filesystem::exists(dir.File("Pics/new.txt")));
    ASSERT_EQ(chdir(cwd), 0);
}

TEST(FileLayer, UpdateModeCreatesAMissingFileAndSwitchesDirection) {
    TempDir dir;
    std::string path = dir.File("u.bin");
    FileHandle* h = FileOpen(path.c_str(), kFileUpdate);
    ASSERT_NE(h, nullptr);
    // A handle opened for update reports -1 as its size, where one opened for reading holds the
    // byte count.
    EXPECT_EQ(h->size, -1);
    EXPECT_EQ(FileWrite(h, "abcdef", 6), 6u);
    FileSeek(h, 2, kSeekStart);
    // This overwrites 'c' at position 2 and moves to 3, so the read below returns 'd' and ends at
    // 4, with no seek needed between the two.
    EXPECT_EQ(FileWriteByte(h, 'X'), 'X');
    // A read right after a write continues after the written byte.
    EXPECT_EQ(FileReadByte(h), 'd');
    EXPECT_EQ(h->position, 4u);
    FileClose(h);
    EXPECT_EQ(test::ReadFileText(path), "abXdef");
}

TEST(FileLayer, BigEndianReadsAndEnd) {
    TempDir dir;
    std::string path = dir.Write("n.bin", std::vector<unsigned char>{0x12, 0x34, 0x56, 0x78, 0xAB, 0xCD});
    FileHandle* h = FileOpen(path.c_str(), kFileRead);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->size, 6);
    EXPECT_EQ(ReadU32BE(h), 0x12345678u);
    EXPECT_EQ(ReadU16BE(h), 0xABCDu);
    // The end is reported as soon as the sixth byte is consumed, before any read has failed,
    // unlike feof in C.
    EXPECT_TRUE(FileAtEnd(h));
    EXPECT_EQ(FileReadByte(h), -1);
    FileClose(h);
}

TEST(FileLayer, PathHelpers) {
    EXPECT_STREQ(FilePart("dir/sub\\file.kla"), "file.kla");
    EXPECT_STREQ(FilePart("file.kla"), "file.kla");
    EXPECT_STREQ(FilePart("/"), "/");
    struct Case {
        const char* path;
        size_t cut;
    } cases[] = {{"/usr/bin/player", 8}, {"player", 0}, {"./a/b", 3}, {"../a/b", 4}, {"//x", 2}, {"a\\b\\c", 3}};
    for (const Case& c : cases) EXPECT_EQ(PathPart(c.path), c.cut) << c.path;
    char buf[16] = "dir";
    EXPECT_TRUE(AddPart(buf, "x.png", sizeof buf));
    EXPECT_STREQ(buf, "dir/x.png");
    char empty[16] = "";
    // No separator is put in front when the buffer is empty, otherwise the name would turn into an
    // absolute path.
    EXPECT_TRUE(AddPart(empty, "x", sizeof empty));
    EXPECT_STREQ(empty, "x");
    char tiny[6] = "dir";
    // "dir/long" needs 9 bytes with its terminator and only 6 exist, so the call fails and leaves
    // the buffer as it was.
    EXPECT_FALSE(AddPart(tiny, "long", sizeof tiny));
    EXPECT_STREQ(tiny, "dir");
}

// On Linux fopen can open a directory for reading, so a successful open alone does not prove that
// a name is a file. Update mode is tried as well because it may create what it does not find.
TEST(FileLayer, DirectoriesAndOverlongNamesAreNoFiles) {
    TempDir dir;
    dir.Write("sub/x.bin", std::string("x"));
    std::string saved = ProgramPath();
    SetProgramPathForTesting(dir.File("player"));
    std::string tooLong = "PROGDIR:" + std::string(1100, 'n');
    const std::string names[] = {
        dir.File("sub"),
        ChunkName(0, 10, dir.File("sub")),
        "PROGDIR:sub",
        tooLong,
    };
    for (const std::string& name : names) {
        for (int mode : {kFileRead, kFileUpdate}) {
            FileHandle* h = FileOpen(name.c_str(), mode);
            EXPECT_EQ(h, nullptr) << name.substr(0, 60) << " mode " << mode;
            if (h) FileClose(h);
        }
    }
    SetProgramPathForTesting(saved);
}

TEST(FileLayer, TemporaryVolumeMapsToTheTempDirectory) {
    // Only the name is computed here; no file has to exist.
    EXPECT_EQ(ResolveFileName("T:kl.exp"), TempDirectory() + "/kl.exp");
}

}  // namespace
}  // namespace kal

namespace kal {
namespace {

// Opening a pipe would wait for a writer for ever; a device may never end.
TEST(FileLayer, PipesAndDevicesAreNoFiles) {
    test::TempDir dir;
    std::string fifo = dir.File("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Reading waits for a writer and writing waits for a reader, so a pipe has to be recognised
    // before it is opened; otherwise this test would hang instead of failing.
    for (int mode : {kFileRead, kFileUpdate, kFileWrite}) EXPECT_EQ(FileOpen(fifo.c_str(), mode), nullptr) << mode;
    // The chunk form reaches the same pipe through its container name, so the check has to cover
    // that path too.
    EXPECT_EQ(FileOpen((":::chunk0:10*@" + fifo).c_str(), kFileRead), nullptr);
    EXPECT_EQ(FileOpen("/dev/zero", kFileRead), nullptr);
}

}  // namespace
}  // namespace kal
