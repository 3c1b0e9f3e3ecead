// Scripts that use files and memory blocks, built and played by the
// kalimbra tools as a user runs them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <string>

#include "support/run_process.h"
#include "support/temp_dir.h"

namespace kal::test {
namespace {

// Builds dir/main.kls into an applet beside it and plays it there (the
// player works in the applet's directory); temporary files go to tmp when
// it is given.
ProcessResult Play(const TempDir& dir, const TempDir* tmp = nullptr) {
    // Build and player share one working directory, so relative names in a script refer to the
    // files the test wrote or will read.
    ProcessOptions o;
    o.workingDir = dir.path();
    ProcessResult built = RunProcess({BinPath("kalimbra"), "build", "main.kls"}, o);
    // A failed build is returned as the result, so the caller's check of exitStatus reports the
    // build's own error text.
    if (built.exitStatus != 0) return built;
    // Set after the build, so TMPDIR is passed to the player alone.
    if (tmp) o.env = {"TMPDIR=" + tmp->path()};
    return RunProcess({BinPath("kalimbra-player"), "main.kla", "-QUIET"}, o);
}

TEST(DosScripts, WriteReadCopyListAndDump) {
    TempDir dir;
    // The log has three lines of 8 bytes and a 4-byte number, 28 bytes in all. It is closed before
    // CopyFile so that the copy finds all of it. Peek with type 3 reads text from offset 0, and
    // the plain Peek at 28 - 4 = 24 reads the last four bytes.
    dir.Write("main.kls", R"(OpenFile(1, "log.bin", #MODE_WRITE)
For i = 1 To 3
  WriteLine(1, "line " .. i)
Next
WriteInt(1, -2)
CloseFile(1)
CopyFile("log.bin", "backup")
OpenFile(2, "backup/log.bin")
AllocMem(1, FileLength(2))
ReadMem(2, 1, FileLength(2))
DumpMem(1, 8, 16)
OpenFile(3, "result.txt", #MODE_WRITE)
WriteLine(3, Peek(1, 0, 3))
WriteLine(3, Peek(1, FileLength(2) - 4))
Local files = {}
Local dirs = {}
nf, nd = ReadDirectory(".", files, dirs)
WriteLine(3, nf .. " " .. nd .. " " .. dirs[0] .. " " .. CRC32("log.bin"))
)");
    ProcessResult r = Play(dir);
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // DumpMem shows 8 bytes from offset 16, which is 10 in hex: the third line with its line end
    // as two dots. The eight unused columns are filled with three spaces each, so the text part
    // stays aligned.
    EXPECT_EQ(r.out, "00000010: 6c 69 6e 65 20 33 0d 0a " + std::string(8 * 3, ' ') + "line 3..\n");
    std::string log = "line 1\r\nline 2\r\nline 3\r\n\xFF\xFF\xFF\xFE";
    EXPECT_EQ(ReadFileText(dir.File("backup/log.bin")), log);
    // zlib computes the checksum over the expected bytes, independently of the script's CRC32.
    unsigned long crc = crc32(0, reinterpret_cast<const Bytef*>(log.data()), uInt(log.size()));
    // The text of the block stops before the first byte that is no text.
    EXPECT_EQ(ReadFileText(dir.File("result.txt")),
              "line 1\r\nline 2\r\nline 3\r\n\r\n4294967294\r\n4 1 backup " + std::to_string(crc) + "\r\n");
}

TEST(DosScripts, DeclaredFilesAreReadFromTheApplet) {
    TempDir dir;
    dir.Write("data.txt", "first\nsecond\n");
    // Handle 1 is ready through the @FILE line alone, without an OpenFile. The input lines end in
    // a line feed, and WriteLine turns that into carriage return and line feed.
    dir.Write("main.kls", "@FILE 1, \"data.txt\"\nOpenFile(2, \"out.txt\", #MODE_WRITE)\n"
                          "While Eof(1) = 0\n  WriteLine(2, ReadLine(1))\nWend\n");
    ProcessOptions o;
    o.workingDir = dir.path();
    ProcessResult r = RunProcess({BinPath("kalimbra"), "build", "main.kls"}, o);
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    // With the source file gone the player can take the text only from the applet. This step has
    // to fall between building and playing, which is why Play is not used here.
    ASSERT_EQ(unlink(dir.File("data.txt").c_str()), 0);
    r = RunProcess({BinPath("kalimbra-player"), "main.kla", "-QUIET"}, o);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ReadFileText(dir.File("out.txt")), "first\r\nsecond\r\n");
}

TEST(DosScripts, AFailingCommandStopsTheScriptWithItsMessage) {
    TempDir dir;
    dir.Write("main.kls", "x = 1\nOpenFile(1, \"missing.txt\")\nOpenFile(2, \"never.txt\", #MODE_WRITE)\n");
    ProcessResult r = Play(dir);
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err, "Cannot read file missing.txt !\nFile: main.kls (current line: 2 - In function: OpenFile)\n");
    struct stat st;
    EXPECT_NE(stat(dir.File("never.txt").c_str(), &st), 0);
}

TEST(DosScripts, TemporaryFilesAreGoneWhenThePlayerEnds) {
    TempDir dir;
    TempDir tmp;
    // The script saves the temporary name in name.txt, because the file itself can no longer be
    // found afterwards. It never closes handle 1, so the player has to clean up a file that is
    // still open.
    dir.Write("main.kls", "t = GetTempFileName()\nOpenFile(1, t, #MODE_WRITE)\nWriteLine(1, \"scratch\")\n"
                          "OpenFile(2, \"name.txt\", #MODE_WRITE)\nWriteLine(2, t)\n");
    ProcessResult r = Play(dir, &tmp);
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::string name = ReadFileText(dir.File("name.txt"));
    // Guards the next step: with fewer than two characters size() - 2 would wrap around. Those two
    // are the line end that WriteLine added.
    ASSERT_GT(name.size(), 2u);
    name = name.substr(0, name.size() - 2);
    // rfind with start 0 can match only at the front, so this tests that the name begins with the
    // tmp directory.
    EXPECT_EQ(name.rfind(tmp.path() + "/", 0), 0u) << name;
    struct stat st;
    EXPECT_NE(stat(name.c_str(), &st), 0) << name;
}

}  // namespace
}  // namespace kal::test
