// Numbered files: opening, big-endian reading and writing, lines, strings,
// positions and their errors, checked through scripts.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "libs/doslib_fixture.h"
#include "runtime/error_state.h"

namespace kal::test {
namespace {

// Checks the numbered file handles of the script language. The table-driven part writes the files
// of a FileCase, runs its script and compares the printed values and err() texts; the FileWriting
// tests after it read the written files back byte for byte. Handles stay open from one command to
// the next, so each result depends on the position the earlier calls left. Data written through a
// handle is checked on disk after the handle is closed by CloseFile, by reopening its number, or
// by ReleaseLibraries.
struct FileCase {
    const char* name;
    std::map<std::string, std::string> files;  // written before the run
    const char* script;
    const char* output;
};

class FileScripts : public ScriptTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(FileScripts, PrintWhatTheyShould) {
    for (const auto& [name, content] : GetParam().files) dir.Write(name, content);
    EXPECT_EQ(Run(GetParam().script), GetParam().output) << GetParam().script;
    // Holds for the error cases as well: with trapping off a failed file command leaves its error
    // for err() and the script runs to its end.
    EXPECT_EQ(code, 0) << message;
}

// In the first case 0x1234 gives 4660, FFFFFFFE gives -2, 80000000 gives the lowest 32-bit number,
// and the last byte C8 gives 200, since single bytes are unsigned. The floats are big-endian
// doubles: 3FF8 followed by zeros is 1.5. Seek to -1 means the end of the file, and Eof turns 1 as
// soon as the position equals the length, before a read has failed. An empty line comes back as
// one zero byte, not as an empty text.
const FileCase kReading[] = {
    {"BigEndianNumbers", {{"n.bin", Bytes({0x12, 0x34, 0xFF, 0xFF, 0xFF, 0xFE, 0x80, 0, 0, 0, 0xC8})}},
     "OpenFile(1, \"n.bin\")\nout(ReadShort(1), ReadInt(1), ReadInt(1) , ReadChr(1), Eof(1))\n",
     "4660 -2 -2147483648 200 1\n"},
    {"FloatIsEightBytes", {{"f.bin", Bytes({0x3F, 0xF8, 0, 0, 0, 0, 0, 0, 0xC0, 0x59, 0, 0, 0, 0, 0, 0})}},
     "OpenFile(1, \"f.bin\")\nout(ReadFloat(1), ReadFloat(1), FilePos(1))\n", "1.5 -100 16\n"},
    {"LinesKeepCarriageReturns", {{"l.txt", "ab\r\nc"}},
     "OpenFile(1, \"l.txt\")\nout(ReadLine(1))\nout(ReadLine(1), Eof(1), FilePos(1))\n", "ab\\x0D\nc 1 5\n"},
    {"EmptyLinesAreOneZeroByte", {{"e.txt", "\n\nx\n"}},
     "OpenFile(1, \"e.txt\")\nout(ReadLine(1), ReadLine(1), ReadLine(1), Eof(1))\n", "\\x00 \\x00 x 1\n"},
    {"StringsKeepZeroBytes", {{"s.bin", Bytes({'a', 0, 'b', 'c'})}},
     "OpenFile(1, \"s.bin\")\nout(ReadString(1, 3), ReadString(1, 0), FilePos(1))\n", "a\\x00b  3\n"},
    {"SeekAndEof", {{"d.bin", "0123456789"}},
     "OpenFile(1, \"d.bin\")\nSeek(1, -1)\nout(Eof(1), FilePos(1), FileLength(1))\nSeek(1, 4)\n"
     "out(ReadChr(1), Eof(1))\nSeek(1, 10)\nout(Eof(1))\n",
     "1 10 10\n52 0\n1\n"},
    {"ReopeningANumberReadsTheNewFile", {{"a.txt", "first\n"}, {"b.txt", "second\n"}},
     "OpenFile(1, \"a.txt\")\nOpenFile(1, \"b.txt\")\nout(ReadLine(1))\nCloseFile(1)\nout(Eof(1), err())\n",
     "second\nnil 1178 Could not find file handle 1!\n"},
    {"NamesMatchWithoutRegardToCaseAndBackslashes", {{"Data/Level1.TXT", "x"}},
     "OpenFile(1, \"data\\\\level1.txt\")\nout(ReadChr(1))\n", "120\n"},
};
// The case name becomes part of the test name, so it must be unique within the table and consist
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Reading, FileScripts, ::testing::ValuesIn(kReading),
                         [](const auto& info) { return std::string(info.param.name); });

// A read that would pass the end takes nothing: with "abc" at position 1, asking for 3 bytes fails
// and leaves 1, so the following request for 2 still returns "bc". Seek accepts the length itself,
// 4 for "abcd", but neither 5 nor -2. The handle is checked before the count, as ReadString(2, -1)
// without a handle 2 shows. out prints the line break inside a message as the escape \x0A.
const FileCase kErrors[] = {
    {"MissingHandle", {}, "out(Eof(7), err())\nout(ReadLine(-3), err())\n",
     "nil 1178 Could not find file handle 7!\nnil 1178 Could not find file handle -3!\n"},
    {"ReadPastTheLengthLeavesThePosition", {{"t.bin", "abc"}},
     "OpenFile(1, \"t.bin\")\nReadChr(1)\nout(ReadString(1, 3), err(), FilePos(1))\nout(ReadInt(1), err())\n"
     "out(ReadString(1, 2), Eof(1))\nout(ReadLine(1), err())\nout(ReadChr(1), err())\n",
     "nil 1241 Cannot read beyond end of file! 1\nnil 1241 Cannot read beyond end of file!\nbc 1\n"
     "nil 1241 Cannot read beyond end of file!\nnil 1241 Cannot read beyond end of file!\n"},
    {"DirectionOfTheHandle", {{"r.txt", "x"}},
     "OpenFile(1, \"r.txt\")\nWriteChr(1, 65)\nout(err())\nWriteLine(1, \"a\")\nout(err())\n"
     "OpenFile(2, \"w.txt\", #MODE_WRITE)\nout(ReadChr(2), err())\nout(ReadLine(2), err())\n",
     "1140 File was opened in read-only mode!\n1140 File was opened in read-only mode!\n"
     "nil 1141 File was opened in write-only mode!\nnil 1141 File was opened in write-only mode!\n"},
    {"SeekOutsideTheFile", {{"s.bin", "abcd"}},
     "OpenFile(1, \"s.bin\")\nSeek(1, 5)\nout(err(), FilePos(1))\nSeek(1, -2)\nout(err())\nSeek(1, 4)\nout(err(), Eof(1))\n",
     "1076 Invalid seek position specified! 0\n1076 Invalid seek position specified!\n0 1\n"},
    {"OpenFailures", {{"sub/x.txt", "x"}},
     "OpenFile(1, \"\")\nout(err())\nOpenFile(1, \"missing.txt\")\nout(err())\nOpenFile(1, \"sub\")\nout(err())\n"
     "OpenFile(1, \"sub/x.txt\", 77)\nout(err())\nout(ReadString(2, -1), err())\n",
     "1055 Wrong usage/parameters for this command!\\x0ARead the documentation!\n"
     "1045 Cannot read file missing.txt !\n1045 Cannot read file sub !\n"
     "1055 Wrong usage/parameters for this command!\\x0ARead the documentation!\n"
     "nil 1178 Could not find file handle 2!\n"},
    {"WriteStringLongerThanTheText", {},
     "OpenFile(1, \"o.txt\", #MODE_WRITE)\nWriteString(1, \"abc\", 5)\nout(err())\nWriteString(1, \"abc\", -1)\n"
     "out(err(), FilePos(1))\nWriteString(1, \"abc\", 2)\nout(err(), FilePos(1))\n",
     "1244 Specified length exceeds string length!\n1244 Specified length exceeds string length! 0\n0 2\n"},
    {"SetIOModeTakesTwoModes", {}, "SetIOMode(#IO_UNBUFFERED)\nout(err())\nSetIOMode(2)\nout(err())\n",
     "0\n1055 Wrong usage/parameters for this command!\\x0ARead the documentation!\n"},
    // A negative count finds no buffer; a zero count gives the empty text.
    {"ReadStringCounts", {{"r.bin", "abcdef"}},
     "OpenFile(1, \"r.bin\")\nout(ReadString(1, -1), err(), FilePos(1))\nout(ReadString(1, 0) .. \"|\", err())\n",
     "nil 1000 Out of memory! 0\n| 0\n"},
    // Counts and numbers are truncated to 32 bits: numbers past that range
    // do not wrap around to small ones.
    {"HugeCountsDoNotWrap", {{"r.bin", "abcdef"}},
     "OpenFile(1, \"r.bin\")\nout(ReadString(1, 4294967298), err(), FilePos(1))\n"
     "out(ReadChr(4294967297), err())\nOpenFile(2, \"w.bin\", #MODE_WRITE)\n"
     "WriteString(2, \"abc\", 4294967298)\nout(err(), FilePos(2))\nSetIOMode(4294967296)\nout(err())\n",
     "nil 1000 Out of memory! 0\nnil 1178 Could not find file handle -2147483648!\n"
     "1244 Specified length exceeds string length! 0\n"
     "1055 Wrong usage/parameters for this command!\\x0ARead the documentation!\n"},
};
// The wrap-around case uses numbers just above 2 to the power of 32. Cut to their low 32 bits,
// 4294967298 would be a valid count of 2 and 4294967297 the open handle 1, so the errors expected
// there prove that no such cut happens. The message for the handle shows the value used instead,
// -2147483648.
INSTANTIATE_TEST_SUITE_P(Errors, FileScripts, ::testing::ValuesIn(kErrors),
                         [](const auto& info) { return std::string(info.param.name); });

using FileWriting = ScriptTest;

TEST_F(FileWriting, NumbersAreWrittenBigEndian) {
    // Values too large for their width keep the low bits: $12345 is written as 23 45 and 511 as
    // FF. WriteInt takes both -2 and 4294967295, so signed and unsigned 32-bit values fit. The
    // sizes add up to 4 + 2 + 1 + 4 + 8 = 19 bytes.
    Run("OpenFile(1, \"w.bin\", #MODE_WRITE)\nWriteInt(1, -2)\nWriteShort(1, $12345)\nWriteChr(1, 511)\n"
        "WriteInt(1, 4294967295)\nWriteFloat(1, -2.5)\nout(FilePos(1), FileLength(1))\nCloseFile(1)\n");
    EXPECT_EQ(code, 0) << message;
    EXPECT_EQ(ReadFileText(dir.File("w.bin")),
              Bytes({0xFF, 0xFF, 0xFF, 0xFE, 0x23, 0x45, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xC0, 4, 0, 0, 0, 0, 0, 0}));
}

TEST_F(FileWriting, LinesEndInCarriageReturnAndLineFeedAndStopAtAZeroByte) {
    // The script turns \x00 into a zero byte, and WriteLine drops it and the "wo" after it. That
    // leaves 5 bytes for the first line and 3 for the second, so the position is 8.
    std::string out = Run("OpenFile(1, \"l.txt\", #MODE_WRITE)\nWriteLine(1, \"one\")\nWriteLine(1, \"t\\x00wo\")\n"
                          "out(FilePos(1))\nCloseFile(1)\n");
    EXPECT_EQ(out, "8\n");
    EXPECT_EQ(ReadFileText(dir.File("l.txt")), "one\r\nt\r\n");
}

TEST_F(FileWriting, ReadWriteCreatesAMissingFileAndGrowsOnlyPastTheLength) {
    dir.Write("old.bin", "abcdef");
    // In old.bin the short $4142 lands on positions 4 and 5 and replaces "ef" with "AB", so the
    // length stays 6 and the position is at the end. The next byte, 67 or "C", goes past the end
    // and makes the length 7. In new.bin the read after Seek(1, 1) returns 121, the "y" just
    // written.
    std::string out = Run(
        "OpenFile(1, \"new.bin\", #MODE_READWRITE)\nout(FileLength(1))\nWriteString(1, \"xyz\", 3)\nSeek(1, 1)\n"
        "out(ReadChr(1), FileLength(1))\n"
        "OpenFile(2, \"old.bin\", #MODE_READWRITE)\nout(FileLength(2))\nSeek(2, 4)\nWriteShort(2, $4142)\n"
        "out(FileLength(2), Eof(2))\nWriteChr(2, 67)\nout(FileLength(2))\nSeek(2, 0)\nout(ReadString(2, 7))\n");
    EXPECT_EQ(code, 0) << message;
    EXPECT_EQ(out, "0\n121 3\n6\n6 1\n7\nabcdABC\n");
    // Both handles are still open; releasing the libraries closes them, so the files are complete
    // before they are read directly.
    ReleaseLibraries();
    EXPECT_EQ(ReadFileText(dir.File("new.bin")), "xyz");
    EXPECT_EQ(ReadFileText(dir.File("old.bin")), "abcdABC");
}

TEST_F(FileWriting, ReopeningANumberClosesTheFirstFileWithItsData) {
    // a.txt is read below without releasing the libraries first, so its line must have reached the
    // disk when the second OpenFile took over number 1.
    Run("OpenFile(1, \"a.txt\", #MODE_WRITE)\nWriteLine(1, \"kept\")\nOpenFile(1, \"b.txt\", #MODE_WRITE)\n");
    EXPECT_EQ(code, 0) << message;
    EXPECT_EQ(ReadFileText(dir.File("a.txt")), "kept\r\n");
}

TEST_F(FileWriting, ShutdownClosesOpenFiles) {
    // The script leaves handle 3 open on purpose, and nothing but ReleaseLibraries closes it
    // before the file is read.
    Run("OpenFile(3, \"s.txt\", #MODE_WRITE)\nWriteString(3, \"unflushed\", 9)\n");
    EXPECT_EQ(code, 0) << message;
    ReleaseLibraries();
    EXPECT_EQ(ReadFileText(dir.File("s.txt")), "unflushed");
}

TEST_F(FileWriting, ArgumentErrorsStopTheScriptWhateverTheTrapping) {
    // A table where a number is expected ends the script, unlike a failed file operation, which
    // leaves its error for err(). A missing argument, as in Seek(1) below, does the same.
    Run("OpenFile(1, \"x.txt\", #MODE_WRITE)\nWriteChr(1, {})\nout(\"not reached\")\n");
    EXPECT_EQ(code, kErrNumberExpected);
    EXPECT_EQ(message, "Number expected in argument 2!");
    Run("Seek(1)\n");
    EXPECT_EQ(code, kErrNotEnoughArguments);
}

TEST_F(FileWriting, TrappedErrorsNameTheFile) {
    Errors.trapping = true;
    Run("x = 1\nOpenFile(2, \"nothing/here.txt\")\n");
    EXPECT_EQ(code, kErrCannotReadFile);
    EXPECT_EQ(message, "Cannot read file nothing/here.txt !");
    EXPECT_STREQ(Errors.currentCommand, "OpenFile");
    EXPECT_EQ(Errors.currentLine, 2);
}

}  // namespace
}  // namespace kal::test
