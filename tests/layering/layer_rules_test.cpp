// The layering checks on small made-up trees: each kind of violation is
// found, and what the table allows passes.
#include <gtest/gtest.h>

#include "layering/layer_rules.h"
#include "support/temp_dir.h"

namespace kal::test {
namespace {

// mid and side may each use only base, which makes an include between them a sideways one. tool
// has no library and so takes no part in the link and symbol checks as a layer's library. The \x
// escapes spell the long dash in UTF-8.
const char kTable[] =
    "# Layers\n\n<!-- layer table -->\n"
    "| layer | folder | library | may use |\n"
    "|---|---|---|---|\n"
    "| base | `src/base` | `kal_base` | \xE2\x80\x94 |\n"
    "| mid | `src/mid` | `kal_mid` | base |\n"
    "| side | `src/side` | `kal_side` | base |\n"
    "| tool | `tools/tool` | \xE2\x80\x94 | base |\n";

// A tree of the four layers, each with a header and a source file.
class LayerTree : public ::testing::Test {
protected:
    // The includes written here all point down to base or stay inside it, so the tree has no
    // violation until a test adds one.
    void SetUp() override {
        table = ReadLayerTable(kTable);
        dir.Write("src/base/b.h", "#pragma once\n");
        dir.Write("src/base/b.cpp", "#include \"base/b.h\"\n");
        dir.Write("src/mid/m.h", "#pragma once\n#include \"base/b.h\"\n");
        dir.Write("src/side/s.h", "#pragma once\n");
        dir.Write("tools/tool/t.cpp", "#include <cstdio>\n#include \"base/b.h\"\n");
    }
    std::string Joined(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& l : lines) text += l + "\n";
        return text;
    }
    TempDir dir;
    LayerTable table;
};

// Covers both forms of an empty cell: tool's library reads as "" and base's list of uses as an
// empty set.
TEST_F(LayerTree, TableReadsEveryRow) {
    ASSERT_TRUE(table.errors.empty());
    ASSERT_EQ(table.layers.size(), 4u);
    EXPECT_EQ(table.Find("mid")->folder, "src/mid");
    EXPECT_EQ(table.Find("mid")->library, "kal_mid");
    EXPECT_EQ(table.Find("tool")->library, "");
    EXPECT_TRUE(table.Find("base")->uses.empty());
    EXPECT_EQ(table.LayerOf("src/mid/deep/x.cpp")->name, "mid");
    // Guards the slash that LayerOf adds to the folder; a bare prefix test would give this path to
    // mid.
    EXPECT_EQ(table.LayerOf("src/middle/x.cpp"), nullptr);
    EXPECT_TRUE(TableViolations(table, dir.path()).empty()) << Joined(TableViolations(table, dir.path()));
    EXPECT_TRUE(IncludeViolations(table, dir.path()).empty()) << Joined(IncludeViolations(table, dir.path()));
}

// Each case adds one file to a tree of harmless headers and expects either no violation or exactly
// one. The file in src/other includes a header that exists, yet its folder alone is reported.
TEST_F(LayerTree, IncludesAgainstTheTable) {
    const struct {
        const char* file;
        const char* text;
        const char* found;  // part of the one violation; null: none
    } cases[] = {
        {"src/mid/m.cpp", "#include \"mid/m.h\"\n#include \"base/b.h\"\n", nullptr},
        {"src/mid/m.cpp", "#include \"m.h\"\n", nullptr},  // its own folder
        {"src/base/x.cpp", "#include \"mid/m.h\"\n", "src/base/x.cpp:1 includes \"mid/m.h\": layer base may not use layer mid"},
        {"src/mid/m.cpp", "// sideways\n  #  include \"side/s.h\"\n", "src/mid/m.cpp:2 includes \"side/s.h\": layer mid may not use layer side"},
        {"src/mid/deep/d.cpp", "#include \"side/s.h\"\n", "layer mid may not use layer side"},
        {"tools/tool/u.cpp", "#include \"mid/m.h\"\n", "layer tool may not use layer mid"},
        {"src/mid/m.cpp", "#include \"base/missing.h\"\n", "which is no file of the tree"},
        {"src/other/o.cpp", "#include \"base/b.h\"\n", "src/other belongs to no layer"},
        {"src/mid/m.cpp", "#include \"../../tests/t.h\"\n", "which belongs to no layer"},
    };
    for (const auto& c : cases) {
        // A fresh tree for each case, so that a bad file of one case cannot add violations to the
        // next.
        TempDir tree;
        // These headers include nothing, so a violation can only come from the case's own file.
        // tests/t.h exists but lies outside the table, for the case that climbs out with "..".
        for (const char* f : {"src/base/b.h", "src/mid/m.h", "src/side/s.h", "tests/t.h"}) tree.Write(f, "#pragma once\n");
        tree.Write(c.file, c.text);
        std::vector<std::string> found = IncludeViolations(table, tree.path());
        if (!c.found) {
            EXPECT_TRUE(found.empty()) << c.file << ": " << Joined(found);
            continue;
        }
        // ASSERT, not EXPECT: found[0] below must exist.
        ASSERT_EQ(found.size(), 1u) << c.file << ": " << Joined(found);
        EXPECT_NE(found[0].find(c.found), std::string::npos) << found[0];
    }
}

TEST_F(LayerTree, TableProblems) {
    const struct {
        const char* rows;
        const char* found;
    } cases[] = {
        {"| a | `src/base` | \xE2\x80\x94 | b |\n| b | `src/mid` | \xE2\x80\x94 | a |\n", "the table allows a cycle: a -> b -> a"},
        {"| a | `src/base` | \xE2\x80\x94 | nothing |\n", "layer a may use an unknown layer nothing"},
        {"| a | `src/gone` | \xE2\x80\x94 | \xE2\x80\x94 |\n", "layer a: no folder src/gone"},
        {"| a | `src/base` |\n", "row without four cells"},
    };
    for (const auto& c : cases) {
        // The header and the separator have to be there, because ReadLayerTable skips the first
        // two rows whatever they hold.
        LayerTable t = ReadLayerTable(std::string("<!-- layer table -->\n| layer | folder | library | may use |\n|---|---|---|---|\n") + c.rows);
        // Uses the fixture's tree, where src/base and src/mid exist and src/gone does not. A case
        // may give more than one line: the short row is rejected and also leaves the table without
        // rows. So the text is searched for in all lines joined.
        std::vector<std::string> found = TableViolations(t, dir.path());
        ASSERT_FALSE(found.empty()) << c.found;
        EXPECT_NE(Joined(found).find(c.found), std::string::npos) << Joined(found);
    }
    EXPECT_FALSE(ReadLayerTable("no table here").errors.empty());
}

// First a set of files that keeps the rules, then the same files rewritten to break two of them:
// base links up to mid, and side's library is made in mid's folder.
TEST_F(LayerTree, LinksAgainstTheTable) {
    dir.Write("src/base/CMakeLists.txt", "add_library(kal_base STATIC b.cpp)\n");
    dir.Write("src/side/CMakeLists.txt", "add_library(kal_side STATIC s.cpp)  # kal_mid in a comment\n");
    dir.Write("src/mid/CMakeLists.txt",
              "add_library(kal_mid STATIC m.cpp)\ntarget_link_libraries(kal_mid PUBLIC\n  kal_base m)\n");
    dir.Write("tools/tool/CMakeLists.txt", "add_executable(tool t.cpp)\ntarget_link_libraries(tool PRIVATE kal_base)\n");
    // Passes only if the call that spans lines is read whole and the plain library m is ignored.
    EXPECT_TRUE(LinkViolations(table, dir.path()).empty()) << Joined(LinkViolations(table, dir.path()));

    dir.Write("src/base/CMakeLists.txt", "add_library(kal_base STATIC b.cpp)\ntarget_link_libraries(kal_base PUBLIC kal_mid)\n");
    // src/side is scanned after src/mid, so an add_library(kal_side) left here would replace the
    // entry from mid and hide the misplaced library.
    dir.Write("src/side/CMakeLists.txt", "# made elsewhere\n");
    dir.Write("src/mid/CMakeLists.txt", "add_library(kal_mid STATIC m.cpp)\nadd_library(kal_side STATIC s.cpp)\n");
    std::string found = Joined(LinkViolations(table, dir.path()));
    EXPECT_NE(found.find("src/base/CMakeLists.txt: kal_base links kal_mid: layer base may not use layer mid"), std::string::npos) << found;
    EXPECT_NE(found.find("kal_side (layer side) is made in src/mid/CMakeLists.txt, outside src/side"), std::string::npos) << found;
}

// printf alone stays undefined: bar() is referenced in a.o but defined in b.o, X::f() has a weak
// definition, and __gmon_start__ is only a weak reference.
TEST(LayerSymbols, NmOutputGivesStrongDefinitionsAndOutsideReferences) {
    LibrarySymbols s = ParseNmOutput(
        "\na.o:\n                 U _Z3barv\n0000000000000000 T _Z3foov\n0000000000000000 W _ZN1X1fEv\n"
        "                 U _ZN1X1fEv\n                 U printf\n                 w __gmon_start__\n"
        "\nb.o:\n0000000000000010 T _Z3barv\n0000000000000000 B counter\n0000000000000000 R kTable\n");
    EXPECT_EQ(s.defined, (std::set<std::string>{"_Z3foov", "_Z3barv", "counter", "kTable"}));
    EXPECT_EQ(s.undefined, (std::set<std::string>{"printf"}));
}

// Needs no archives, since SymbolViolations takes the symbol sets directly; each entry is written
// as {defined, undefined}.
TEST(LayerSymbols, ACallUpIsFoundAndACallDownIsNot) {
    LayerTable table = ReadLayerTable(kTable);
    std::map<std::string, LibrarySymbols> libs;
    // printf has no definer among the three libraries, so only the call to mid() is counted.
    libs["kal_base"] = {{"_Z4basev"}, {"_Z3midv", "printf"}};  // calls up into mid
    libs["kal_mid"] = {{"_Z3midv"}, {"_Z4basev"}};            // calls down into base
    // Of its two references only mid() is forbidden; base() is allowed, hence the count of 1 in
    // the second line.
    libs["kal_side"] = {{"_Z4sidev"}, {"_Z4basev", "_Z3midv"}};  // calls sideways
    std::vector<std::string> found = SymbolViolations(table, libs);
    ASSERT_EQ(found.size(), 2u) << ::testing::PrintToString(found);
    // The order is certain because the libraries are a std::map: kal_base is visited before
    // kal_side.
    EXPECT_EQ(found[0], "kal_base (layer base) calls 1 symbol(s) of kal_mid (layer mid), e.g. mid()");
    EXPECT_EQ(found[1], "kal_side (layer side) calls 1 symbol(s) of kal_mid (layer mid), e.g. mid()");
}

}  // namespace
}  // namespace kal::test
