// Every command of the string, math and system libraries called many
// times with arbitrary argument lists: it must return results or a code,
// never crash or touch memory it does not own (the sanitizer build runs
// this too). The arguments come from a fixed seed, so a failure repeats.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <set>
#include <string>

#include "commands/command_list.h"
#include "commands/library_list.h"
#include "libs/script_fixture.h"

namespace kal::test {
namespace {

// Commands that wait for time or a person, or switch on global tracing.
const std::set<std::string> kSkipped = {"Wait", "WaitTimer", "SystemRequest", "FileRequest", "PathRequest",
                                        "StringRequest", "DebugOutput", "End"};

const double kNumbers[] = {0, -1, 1, 0.5, -0.5, 2.5, 3, 6, 7, 8, 16, 31, 32, 33, 36, 37, 255, 256, 1000, 100000,
                           -100000, 2147483648.0, 4294967295.0, -2147483649.0, 1e10, 1e300, -1e300, INFINITY,
                           -INFINITY, NAN};
const char* const kTexts[] = {"", "a", "abc", "$FF", "0x", "-", "%", "%12", "12abc", " 12 ", "-$1F", "1e5", "A|B|C",
                              ",", ",,a,", "xxabxx", "Table", "0x7fffffff", "zz"};

class ArgumentRobustness : public ScriptTest {
protected:
    void PushArbitrary(std::mt19937& rng) {
        switch (rng() % 8) {
            case 0: PushNil(L); break;
            case 1:
            case 2: PushNumber(L, kNumbers[rng() % std::size(kNumbers)]); break;
            case 3:
            case 4: PushString(L, kTexts[rng() % std::size(kTexts)]); break;
            case 5: {
                std::string s(rng() % 3000, 'a' + static_cast<char>(rng() % 3));
                if (!s.empty()) s[rng() % s.size()] = '\0';
                PushLString(L, s.data(), s.size());
                break;
            }
            case 6: PushTable(rng); break;
            default: GetGlobal(L, "strlen"); break;
        }
    }

    // Lists of numbers, of texts, mixed ones, and one with a __tostring
    // that fails.
    void PushTable(std::mt19937& rng) {
        PushNewTable(L);
        int t = GetTop(L);
        int kind = static_cast<int>(rng() % 4);
        int n = static_cast<int>(rng() % 40);
        for (int i = 0; i < n; ++i) {
            if (kind == 0 || (kind == 2 && i % 3 == 0)) PushNumber(L, kNumbers[rng() % std::size(kNumbers)]);
            else PushString(L, kTexts[rng() % std::size(kTexts)]);
            RawSetIndex(L, t, i);
        }
        if (kind == 3) {
            PushNewTable(L);
            PushString(L, "__tostring");
            GetGlobal(L, "div");
            RawSetAt(L, -3);
            SetMetatableAt(L, t);
        }
    }
};

TEST_F(ArgumentRobustness, CommandsNeverCrashOnArbitraryArguments) {
    std::vector<std::string> names;
    for (size_t i = 0; i < CommandLibraryCount(); ++i) {
        CommandLibrary lib = CommandLibraryAt(i);
        std::string library = lib.name;
        if (library != "string" && library != "math" && library != "system") continue;
        for (const CommandEntry* c = lib.commands; c->name; ++c)
            if (!kSkipped.count(c->name)) names.push_back(c->name);
    }
    ASSERT_EQ(names.size(), 23u + 47u + 48u - kSkipped.size());

    std::mt19937 rng(20261220);
    std::string quiet;
    testing::internal::CaptureStdout();  // DebugPrint writes there
    int failures = 0, successes = 0;
    for (int round = 0; round < 150; ++round) {
        for (const std::string& name : names) {
            std::string lower;
            for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            GetGlobal(L, lower.c_str());
            ASSERT_EQ(TypeAt(L, -1), kTypeFunction) << name;
            int argc = static_cast<int>(rng() % 6);
            for (int i = 0; i < argc; ++i) PushArbitrary(rng);
            ErrorCode result = ProtectedCall(L, argc, 0);
            (result == 0 ? successes : failures)++;
            EXPECT_TRUE(result == 0 || (result >= kFirstErrorCode && result <= kLastErrorCode)) << name << " gave " << result;
            SetTop(L, 0);
        }
    }
    quiet = testing::internal::GetCapturedStdout();
    // Both outcomes occur: the arguments reach the commands' bodies.
    EXPECT_GT(successes, 1000);
    EXPECT_GT(failures, 1000);
}

}  // namespace
}  // namespace kal::test
