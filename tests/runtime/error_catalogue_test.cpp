// The error catalogue and its use: every code has one name, and the sources
// refer to codes by name only, defining none of their own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "error_code_scan.h"
#include "runtime/error_codes.h"

namespace kal::test {
namespace {

TEST(ErrorCatalogue, EveryCodeHasItsOwnName) {
    std::set<std::string> names;
    // Both ends are included and gaps are not allowed: a code in the range without a name stops
    // the test before its null pointer reaches the set of strings.
    for (ErrorCode code = kFirstErrorCode; code <= kLastErrorCode; ++code) {
        const char* name = ErrorName(code);
        ASSERT_NE(name, nullptr) << code;
        // insert gives false in second when the name is already there, which exposes two codes
        // sharing a name.
        EXPECT_TRUE(names.insert(name).second) << code << " repeats the name " << name;
    }
    // One step outside either end of the range there is no name, only null.
    EXPECT_EQ(ErrorName(kFirstErrorCode - 1), nullptr);
    EXPECT_EQ(ErrorName(kLastErrorCode + 1), nullptr);
    EXPECT_STREQ(ErrorName(kErrBrushNotFound), "BrushNotFound");
    EXPECT_STREQ(ErrorMessage(kErrBrushNotFound), "Could not find brush %ld!");
}

// Runs the scanner over a snippet. Signatures come from the separate declarations and from the
// snippet itself, and must be learned before Scan, which only looks them up.
std::vector<ErrorCodeFinding> ScanSnippet(const std::string& text, const std::string& declarations = {}) {
    ErrorCodeScanner scanner;
    scanner.LearnSignatures(declarations);
    scanner.LearnSignatures(text);
    return scanner.Scan("snippet.cpp", text);
}

// What the scanner takes for an error code, and what it leaves alone.
TEST(ErrorCodeScan, TellsCodesFromOtherNumbers) {
    // The rows differ in the context of the number, not in its size: return 1173 is a code because
    // the number is the whole value, while in return us / 1000 it is only an operand.
    struct Case {
        const char* snippet;
        const char* rule;  // nullptr: no finding
    } cases[] = {
        {"int F() { return 1173; }", "bare code"},
        {"int F(bool c) { return c ? 1228 : 1082; }", "bare code"},
        {"int F(bool c) { if (c) return kOk; return n < 3 ? kOk : 1066; }", "bare code"},
        {"void F() { ErrorCode e = 0; e = 1153; }", "bare code"},
        {"void F() { if (code == 1041) G(); }", "bare code"},
        {"void F() { switch (c) { case 1003: break; } }", "bare code"},
        {"void F() { RaiseError(L, 1133); }", "bare code"},
        {"void F() { Fail(1018); FailAt(1072, line, name); }", "bare code"},
        {"void F() { throw CompileFailure(1035, line); }", "bare code"},
        {"void F() { FormatErrorText(1212, buf, sizeof buf); }", "bare code"},
        {"void F() { Expect(Tok::To, 1101); }", "bare code"},
        {"TEST(A, B) { EXPECT_EQ(Run(\"x\"), 1217); }", "bare code"},
        {"TEST(A, B) { EXPECT_EQ(code, 1137); }", "bare code"},
        {"TEST(A, B) { EXPECT_EQ(r.error->code, 1109); }", "bare code"},
        {"TEST(A, B) { ObjectRegistry<S> brushes(1173, Free); }", "bare code"},
        {"struct Case { const char* s; ErrorCode code; } cases[] = {{\"a\", 1055}};", "bare code"},
        {"struct Bad { const char* s; ErrorCode code; };\nauto v = Values(Bad{\"a\", 1060});", "bare code"},
        {"struct C { int w, h; ErrorCode code; };\nconst C cases[] = {{1, 2, 1217}};", "bare code"},
        {"struct C { std::map<int, int> m; ErrorCode code; };\nstd::vector<C> v;\nvoid F() { v.push_back({{}, 1197}); }",
         "bare code"},
        {"const T rows[] = {{\"a\", kErrWrongUsage}, {\"b\", 1173}};", "bare code"},
        {"constexpr ErrorCode kErrBrushNotFound = 1173;", "local definition"},
        {"constexpr ErrorCode kWrongUsage = 1055;", "local definition"},
        {"enum : ErrorCode { kErrMine = 1200 };", "local definition"},
        {"#define kErrMine 1200\n", "local definition"},
        {"#define ERR_BRUSH 1173\n", "local definition"},
        // Sizes, times, modes and counts in the same range.
        {"char text[1024];", nullptr},
        {"void F() { Sleep(ms * 1000); int s = us / 1000; }", nullptr},
        {"void F() { SetScreen(1024, 768); }", nullptr},
        {"constexpr int kModeRead = 1005;", nullptr},
        {"const Entry kConstants[] = {{\"MODE_READ\", nullptr, 1005}};", nullptr},
        {"TEST(A, B) { EXPECT_EQ(shot.width, 1024); EXPECT_EQ(DisplayAttribute(29), 1024); }", nullptr},
        {"struct W { const char* call; int ms; } waits[] = {{\"Wait(50)\", 1000}};", nullptr},
        {"int F() { return us / 1000; }", nullptr},
        {"void F() { x = 1024; y = 1080; }", nullptr},
        {"#define BUFFER_SIZE 1024\n", nullptr},
        // Comments and texts are not code.
        {"// returns 1173 when missing\nconst char* s = \"1178 Could not find file handle 1!\";", nullptr},
        {"const char* s = R\"(return 1173;)\";", nullptr},
        {"int F() { return kErrBrushNotFound; }", nullptr},
    };
    // Expect takes its code as parameter 1 and ObjectRegistry as parameter 0. The row
    // ObjectRegistry<S> brushes(1173, Free) is therefore found through the type, as brushes itself
    // has no known signature.
    const std::string declarations = "bool Expect(Tok kind, ErrorCode code);\nObjectRegistry(ErrorCode notFound, Fn f);";
    for (const Case& c : cases) {
        std::vector<ErrorCodeFinding> found = ScanSnippet(c.snippet, declarations);
        if (!c.rule) {
            EXPECT_TRUE(found.empty()) << c.snippet << "\n  found " << (found.empty() ? "" : found[0].what);
            continue;
        }
        // found[0] below needs at least one finding, so an empty result ends the test here.
        ASSERT_FALSE(found.empty()) << c.snippet;
        // Only the first finding is compared, since a snippet may give several: both branches of c
        // ? 1228 : 1082 are reported.
        EXPECT_EQ(found[0].rule, c.rule) << c.snippet << "\n  found " << found[0].what;
    }
}

TEST(ErrorCodeScan, NamesTheLineOfEachFinding) {
    std::vector<ErrorCodeFinding> found = ScanSnippet("int F() {\n  if (a) return 1173;\n  return 1176;\n}\n");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].line, 2);
    EXPECT_EQ(found[1].line, 3);
    // The text joins the number with the reason it was taken for a code.
    EXPECT_EQ(found[0].what, "1173 (returned)");
}

