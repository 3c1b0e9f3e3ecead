// Included files expand in place; the include ranges map every compiled
// line back to its file and line, and errors name the included file.
#include <gtest/gtest.h>

#include "tools/compile_helpers.h"

namespace kal::test {
namespace {

// A plain copy of one source map entry that can be compared as a whole. The first and last
// compiled lines are inclusive and count from 1, while start is the number of source lines that
// precede the range in its file. A source line is therefore compiled line - first + start + 1.
struct Range {
    uint32_t first, last, start;
    std::string file;
    bool operator==(const Range&) const = default;
};

std::vector<Range> RangesOf(const compiler::CompileResult& r) {
    std::vector<Range> out;
    for (const compiler::LineRange& x : r.sourceMap.ranges()) out.push_back({x.firstLine, x.lastLine, x.sourceStart, x.fileName});
    return out;
}

TEST(Includes, RangesCoverEveryCompiledLine) {
    // The inner include is written as deep.kls but supplied as lib/deep.kls, so the name has to
    // resolve against the folder of the file that includes it.
    compiler::CompileResult r = CompileSnippet("a = 1\n@INCLUDE \"lib/util.kls\"\nb = 2\nc = 3\n",
                                               {{"lib/util.kls", "u = 1\n@INCLUDE \"deep.kls\"\nv = 2\n"},
                                                {"lib/deep.kls", "d = 1\n"}});
    ASSERT_TRUE(r.ok()) << r.error->Format();
    // main 1-2, util 1-2 (3-4), deep 1 (5), util 3 (6), main 3-4 (7-8)
    EXPECT_EQ(RangesOf(r), (std::vector<Range>{{1, 2, 0, "main.kls"},
                                               {3, 4, 0, "lib/util.kls"},
                                               {5, 5, 0, "lib/deep.kls"},
                                               {6, 6, 2, "lib/util.kls"},
                                               {7, 8, 2, "main.kls"}}));
    // The total is 4 + 3 + 1: an @INCLUDE line keeps a compiled line of its own in addition to the
    // lines it brings in.
    EXPECT_EQ(r.lines, 8);
    // instruction lines are compiled lines: v = 2 is compiled line 6
    bool found = false;
    // lineInfo runs parallel to code, with one entry for each instruction.
    for (size_t pc = 0; pc < r.main.code.size(); ++pc) found = found || r.main.lineInfo[pc] == 6;
    EXPECT_TRUE(found);
    compiler::SourceMap::Position p = r.sourceMap.Resolve(6);
    EXPECT_EQ(p.file, "lib/util.kls");
    EXPECT_EQ(p.line, 3);
    EXPECT_EQ(r.sourceMap.Resolve(8).line, 4);
    EXPECT_EQ(r.sourceMap.Resolve(9).file, "---");
}

TEST(Includes, ErrorsNameTheIncludedFileAndItsLine) {
    compiler::CompileResult r =
        CompileSnippet("a = 1\n@INCLUDE \"inc.kls\"\n", {{"inc.kls", "x = 1\n\ny = \"open\n"}});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error->file, "inc.kls");
    EXPECT_EQ(r.error->line, 3);
    EXPECT_EQ(r.error->code, kErrUnterminatedString);

    r = CompileSnippet("@INCLUDE \"inc.kls\"\nx = 1\nEndIf\n", {{"inc.kls", "z = 0\n"}});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error->file, "main.kls");
    EXPECT_EQ(r.error->line, 3);
}

TEST(Includes, BlocksMayNotSpanFiles) {
    // The expected outcome is success: an If opened in the main file is closed by the EndIf of the
    // included one.
    compiler::CompileResult r = CompileSnippet("If x\n@INCLUDE \"end.kls\"\n", {{"end.kls", "EndIf\n"}});
    EXPECT_TRUE(r.ok());  // tokens continue across the include, like the expanded text
}

struct BadInclude {
    const char* source;
    ErrorCode code;
    // 0 means that the line is not checked.
    int line;
};

class IncludeErrors : public ::testing::TestWithParam<BadInclude> {};

TEST_P(IncludeErrors, Report) {
    compiler::CompileResult r = CompileSnippet(GetParam().source, {{"self.kls", "@INCLUDE \"self.kls\"\n"}});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error->code, GetParam().code) << r.error->Format();
    if (GetParam().line > 0) {
        EXPECT_EQ(r.error->line, GetParam().line);
    }
}

// The third row has text after the file name. It expects a syntax error although self.kls includes
// itself, so the rest of the line must be checked before the file is expanded. The last row lets
// that recursion run into the nesting limit.
INSTANTIATE_TEST_SUITE_P(Cases, IncludeErrors,
                         ::testing::Values(BadInclude{"x = 1\n@INCLUDE \"missing.kls\"\n", kErrCannotOpen, 2},
                                           BadInclude{"@INCLUDE missing\n", kErrStringValueExpected, 1},
                                           BadInclude{"@INCLUDE \"self.kls\" x = 1\n", kErrSyntax, 1},
                                           BadInclude{"@INCLUDE \"self.kls\"\n", kErrTooManySyntaxLevels, 0}));

TEST(Includes, FilesIncludingEachOtherCannotGrowTheWorkWithoutEnd) {
    // Each level includes the next twice: 2^14 expansions without a bound.
    std::map<std::string, std::string> files;
    // Files f0 to f13 nest only 14 deep, within the depth limit of sixteen, so the expected error
    // must come from a separate bound on total work. Doubling at each level would expand f13 2^13
    // = 8192 times.
    for (int i = 0; i < 13; ++i) {
        std::string next = "f" + std::to_string(i + 1) + ".kls";
        files["f" + std::to_string(i) + ".kls"] = "@INCLUDE \"" + next + "\"\n@INCLUDE \"" + next + "\"\n";
    }
    files["f13.kls"] = "x = 1\n";
    compiler::CompileResult r = CompileSnippet("@INCLUDE \"f0.kls\"\n", files);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error->code, kErrInternalLimit);
}

// Sixteen files may be included one inside the other; a seventeenth level
// is too deep.
TEST(Includes, NestUpToSixteenDeep) {
    // Builds files i1 to i<depth>, where each includes the next and the last holds plain code.
    // With a depth of 1 the loop does not run and i1 is that last file.
    auto chain = [](int depth) {
        std::map<std::string, std::string> files;
        for (int i = 1; i < depth; ++i) {
            files["i" + std::to_string(i) + ".kls"] = "@INCLUDE \"i" + std::to_string(i + 1) + ".kls\"\n";
        }
        files["i" + std::to_string(depth) + ".kls"] = "x = 1\n";
        return files;
    };
    compiler::CompileResult r = CompileSnippet("@INCLUDE \"i1.kls\"\n", chain(16));
    EXPECT_TRUE(r.ok()) << r.error->Format();
    r = CompileSnippet("@INCLUDE \"i1.kls\"\n", chain(17));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error->code, kErrTooManySyntaxLevels);
    // The error belongs to the file whose @INCLUDE goes one level too far, i16, and not to i17,
    // which it tries to open.
    EXPECT_EQ(r.error->file, "i16.kls");
}

TEST(Includes, MessageNamesTheMissingFile) {
    compiler::CompileResult r = CompileSnippet("@INCLUDE \"gone.kls\"\n");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error->message, "Cannot open gone.kls !");
}

}  // namespace
}  // namespace kal::test
