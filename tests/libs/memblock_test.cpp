// Memory blocks: big-endian access, strings, fills, copies, transfers with
// open files and the dump, with their range and usage errors.
#include <gtest/gtest.h>

#include <string>

#include "libs/doslib_fixture.h"

namespace kal::test {
namespace {

constexpr const char* kRange = "1145 Specified offset is out of range!";
// The backslash is doubled because out() prints the message's line feed as the characters \x0A.
constexpr const char* kUsage = "1055 Wrong usage/parameters for this command!\\x0ARead the documentation!";

struct BlockCase {
    const char* name;
    std::string script;
    std::string output;
};

class BlockScripts : public ScriptTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(BlockScripts, PrintWhatTheyShould) {
    // Written for each row, though only the transfer rows read it. Every byte is the digit of its
    // own offset, so the text read back shows where a read began.
    dir.Write("in.bin", "0123456789");
    EXPECT_EQ(Run(GetParam().script), GetParam().output) << GetParam().script;
    EXPECT_EQ(code, 0) << message;
}

// Each entry gets its line feed, the last one too, just as each call of out() ends its line.
std::string Lines(std::initializer_list<std::string> lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

// Type codes: 1 LONG, 3 STRING, 6 WORD, 7 BYTE.
const BlockCase kAccess[] = {
    {"PokeLongPeekParts", "AllocMem(1, 8)\nPoke(1, 0, $12345678)\nout(Peek(1, 0, 7), Peek(1, 2, 6), Peek(1, 0))\n",
     "18 22136 305419896\n"},
    {"LongsAreUnsignedAndValuesTruncated",
     "AllocMem(1, 8)\nPoke(1, 0, -1)\nPoke(1, 4, $1FF, 7)\nPoke(1, 6, $12345, 6)\nout(Peek(1, 0), Peek(1, 4, 7), Peek(1, 6, 6))\n",
     "4294967295 255 9029\n"},
    {"RangeAtTheEndOfTheBlock",
     "AllocMem(1, 8)\nout(Peek(1, 4) >= 0, err())\nout(Peek(1, 5), err())\nout(Peek(1, 6, 6) >= 0, Peek(1, 7, 6), err())\n"
     "out(Peek(1, 7, 7) >= 0, Peek(1, 8, 7), err())\nout(Peek(1, -1, 7), err())\n",
     Lines({"1 0", std::string("nil ") + kRange, std::string("1 nil ") + kRange, std::string("1 nil ") + kRange,
            std::string("nil ") + kRange})},
    {"StringsNeedRoomForTheirZeroByte",
     "AllocMem(1, 8)\nPoke(1, 0, \"1234567\", 3)\nout(err(), Peek(1, 7, 7))\nPoke(1, 0, \"12345678\", 3)\nout(err())\n"
     "Poke(1, 1, \"abcdefg\", 3)\nout(err(), Peek(1, 0, 3, 8))\n",
     Lines({"0 0", kRange, std::string(kRange) + " 1234567\\x00"})},
    {"PeekStringStopsAtTheFirstUnprintableByte",
     "AllocMem(1, 6)\nPoke(1, 0, \"Hi\", 3)\nPoke(1, 3, $78, 7)\nout(Peek(1, 0, 3), Peek(1, 3, 3))\n"
     "Poke(1, 0, \"a\\tb \\r\", 3)\nout(Peek(1, 0, 3) .. \"|\")\n",
     "Hi x\na\\x09b \\x0D|\n"},
    {"PeekStringWithALength", "AllocMem(1, 4)\nPoke(1, 0, $41004243)\nout(Peek(1, 0, 3, 4), Peek(1, 1, 3, 4), err())\n"
     "out(Peek(1, 0, 3, -1), err())\n",
     "A\\x00BC nil " + std::string(kRange) + "\nnil " + kUsage + "\n"},
    {"UnknownTypes", "AllocMem(1, 8)\nout(Peek(1, 0, 2), err())\nPoke(1, 0, 1, 5)\nout(err())\n",
     Lines({std::string("nil ") + kUsage, kUsage})},
    {"MissingBlocks", "out(Peek(4, 0), err())\nFreeMem(4)\nout(err())\nAllocMem(4, 2)\nFreeMem(4)\nPoke(4, 0, 1)\nout(err())\n",
     Lines({"nil 1179 Could not find memory block 4!", "1179 Could not find memory block 4!",
            "1179 Could not find memory block 4!"})},
    {"AllocationSizes", "AllocMem(1, 0)\nout(err())\nAllocMem(1, -5)\nout(err())\nAllocMem(1, 2)\nout(Peek(1, 0, 6))\n",
     "1000 Out of memory!\n1000 Out of memory!\n0\n"},
    // The block of that number is freed before the new one is allocated.
    {"AFailedAllocationHasFreedTheOldBlock", "AllocMem(1, 4)\nAllocMem(1, 0)\nout(err())\nout(Peek(1, 0), err())\n",
     "1000 Out of memory!\nnil 1179 Could not find memory block 1!\n"},
    // Offsets, counts and sizes are truncated to 32 bits: numbers past that
    // range are out of range instead of wrapping around to small ones.
    {"HugeNumbersDoNotWrap",
     "AllocMem(1, 8)\nPoke(1, 0, $11223344)\nout(Peek(1, 4294967296, 7), err())\nPoke(1, 4294967296, 0, 7)\n"
     "out(err(), Peek(1, 0, 7))\nFillMem(1, 0, 4294967297)\nout(err(), Peek(1, 0, 7))\n"
     "out(Peek(1, 0, 4294967303), err())\nAllocMem(1, 4294967304)\nout(err())\n",
     Lines({std::string("nil ") + kRange, std::string(kRange) + " 17", "0 17", std::string("nil ") + kUsage,
            "1000 Out of memory!"})},
    {"AllocMemReplacesTheBlock",
     "AllocMem(1, 4)\nPoke(1, 0, -1)\nAllocMem(1, 2)\nout(Peek(1, 0, 6), Peek(1, 1, 6), err())\n",
     "0 nil " + std::string(kRange) + "\n"},
};
// Values lie high byte first: after Poke of $12345678 the byte at 0 is $12 (18) and the word at 2
// is $5678 (22136). A smaller type keeps the low bits, so $12345 stored as a word reads back as
// $2345 (9029). An access must fit as a whole: in 8 bytes a long may start at 4 but not at 5, and
// a string of 8 characters fails because its zero byte needs a ninth.
INSTANTIATE_TEST_SUITE_P(Access, BlockScripts, ::testing::ValuesIn(kAccess),
                         [](const auto& info) { return std::string(info.param.name); });

// FillMem takes value, count in bytes, offset and type. The word fill covers bytes 2 to 5 of a
// block full of $AB, so the long at 0 is $ABAB1234 (2880115252) and the long at 4 is $1234ABAB
// (305441707). Count and offset must both be multiples of the type's size. CopyMem(1, 2, 3, 1, 5)
// moves the bytes 2, 3, 4 to offset 5, and the long at 4 then reads $00020304 (131844). A count of
// 0 succeeds before any block is looked up, or the same block is refused.
const BlockCase kFillAndCopy[] = {
    {"FillBytesWordsAndLongs",
     "AllocMem(1, 12)\nFillMem(1, $1AB, 12)\nFillMem(1, $1234, 4, 2, 6)\nFillMem(1, $DEADBEEF, 4, 8, 1)\n"
     "out(Peek(1, 0), Peek(1, 4), Peek(1, 8))\n",
     "2880115252 305441707 3735928559\n"},
    {"FillChecks",
     "AllocMem(1, 8)\nFillMem(1, 0, 6, 0, 1)\nout(err())\nFillMem(1, 0, 2, 1, 6)\nout(err())\nFillMem(1, 0, 9)\nout(err())\n"
     "FillMem(1, 0, 4, -1)\nout(err())\nFillMem(1, 0, 2, 0, 3)\nout(err())\nFillMem(9, 0, 0)\nout(err())\n",
     Lines({kUsage, kUsage, kRange, kRange, kUsage, "0"})},
    {"CopyBetweenBlocks",
     "AllocMem(1, 4)\nAllocMem(2, 8)\nPoke(1, 0, $01020304)\nCopyMem(1, 2, 3, 1, 5)\nout(Peek(2, 4))\n"
     "CopyMem(1, 2, 4, 1)\nout(err())\nCopyMem(1, 2, 4, 0, 5)\nout(err())\nCopyMem(1, 1, 2)\nout(err())\n"
     "CopyMem(1, 2, 1, -1)\nout(err())\nCopyMem(1, 3, 1)\nout(err())\nCopyMem(1, 1, 0)\nout(err())\n",
     Lines({"131844", kRange, kRange, kUsage, kRange, "1179 Could not find memory block 3!", "0"})},
};
INSTANTIATE_TEST_SUITE_P(FillAndCopy, BlockScripts, ::testing::ValuesIn(kFillAndCopy),
                         [](const auto& info) { return std::string(info.param.name); });

// The arguments are file, block, count and offset in the block. From position 7 only the bytes 789
// remain, so reading 6 reports an error, yet keeps those three, leaves the dots behind them and
// moves the file position to 10. A count that does not fit the block is refused before reading:
// the position stays 0. A negative offset is wrong usage here, whereas FillMem and CopyMem call it
// out of range.
const BlockCase kFiles[] = {
    {"ReadMemAtThePosition",
     "OpenFile(1, \"in.bin\")\nSeek(1, 2)\nAllocMem(1, 6)\nReadMem(1, 1, 4, 1)\nout(Peek(1, 1, 3), FilePos(1))\n",
     "2345 6\n"},
    {"AShortReadKeepsTheBytesRead",
     "OpenFile(1, \"in.bin\")\nSeek(1, 7)\nAllocMem(1, 6)\nFillMem(1, 46, 6)\nReadMem(1, 1, 6)\nout(err())\n"
     "out(Peek(1, 0, 3), FilePos(1), Eof(1))\n",
     "1009 Could not read all characters from file!\\x0ACheck if it is read protected!\n789... 10 1\n"},
    {"WriteMemGrowsTheFile",
     "OpenFile(2, \"o.bin\", #MODE_READWRITE)\nAllocMem(1, 4)\nPoke(1, 0, $41424344)\nWriteMem(2, 1, 3, 1)\n"
     "out(FilePos(2), FileLength(2))\nSeek(2, 0)\nout(ReadString(2, 3))\n",
     "3 3\nBCD\n"},
    {"TransferChecks",
     "OpenFile(1, \"in.bin\")\nOpenFile(2, \"o.bin\", #MODE_WRITE)\nAllocMem(1, 4)\n"
     "ReadMem(1, 1, 2, -1)\nout(err())\nReadMem(9, 1, 2)\nout(err())\nReadMem(2, 1, 2)\nout(err())\n"
     "WriteMem(1, 1, 2)\nout(err())\nReadMem(1, 1, 5)\nout(err(), FilePos(1))\nReadMem(1, 7, 1)\nout(err())\n"
     "ReadMem(9, 9, 0)\nout(err())\n",
     Lines({kUsage, "1178 Could not find file handle 9!", "1141 File was opened in write-only mode!",
            "1140 File was opened in read-only mode!", std::string(kRange) + " 0", "1179 Could not find memory block 7!",
            "0"})},
};
INSTANTIATE_TEST_SUITE_P(Files, BlockScripts, ::testing::ValuesIn(kFiles),
                         [](const auto& info) { return std::string(info.param.name); });

using Dump = ScriptTest;

TEST_F(Dump, SixteenBytesALineWithBlanksForAShortLastLine) {
    // DumpMem writes to standard output and not through out(), so the capture has to begin before
    // the script runs.
    testing::internal::CaptureStdout();
    Run("AllocMem(1, 20)\nFillMem(1, $41, 20)\nPoke(1, 0, $00FF2061)\nDumpMem(1)\n");
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0) << message;
    // The bytes 00 and ff show as dots in the text column, while $20 stays a blank. The second
    // line holds 4 of 16 bytes, and blanks in place of the other 12 keep its text in the same
    // column.
    EXPECT_EQ(printed,
              "00000000: 00 ff 20 61 41 41 41 41 41 41 41 41 41 41 41 41 .. aAAAAAAAAAAAA\n"
              "00000010: 41 41 41 41                                     AAAA\n");
}

TEST_F(Dump, CountAndOffset) {
    testing::internal::CaptureStdout();
    // Without a count the whole block is dumped, which fits only from offset 0.
    std::string out = Run("AllocMem(1, 20)\nFillMem(1, $42, 20)\nDumpMem(1, 2, 17)\nDumpMem(1, 0, 18)\n"
                          "out(err())\nDumpMem(1, 4, 17)\nout(err())\nDumpMem(1, 1, -1)\nout(err())\n"
                          "DumpMem(1, 2, 18)\nout(err())\n");
    std::string printed = testing::internal::GetCapturedStdout();
    // The four results belong to the four dumps after the first. Without a count, offset 18 fails;
    // 4 bytes from 17 would end at 21, past the block's 20; the negative offset is wrong usage;
    // and 2 bytes from 18 just fit.
    EXPECT_EQ(out, std::string(kRange) + "\n" + kRange + "\n" + kUsage + "\n0\n");
    // Each missing byte takes three columns, two digits and a blank, and a line with 2 bytes lacks
    // 14.
    std::string gap(14 * 3, ' ');
    // Lines are labelled with the offset in the block, 17 as 11 and 18 as 12 in hexadecimal, and
    // are not aligned to multiples of 16. The refused dumps print nothing.
    EXPECT_EQ(printed, "00000011: 42 42 " + gap + "BB\n00000012: 42 42 " + gap + "BB\n");
}

}  // namespace
}  // namespace kal::test
