// Path names and commands on single paths: existence, size, kind,
// directories, renaming, checksums and program-relative names.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <thread>

#include "libs/doslib_fixture.h"
#include "runtime/file_layer.h"

namespace kal::test {
namespace {

// out() writes a line feed inside a message as the four characters \x0A, so the doubled backslash
// makes this text match what a script prints, not the raw message.
constexpr const char* kWrongUsage = "1055 Wrong usage/parameters for this command!\\x0ARead the documentation!";

struct PathCase {
    const char* name;
    std::map<std::string, std::string> files;  // a name ending in '/' is a directory
    std::string script;
    std::string output;
};

class PathScripts : public ScriptTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(PathScripts, PrintWhatTheyShould) {
    for (const auto& [name, content] : GetParam().files) {
        // The slash at the end of the key picks mkdir, and the content string of such an entry is
        // ignored. back() needs a non-empty key.
        if (name.back() == '/') mkdir(dir.File(name).c_str(), 0777);
        else dir.Write(name, content);
    }
    EXPECT_EQ(Run(GetParam().script), GetParam().output) << GetParam().script;
    // Rows whose commands fail still end with code 0: the fixture leaves trapping off, so a
    // failure shows only through err() in the expected output.
    EXPECT_EQ(code, 0) << message;
}

// Both '/' and '\' count as separators. FullPath adds a '/' only when the first part is non-empty
// and does not already end in one of them, so "dir" gives dir/x while "d\" gives d\x. The "|"
// joined to some results makes an empty string visible.
const PathCase kNames[] = {
    {"FilePart", {}, "out(FilePart(\"a/b/c.txt\"), FilePart(\"a\\\\b\"), FilePart(\"c\"), FilePart(\"dir/\") .. \"|\")\n",
     "c.txt b c |\n"},
    {"PathPart", {},
     "out(PathPart(\"a/b/c.txt\"), PathPart(\"a\\\\b.txt\"), PathPart(\"/c.txt\"), PathPart(\"./x\"), "
     "PathPart(\"c.txt\") .. \"|\")\n",
     "a/b/ a\\ / ./ |\n"},
    {"FullPath", {}, "out(FullPath(\"dir\", \"x\"), FullPath(\"dir/\", \"x\"), FullPath(\"d\\\\\", \"x\"), FullPath(\"\", \"x\"))\n",
     "dir/x dir/x d\\x x\n"},
    {"MatchPatternNeverMatches", {}, "out(MatchPattern(\"abc\", \"abc\"), MatchPattern(\"abc\", \"#?\"))\n", "0 0\n"},
};
// The row's name becomes part of the test's name, so it must be unique in its table and hold only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Names, PathScripts, ::testing::ValuesIn(kNames),
                         [](const auto& info) { return std::string(info.param.name); });

// FileSize gives 4294967295 for a missing file, which tells it from an empty one, and Exists is 0
// for a directory. MakeDirectory accepts a directory that is already there but not a file of that
// name. Rename keeps only the last part of the new name, so "../../c.txt" lands in sub/c.txt;
// another file's name is refused, yet a change of case alone (b.txt to B.TXT) works.
const PathCase kPaths[] = {
    {"Exists", {{"f.txt", "abc"}, {"d/", ""}},
     "out(Exists(\"f.txt\"), Exists(\"F.TXT\"), Exists(\"missing\"), Exists(\"d\"))\nExists(\"\")\nout(err())\n",
     "1 1 0 0\n" + std::string(kWrongUsage) + "\n"},
    {"FileSize", {{"f.txt", "abc"}, {"d/", ""}, {"e.txt", ""}},
     "out(FileSize(\"f.txt\"), FileSize(\"e.txt\"), FileSize(\"missing\"), FileSize(\"d\"))\n", "3 0 4294967295 0\n"},
    {"IsDirectory", {{"f.txt", "abc"}, {"d/", ""}},
     "out(IsDirectory(\"d\"), IsDirectory(\"D/\"), IsDirectory(\"f.txt\"))\nout(IsDirectory(\"missing\"), err())\n",
     "1 1 0\nnil 1285 Error locking missing!\n"},
    {"MakeDirectoryMakesEveryLevel", {{"f.txt", ""}},
     "MakeDirectory(\"a/b/c\")\nout(IsDirectory(\"a/b/c\"), err())\nMakeDirectory(\"a/b\")\nout(err())\n"
     "MakeDirectory(\"f.txt/x\")\nout(err())\nMakeDirectory(\"f.txt\")\nout(err())\n",
     "1 0\n0\n1084 Error creating directory f.txt/x !\n1084 Error creating directory f.txt !\n"},
    {"ChangeDirectory", {{"sub/inner.txt", "x"}},
     "ChangeDirectory(\"sub\")\nout(Exists(\"inner.txt\"))\nChangeDirectory(\"..\")\nout(Exists(\"sub/inner.txt\"))\n"
     "ChangeDirectory(\"missing\")\nout(err())\n",
     "1\n1\n1048 Error locking directory missing !\n"},
    {"RenameStaysInTheDirectory", {{"sub/a.txt", "A"}, {"sub/b.txt", "B"}},
     "Rename(\"sub/a.txt\", \"../../c.txt\")\nout(err(), Exists(\"sub/c.txt\"), Exists(\"sub/a.txt\"))\n"
     "Rename(\"sub/c.txt\", \"b.txt\")\nout(err(), Exists(\"sub/c.txt\"))\nRename(\"sub/none\", \"x\")\nout(err())\n"
     "Rename(\"sub/b.txt\", \"B.TXT\")\nout(err(), ReadDirectory(\"sub\", {}, {}))\n",
     "0 1 0\n1144 Could not rename file! 1\n1144 Could not rename file!\n0 2 0\n"},
    {"CRC32", {{"abc.txt", "abc"}, {"e", ""}},
     "out(CRC32(\"abc.txt\"), CRC32(\"e\"))\nout(CRC32(\"missing\"), err())\n",
     "891568578 0\nnil 1045 Cannot read file missing !\n"},
};
INSTANTIATE_TEST_SUITE_P(Paths, PathScripts, ::testing::ValuesIn(kPaths),
                         [](const auto& info) { return std::string(info.param.name); });

using PathNames = ScriptTest;

TEST_F(PathNames, LinkedFilesAreReadThroughChunkNames) {
    std::string holder = dir.Write("applet.bin", "xxabcxx");
    // The name selects 3 bytes from offset 2 of the holder, the "abc" in "xxabcxx". The checksum
    // therefore equals that of a plain file holding "abc", and the opened file has length 3.
    std::string chunk = ":::chunk2:3*.txt@" + holder;
    EXPECT_EQ(Run("out(CRC32(\"" + chunk + "\"), Exists(\"" + chunk + "\"))\nOpenFile(1, \"" + chunk +
                  "\")\nout(FileLength(1), ReadString(1, 3), Eof(1))\n"),
              "891568578 1\n3 abc 1\n");
    EXPECT_EQ(code, 0) << message;
}

TEST_F(PathNames, ProgramRelativeNamesMatchWithoutRegardToCase) {
    std::string saved = ProgramPath();
    // PROGDIR: resolves against the directory of this path, so "player" need not exist as a file.
    // The setting outlives the fixture, which is why the old value is put back right after the
    // run.
    SetProgramPathForTesting(dir.File("player"));
    dir.Write("Data/Level.TXT", "12345");
    std::string out = Run(
        "out(Exists(\"PROGDIR:data/level.txt\"), FileSize(\"PROGDIR:DATA/level.txt\"), IsDirectory(\"PROGDIR:data\"))\n"
        "MakeDirectory(\"PROGDIR:data/new\")\nout(IsDirectory(\"PROGDIR:Data/New\"))\n");
    SetProgramPathForTesting(saved);
    EXPECT_EQ(out, "1 5 1\n1\n");
    EXPECT_EQ(code, 0) << message;
    struct stat st;
    // The exact spelling matters on a case-sensitive file system: it shows that the new directory
    // went into the existing Data and not into a second directory called data.
    EXPECT_EQ(stat(dir.File("Data/new").c_str(), &st), 0);
}

// Opening a pipe for reading waits for a writer, and reading it waits for
// data: names of pipes are refused instead. A writer that keeps connecting
// lets a command that does open the pipe return, so a regression fails
// instead of hanging.
TEST_F(PathNames, PipesAreNotOpened) {
    std::string pipe = dir.File("pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0666), 0);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        while (!done) {
            // With O_NONBLOCK, opening a pipe for writing fails at once while nobody has it open
            // for reading, so the loop sleeps and tries again instead of blocking where it could
            // not see the flag.
            int fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            EXPECT_EQ(write(fd, "abc", 3), 3);
            close(fd);
        }
    });
    std::string out = Run("out(Exists(\"pipe\"))\nOpenFile(1, \"pipe\")\nout(err())\nout(CRC32(\"pipe\"), err())\n");
    // The flag has to be set before the join, or the loop would never end. The join in turn keeps
    // pipe and done, captured by reference, alive for as long as the thread uses them.
    done = true;
    writer.join();
    EXPECT_EQ(out, "0\n1045 Cannot read file pipe !\nnil 1045 Cannot read file pipe !\n");
}

// A device never ends: there is no file's checksum to compute.
TEST_F(PathNames, DevicesHaveNoChecksum) {
    EXPECT_EQ(Run("out(CRC32(\"/dev/null\"), err())\n"), "nil 1045 Cannot read file /dev/null !\n");
}

}  // namespace
}  // namespace kal::test
