// The example scripts compile with the player's constants, load and print
// what they promise.
#include <gtest/gtest.h>

#include "tools/roundtrip_fixture.h"

namespace kal::test {
namespace {

// The scripts are read from the source tree through KAL_SOURCE_DIR, so an edited example is tested
// without being copied or built first.
std::string Example(const char* name) { return std::string(KAL_SOURCE_DIR) + "/examples/" + name; }

TEST_F(RoundTrip, HelloGreets) {
    EXPECT_EQ(RunFile(Example("hello.kls")), "Hello, world!\n3...\n2...\n1...\nBye.\n");
    EXPECT_EQ(code, 0);
}

TEST_F(RoundTrip, LabelsLapsThreeTimes) {
    EXPECT_EQ(RunFile(Example("labels.kls")), "lap 1 of 3\nlap 2 of 3\nlap 3 of 3\nfinished\n");
    EXPECT_EQ(code, 0);
}

// Searches for chosen lines instead of comparing the whole output, so other lines of tour.kls can
// change without failing here. The exit code comes first, with the output as its message, so a
// script that stops early shows how far it got.
TEST_F(RoundTrip, TourRunsToTheEnd) {
    std::string out = RunFile(Example("tour.kls"));
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("numbers: 42 255 16 10 65\n"), std::string::npos) << out;
    EXPECT_NE(out.find("integer division and remainder: 3 2 -3 -2\n"), std::string::npos);
    EXPECT_NE(out.find("bits: 255 48 5 16 16 4294967295\n"), std::string::npos);
    EXPECT_NE(out.find("min and max: 1 9\n"), std::string::npos);
    EXPECT_NE(out.find("factorial 10: 3628800\n"), std::string::npos);
    EXPECT_NE(out.find("counters: 2 101\n"), std::string::npos);
    EXPECT_NE(out.find("balance: 15\n"), std::string::npos);
    EXPECT_NE(out.find("round 5 odd\n"), std::string::npos);
    EXPECT_NE(out.find("total: 13 n: -1\n"), std::string::npos) << out;
}

}  // namespace
}  // namespace kal::test
