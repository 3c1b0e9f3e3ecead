// The command and constant tables of the libraries: sizes, names that
// resolve, and constants that agree wherever two libraries share a name.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "commands/command_list.h"
#include "commands/library_list.h"
#include "startup/player_libraries.h"
#include "commands/registration.h"
#include "format/player_constants.h"
#include "libs/script_fixture.h"

namespace kal::test {
namespace {

// Compares names by content and with case. An unknown name gives null, which the caller has to
// check before using the result.
const LibraryDescriptor* Library(const std::string& name) {
    for (size_t i = 0; i < kPlayerLibraryCount; ++i)
        if (PlayerLibraries()[i]->name == name) return PlayerLibraries()[i];
    return nullptr;
}

// The table ends at the entry whose name is null. A library without a table (null pointer) counts
// as 0.
size_t ConstantCount(const LibraryDescriptor* lib) {
    size_t n = 0;
    for (const ConstantEntry* e = lib->constants; e && e->name; ++e) ++n;
    return n;
}

TEST(LibraryTables, HaveTheirDocumentedSizes) {
    const std::map<std::string, std::pair<int, size_t>> sizes = {
        // name: {commands (-1: built elsewhere), constants}
        {"string", {23, 0}},   {"math", {47, 1}},         {"system", {48, 26}},    {"graphics", {-1, 72}},
        {"draw", {-1, 27}},    {"moveobject", {-1, 7}},   {"event", {-1, 24}},     {"text", {-1, 20}},
        {"sound", {-1, 6}},    {"brush", {-1, 3}},        {"transitionfx", {-1, 146}}, {"layers", {-1, 0}},
        {"anim", {-1, 0}},     {"display", {-1, 0}},      {"bgpic", {-1, 0}},      {"sprite", {-1, 0}},
    };
    for (const auto& [name, size] : sizes) {
        const LibraryDescriptor* lib = Library(name);
        ASSERT_NE(lib, nullptr) << name;
        // The guard keeps -1 away from the cast to size_t, where it would become a huge count; for
        // those libraries only the constants are counted.
        if (size.first >= 0) {
            EXPECT_EQ(CommandCount(lib->commands), static_cast<size_t>(size.first)) << name;
        }
        EXPECT_EQ(ConstantCount(lib), size.second) << name;
    }
}

// The compiler resolves #NAME from the plain tables of format/: every
// library registers exactly its table there, so the two cannot drift apart.
TEST(LibraryTables, RegisterTheTablesTheCompilerResolves) {
    // Has to stop the test on a mismatch, because the loop below uses one index for both arrays.
    ASSERT_EQ(kLibraryConstantsCount, kPlayerLibraryCount);
    for (size_t i = 0; i < kPlayerLibraryCount; ++i) {
        const LibraryDescriptor* lib = PlayerLibraries()[i];
        EXPECT_STREQ(PlayerConstantTables()[i].library, lib->name);
        // Compares the pointers, not the entries: an equal copy of the table would fail, since a
        // copy could later be changed on one side only.
        EXPECT_EQ(PlayerConstantTables()[i].constants, lib->constants) << lib->name;
    }
}

TEST(LibraryTables, SharedConstantNamesAgreeAndNamesAreUnique) {
    std::map<std::string, double> seen;
    for (size_t i = 0; i < kPlayerLibraryCount; ++i) {
        const LibraryDescriptor* lib = PlayerLibraries()[i];
        std::map<std::string, int> inThisLibrary;
        for (const ConstantEntry* e = lib->constants; e && e->name; ++e) {
            // A null text marks a numeric constant, so these tables may not hold string constants.
            EXPECT_EQ(e->text, nullptr) << e->name;
            // A new map entry starts at 0, so the first sighting gives 1 and a repeat gives 2,
            // which fails. The map is new for each library because the same name may appear in
            // several of them.
            EXPECT_EQ(++inThisLibrary[e->name], 1) << lib->name << " lists " << e->name << " twice";
            // emplace leaves an existing entry alone, so a later library is compared with the
            // value from the first one that listed the name.
            auto [it, fresh] = seen.emplace(e->name, e->number);
            if (!fresh) {
                EXPECT_EQ(it->second, e->number) << e->name << " differs in " << lib->name;
            }
        }
        std::map<std::string, int> commands;
        // Unlike the constants, the command table is read without a null check: a library must
        // have one, even if it holds nothing but the closing entry.
        for (const CommandEntry* c = lib->commands; c->name; ++c) {
            EXPECT_NE(c->handler, nullptr) << c->name;
            EXPECT_EQ(++commands[c->name], 1) << lib->name << " lists " << c->name << " twice";
        }
    }
}

class RegisteredConstants : public ScriptTest {};

TEST_F(RegisteredConstants, ResolveByNameInAnyCase) {
    const std::pair<const char*, double> samples[] = {
        {"notransparency", 4294967295.0}, {"CENTER", -100000}, {"ScrollWest", 47}, {"RANDOMPARAMETER", -1},
        {"DISSOLVE", 139},                {"PI", 3.141592653589793}, {"req_multiselect", 1}, {"PRGTYPE_PROGRAM", 2},
        {"JOYNODIR", 8},                  {"HEXNUMERICAL", 4}, {"SHDWNORTHWEST", 7}, {"UPPERCURVE", 7},
        {"STEREO16", 3},                  {"VANILLACOPY", -1}, {"FILLTEXTURE", 3}, {"CLIPREGION", 35},
    };
    for (const auto& [name, value] : samples) {
        // Both results start with values that no sample expects. NAN equals nothing, itself
        // included, so a lookup that returned true without storing a number would fail below.
        const char* text = "unset";
        double number = NAN;
        ASSERT_TRUE(FindConstant(L, name, &text, &number)) << name;
        EXPECT_EQ(text, nullptr) << name;
        EXPECT_EQ(number, value) << name;
    }
    const char* text;
    double number;
    EXPECT_FALSE(FindConstant(L, "NOSUCHCONSTANT", &text, &number));
}

TEST_F(RegisteredConstants, ScriptsSeeTheValuesAndCommandsTheirNames) {
    EXPECT_EQ(Eval("#NOTRANSPARENCY, #SCROLLSOUTH, #BYTE, #ONKEYDOWNALL, #MONO16"), "4294967295 50 7 14 1");
    // The lookup ignores case and returns the registered spelling, not the one passed in.
    EXPECT_STREQ(LookupCommandName("strlen"), "StrLen");
    EXPECT_STREQ(LookupCommandName("BITCOMPLEMENT"), "BitComplement");
    EXPECT_STREQ(LookupCommandName("debugval"), "DebugVal");
}

}  // namespace
}  // namespace kal::test