// The sources of the player, the toolchain, the tests, the fuzz targets
// and the benchmarks.
std::vector<std::filesystem::path> ProjectSources() {
    std::vector<std::filesystem::path> files;
    const std::filesystem::path root = KAL_SOURCE_DIR;
    for (const char* dir : {"src", "tools", "tests", "fuzz", "bench"}) {
        // The directory iterator throws on a missing path, so absent directories are passed over.
        if (!std::filesystem::exists(root / dir)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / dir)) {
            const std::string ext = entry.path().extension().string();
            if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h" || ext == ".cc")) files.push_back(entry.path());
        }
    }
    return files;
}

std::string ReadFile(const std::filesystem::path& path) {
    // Binary mode keeps line ends as they are. A file that cannot be opened reads as an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ErrorCodeScan, SourcesNameEveryCodeFromTheCatalogue) {
    const std::filesystem::path root = KAL_SOURCE_DIR;
    const std::filesystem::path catalogue = root / "src" / "runtime" / "error_codes.h";
    std::vector<std::filesystem::path> files = ProjectSources();
    // A wrong root would find few files and let the scan pass with next to nothing checked.
    ASSERT_GT(files.size(), 100u);
    ErrorCodeScanner scanner;
    // A call in one file may use a function declared in another, so the signatures of all files
    // are learned before the first scan.
    for (const auto& file : files) scanner.LearnSignatures(ReadFile(file));
    std::ostringstream report;
    int count = 0;
    for (const auto& file : files) {
        // The catalogue is where codes are defined, so it gives signatures but is not scanned.
        // equivalent compares the files themselves, not the spelling of their paths.
        if (std::filesystem::equivalent(file, catalogue)) continue;
        const std::string relative = std::filesystem::relative(file, root).string();
        // This covers the tests too; the snippets above pass because the scanner drops the
        // contents of string literals.
        for (const ErrorCodeFinding& f : scanner.Scan(relative, ReadFile(file))) {
            report << f.file << ":" << f.line << ": " << f.rule << ": " << f.what << "\n";
            ++count;
        }
    }
    // The findings are gathered first, so one run lists all the places to change.
    EXPECT_EQ(count, 0) << "Name error codes from runtime/error_codes.h (kErr...), and add new codes there:\n"
                        << report.str();
}

}  // namespace
}  // namespace kal::test
