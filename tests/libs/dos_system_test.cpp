// Execute, Run, GetTempFileName, GetVolumeName and GetVolumeInfo.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "libs/doslib_fixture.h"

namespace kal::test {
namespace {

using SystemCommands = ScriptTest;

// Asks the system directly, so a result does not depend on the script command of the same name;
// unlike that command, it is also true for directories.
bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

TEST_F(SystemCommands, ExecuteWaitsForTheProgram) {
    // The sleep delays out.txt, so the read after the script can find its text only if Execute
    // waited. The second command puts the program in quotes, with its arguments following outside
    // them.
    Run("Execute(\"sleep 0.2; echo done > out.txt\")\nout(Exists(\"out.txt\"))\n"
        "Execute(\"\\\"/bin/sh\\\" -c 'echo quoted > q.txt'\")\n");
    EXPECT_EQ(code, 0) << message;
    EXPECT_EQ(ReadFileText(dir.File("out.txt")), "done\n");
    EXPECT_EQ(ReadFileText(dir.File("q.txt")), "quoted\n");
}

TEST_F(SystemCommands, CommandLinesNeedAProgram) {
    EXPECT_EQ(Run("Execute(\"\\\"unclosed x\")\nout(err())\nRun(\"\")\nout(err())\n"),
              "1055 Wrong usage/parameters for this command!\\x0ARead the documentation!\n"
              "1055 Wrong usage/parameters for this command!\\x0ARead the documentation!\n");
}

TEST_F(SystemCommands, RunReturnsAtOnceAndLeavesNoChildBehind) {
    Run("Run(\"echo started > run.txt\")\n");
    EXPECT_EQ(code, 0) << message;
    // Polls for up to 5 seconds (500 times 10 ms). It waits for the whole text because the shell
    // creates the file before echo fills it.
    for (int i = 0; i < 500 && ReadFileText(dir.File("run.txt")) != "started\n"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(ReadFileText(dir.File("run.txt")), "started\n");
    errno = 0;
    // Only a process without children gets -1 with ECHILD. A child still running would give 0, and
    // one that ended without being collected would give its process id.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(SystemCommands, TemporaryFilesAreNewAndDeletedAtShutdown) {
    const char* saved = std::getenv("TMPDIR");
    // The value is copied before setenv, which may invalidate the pointer getenv returned;
    // afterwards the pointer serves only to tell a set variable from an unset one.
    std::string savedValue = saved ? saved : "";
    setenv("TMPDIR", dir.path().c_str(), 1);
    std::string out = Run("a = GetTempFileName()\nb = GetTempFileName()\nout(a)\nout(b)\nout(a = b, FileSize(a))\n");
    if (saved) setenv("TMPDIR", savedValue.c_str(), 1);
    else unsetenv("TMPDIR");
    EXPECT_EQ(code, 0) << message;
    std::string a = out.substr(0, out.find('\n'));
    std::string b = out.substr(a.size() + 1, out.find('\n', a.size() + 1) - a.size() - 1);
    EXPECT_EQ(a.rfind(dir.path() + "/", 0), 0u) << a;
    EXPECT_TRUE(Exists(a));
    EXPECT_TRUE(Exists(b));
    // The first 0 says that the two names differ, the second that the file exists and is empty; a
    // missing file would give 4294967295.
    EXPECT_TRUE(out.ends_with("\n0 0\n")) << out;
    // TearDown runs the same stages once more, so they have to cope with a second run.
    ReleaseLibraries();
    EXPECT_FALSE(Exists(a));
    EXPECT_FALSE(Exists(b));
}

TEST_F(SystemCommands, VolumeNameIsTheMountPointOfThePath) {
    std::string out = Run("out(GetVolumeName(\".\"))\n");
    EXPECT_EQ(code, 0) << message;
    std::string mount = out.substr(0, out.size() - 1);
    ASSERT_FALSE(mount.empty());
    struct stat here, top, above;
    ASSERT_EQ(stat(".", &here), 0);
    ASSERT_EQ(stat(mount.c_str(), &top), 0);
    EXPECT_EQ(here.st_dev, top.st_dev);
    EXPECT_EQ(dir.path().rfind(mount, 0), 0u) << mount;
    // The parent of a mount point lies on another device. The root is left out because its ".." is
    // the root itself.
    if (mount != "/") {
        ASSERT_EQ(stat((mount + "/..").c_str(), &above), 0);
        EXPECT_NE(above.st_dev, top.st_dev);
    }
    EXPECT_EQ(Run("GetVolumeName(\"none/such\")\nout(err())\n"), "1285 Error locking none/such!\n");
}

TEST_F(SystemCommands, VolumeSpaceFreeAndUsed) {
    std::string out = Run("out(GetVolumeInfo(\".\", #FREESPACE))\nout(GetVolumeInfo(\".\", #USEDSPACE))\n");
    EXPECT_EQ(code, 0) << message;
    // stod stops at the line feed, so the first call reads just the first line and the second
    // starts behind it.
    double freeBytes = std::stod(out), usedBytes = std::stod(out.substr(out.find('\n') + 1));
    struct statvfs vfs;
    ASSERT_EQ(statvfs(".", &vfs), 0);
    double total = double(vfs.f_blocks) * vfs.f_frsize;
    double slack = 64.0 * 1024 * 1024;  // other programs write meanwhile
    EXPECT_NEAR(freeBytes, double(vfs.f_bavail) * vfs.f_frsize, slack);
    // Free space is what ordinary users may still take (f_bavail), so blocks reserved for the
    // superuser count as used in this sum.
    EXPECT_NEAR(freeBytes + usedBytes, total, slack);
    EXPECT_EQ(Run("GetVolumeInfo(\"none\", #FREESPACE)\nout(err())\n"), "1285 Error locking none!\n");
}

}  // namespace
}  // namespace kal::test
