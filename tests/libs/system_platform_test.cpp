// The system library's commands that use the platform: waits and timers
// on the headless backend's virtual clock, date and time texts, and the
// requesters answered from the test.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <locale.h>
#include <string>

#include "libs/script_fixture.h"
#include "runtime/error_state.h"

namespace kal::test {
namespace {

class SystemWaits : public PlatformScriptTest {};

TEST_F(SystemWaits, WaitCountsInTicksSecondsOrMilliseconds) {
    struct Wait {
        const char* call;
        int64_t ms;
    } waits[] = {{"Wait(50)", 1000}, {"Wait(2, #SECONDS)", 2000}, {"Wait(250, #MILLISECONDS)", 250},
                 {"Wait(5, #TICKS)", 100}, {"Wait(0)", 0}, {"Wait(-5, #SECONDS)", 0}};
    for (const Wait& w : waits) {
        int64_t start = Now();
        Run(std::string(w.call) + "\n");
        int64_t took = (Now() - start) / 1000;
        EXPECT_EQ(code, kOk) << w.call;
        EXPECT_GE(took, w.ms) << w.call;
        EXPECT_LT(took, w.ms + 500) << w.call;
    }
}

// Numbers are milliseconds of the virtual clock, which also runs on with
// real time, so a reading may be a few milliseconds above the waits.
TEST_F(SystemWaits, APausedTimerHoldsItsTime) {
    std::string out = Run("StartTimer(1)\nWait(300, #MILLISECONDS)\nPauseTimer(1)\nWait(1, #SECONDS)\n"
                          "a = GetTimer(1)\nPauseTimer(1)\nb = GetTimer(1)\nResumeTimer(1)\nWait(200, #MILLISECONDS)\n"
                          "c = GetTimer(1)\nout(a, b, c)\nStopTimer(1)\nExitOnError(0)\nGetTimer(1)\n"
                          "out(GetLastError())\n");
    ASSERT_EQ(code, kOk);
    int a = 0, b = 0, c = 0, missing = 0;
    ASSERT_EQ(std::sscanf(out.c_str(), "%d %d %d\n%d", &a, &b, &c, &missing), 4) << out;
    EXPECT_GE(a, 300);
    EXPECT_LT(a, 400);
    EXPECT_EQ(b, a);
    EXPECT_GE(c, a + 200);
    EXPECT_LT(c, a + 300);
    EXPECT_EQ(missing, kErrTimerNotFound);
}

TEST_F(SystemWaits, StartTimerRestartsAnExistingTimer) {
    std::string out = Run("StartTimer(3)\nWait(500, #MILLISECONDS)\nStartTimer(3)\nout(GetTimer(3))\n");
    EXPECT_LT(std::stoi(out), 100) << out;
}

TEST_F(SystemWaits, WaitTimerWaitsOnlyTheRestAndRestarts) {
    int64_t start = Now();
    std::string out = Run("StartTimer(2)\nWait(150, #MILLISECONDS)\nWaitTimer(2, 400)\nout(GetTimer(2))\n"
                          "WaitTimer(2, 300, 0)\nout(GetTimer(2))\nWaitTimer(2, 100, 0)\nout(GetTimer(2))\n");
    int64_t took = (Now() - start) / 1000;
    ASSERT_EQ(code, kOk);
    int first = 0, second = 0, third = 0;
    ASSERT_EQ(std::sscanf(out.c_str(), "%d\n%d\n%d", &first, &second, &third), 3) << out;
    EXPECT_LT(first, 50);     // restarted after the wait
    EXPECT_GE(second, 300);   // waited up to 300 ms since the restart
    EXPECT_LT(second, 400);
    EXPECT_LT(third - second, 50);  // already past 100 ms: no wait
    EXPECT_GE(took, 700);
    EXPECT_LT(took, 1200);
}

TEST_F(SystemWaits, TimersAreFreedAtShutdown) {
    Run("For i = 1 To 100\n StartTimer(i)\nNext\n");
    EXPECT_EQ(code, kOk);
    // The release stages run in TearDown; a leak would fail the sanitizer build.
}

class SystemDates : public PlatformScriptTest {};

TEST_F(SystemDates, TimeTextsHaveTheirFixedForms) {
    std::string out = Run("out(GetTime(0))\nout(GetTime(1))\nout(GetTime())\n");
    EXPECT_THAT(out, ::testing::MatchesRegex("[0-2][0-9]:[0-5][0-9]\n[0-2][0-9]:[0-5][0-9]:[0-6][0-9]\n"
                                             "[0-2][0-9]:[0-5][0-9]\n"));
}

TEST_F(SystemDates, DateAndWeekdayFollowTheLocaleAndTheNumbersTheClock) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::string out = Run("out(GetDateNum(#DATEYEAR), GetDateNum(#DATEMONTH), GetDateNum(#DATEDAY), GetDateNum(9))\n"
                          "out(GetDate())\nout(GetWeekday())\nt = GetDateNum(#DATETIME)\n"
                          "out(Int(t / 10000) < 24, Int(t / 100) % 100 < 60, t % 100 < 61)\n");
    std::string ymd = std::to_string(tm.tm_year + 1900) + " " + std::to_string(tm.tm_mon + 1) + " " +
                      std::to_string(tm.tm_mday) + " 0\n";
    // The user's locale (LC_TIME of the environment) names the date's form
    // and the weekday; in the C locale they are MM/dd/yy and English names.
    char date[64], weekday[64];
    locale_t user = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
    ASSERT_NE(user, static_cast<locale_t>(0));
    strftime_l(date, sizeof date, "%x", &tm, user);
    strftime_l(weekday, sizeof weekday, "%A", &tm, user);
    freelocale(user);
    // (a run across midnight could see two dates; the test accepts only one)
    EXPECT_EQ(out, ymd + date + "\n" + weekday + "\n1 1 1\n");
}

class SystemRequests : public PlatformScriptTest {};

TEST_F(SystemRequests, SystemRequestReturnsTheButtonNumber) {
    Answer("1");
    Answer("2");
    Answer("3");
    EXPECT_EQ(Run("For i = 1 To 3\n out(SystemRequest(\"Title\", \"Body\", \"Yes|No|Maybe\"))\nNext\n"),
              "1\n2\n0\n");
    EXPECT_EQ(code, kOk);
}

TEST_F(SystemRequests, FileRequestGivesPathsOrTheEmptyMark) {
    Answer("/data/pics/a.png");
    Answer("cancel");
    Answer("/data/a.txt|/data/b.txt");
    Answer("cancel");
    EXPECT_EQ(Run("out(FileRequest(\"Open\", \"png|jpg\"))\nout(\"[\" .. FileRequest(\"Open\", \"\") .. \"]\")\n"
                  "t = FileRequest(\"Pick\", \"*\", #REQ_MULTISELECT, \"/data\")\nout(ListItems(t), t[0], t[1], "
                  "\"[\" .. t[2] .. \"]\")\nt = FileRequest(\"Pick\", \"*\", #REQ_MULTISELECT)\n"
                  "out(ListItems(t), \"[\" .. t[0] .. \"]\")\n"),
              "/data/pics/a.png\n[]\n3 /data/a.txt /data/b.txt []\n1 []\n");
    EXPECT_EQ(code, kOk);
}

TEST_F(SystemRequests, PathAndStringRequests) {
    Answer("/home/user/music");
    Answer("cancel");
    Answer("hello world");
    Answer("12.5x.3");
    Answer("cancel");
    EXPECT_EQ(Run("out(PathRequest(\"Where\"))\nout(\"[\" .. PathRequest(\"Where\", #REQ_SAVEMODE, \"/tmp\") .. \"]\")\n"
                  "out(StringRequest(\"Name\", \"Enter\", \"default\"))\nout(StringRequest(\"N\", \"Number\", \"\", 3))\n"
                  "out(\"[\" .. StringRequest(\"Name\", \"Enter\") .. \"]\")\n"),
              "/home/user/music\n[]\nhello world\n12.53\n[]\n");
    EXPECT_EQ(code, kOk);
}

TEST_F(SystemRequests, BadModesAndTypesAreRefused) {
    for (const char* call : {"FileRequest(\"t\", \"\", 3)", "PathRequest(\"t\", #REQ_MULTISELECT)",
                             "StringRequest(\"t\", \"b\", \"\", 1)", "SystemRequest(\"t\", \"b\")"}) {
        Run(std::string(call) + "\n");
        EXPECT_EQ(code, std::string(call).rfind("SystemRequest", 0) == 0 ? kErrNotEnoughArguments : kErrWrongUsage) << call;
    }
}

}  // namespace
}  // namespace kal::test
