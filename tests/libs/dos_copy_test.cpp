// CopyFile: single files, new names, trees, overwriting, protection, the
// callback, and what a failing or stopped copy leaves behind.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "libs/doslib_fixture.h"
#include "runtime/error_state.h"

namespace kal::test {
namespace {

// Runs scripts that call CopyFile in a temporary directory and compares the script's output, the
// error state in code and message, and the files on disk with fixed values. A test lays out files
// through dir, Run plays the script, and then There, Names and Stat look at the result with plain
// POSIX calls instead of script commands. With trapping off a failed copy does not stop the
// script, so most scripts end by printing err(). The parameterized suites derive from Copying to
// share these helpers.
class Copying : public ScriptTest {
protected:
    // lstat looks at the name itself, so a link counts as present even when its target is gone.
    bool There(const std::string& name) {
        struct stat st;
        return lstat(dir.File(name).c_str(), &st) == 0;
    }
    // Hidden names are kept and only the two dot entries dropped, so a stray file shows up in an
    // exact comparison. readdir gives no fixed order, hence the sort. A directory that cannot be
    // opened gives the same empty list as one without entries.
    std::vector<std::string> Names(const std::string& sub) {
        std::vector<std::string> names;
        DIR* d = opendir(dir.File(sub).c_str());
        while (dirent* e = d ? readdir(d) : nullptr)
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
        if (d) closedir(d);
        std::sort(names.begin(), names.end());
        return names;
    }
    // Follows links. The struct starts zeroed, so a missing file yields mode 0 and time 0 instead
    // of leftover stack data.
    struct stat Stat(const std::string& name) {
        struct stat st {};
        stat(dir.File(name).c_str(), &st);
        return st;
    }
};

TEST_F(Copying, AFileGoesIntoADirectoryMadeWhenMissingWithItsTimesAndPermissions) {
    // 70000 bytes are four blocks of 16384 and a rest of 4464, so full blocks and a short last one
    // are both copied.
    dir.Write("src.bin", std::string(70000, 'q'));
    chmod(dir.File("src.bin").c_str(), 0640);
    // The source gets its old time before the copies are made; otherwise a copy stamped with the
    // current time could pass as one that kept its source's time.
    Run("SetFileAttributes(\"src.bin\", {time = \"05-Jan-2008 13:45:09\"})\nCopyFile(\"src.bin\", \"out/deep\")\n"
        "CopyFile(\"src.bin\", \"out\", \"../renamed.bin\")\nout(err())\n");
    EXPECT_EQ(code, 0) << message;
    EXPECT_EQ(ReadFileText(dir.File("out/deep/src.bin")), std::string(70000, 'q'));
    EXPECT_EQ(ReadFileText(dir.File("out/renamed.bin")), std::string(70000, 'q'));
    EXPECT_FALSE(There("renamed.bin")) << "a new name is a name, not a path";
    EXPECT_EQ(Stat("out/deep/src.bin").st_mtime, Stat("src.bin").st_mtime);
    EXPECT_EQ(Stat("out/deep/src.bin").st_mode & 0777, 0640u);
}

TEST_F(Copying, TreesAreCopiedBelowTheDestinationWithHiddenFiles) {
    // Each file holds its own path as text, so contents that end up under the wrong name are
    // noticed.
    for (const char* name : {"src/a.txt", "src/.hidden", "src/sub/b.txt", "src/sub/deeper/c.txt", "elsewhere/t.txt"})
        dir.Write(name, name);
    chmod(dir.File("src/sub").c_str(), 0750);
    // The link to a directory is missing from the names expected in dst, while the link to a file
    // appears there and reads as its target's text.
    ASSERT_EQ(symlink(dir.File("elsewhere").c_str(), dir.File("src/dirlink").c_str()), 0);
    ASSERT_EQ(symlink(dir.File("elsewhere/t.txt").c_str(), dir.File("src/filelink").c_str()), 0);
    // Creating entries in a directory updates its modification time. The 1999 time can therefore
    // survive on dst/sub only if it is set after b.txt and deeper have been put there.
    Run("SetFileAttributes(\"src/sub\", {time = \"01-Mar-1999 10:00:00\"})\nCopyFile(\"src\", \"dst\")\nout(err())\n");
    EXPECT_EQ(code, 0) << message;
    EXPECT_EQ(Names("dst"), (std::vector<std::string>{".hidden", "a.txt", "filelink", "sub"}));
    EXPECT_EQ(ReadFileText(dir.File("dst/sub/deeper/c.txt")), "src/sub/deeper/c.txt");
    EXPECT_EQ(ReadFileText(dir.File("dst/filelink")), "elsewhere/t.txt");
    EXPECT_EQ(Stat("dst/sub").st_mode & 0777, 0750u);
    EXPECT_EQ(Stat("dst/sub").st_mtime, Stat("src/sub").st_mtime);
}

TEST_F(Copying, AFileCopiedOntoItselfKeepsItsContents) {
    dir.Write("d/a.txt", "precious");
    // The first call reaches the source through its own directory, the second through names that
    // differ in case. Opening the destination for writing before noticing the match would truncate
    // the very file that is to be read.
    Run("CopyFile(\"d/a.txt\", \"d\")\nCopyFile(\"d/a.txt\", \"D\", \"A.txt\")\nout(err())\n");
    EXPECT_EQ(code, 0) << message;
    EXPECT_EQ(ReadFileText(dir.File("d/a.txt")), "precious");
    EXPECT_EQ(Names("d"), std::vector<std::string>{"a.txt"}) << "the new name matches a.txt without regard to case";
}

// One failing script and its exact output; name becomes the last part of the test's name.
struct RefusedCopy {
    const char* name;
    const char* script;
    const char* output;
};

class RefusedCopies : public Copying, public ::testing::WithParamInterface<RefusedCopy> {};

// The source tree and file.txt exist in each case, and both listings are exact, so a destination
// directory made before the refusal would fail the test.
TEST_P(RefusedCopies, GiveTheirCodeAndCreateNothing) {
    dir.Write("src/a.txt", "x");
    dir.Write("file.txt", "x");
    EXPECT_EQ(Run(GetParam().script), GetParam().output);
    EXPECT_EQ(Names(""), (std::vector<std::string>{"file.txt", "src"}));
    EXPECT_EQ(Names("src"), (std::vector<std::string>{"a.txt"}));
}

// The \\x0A in the expected texts is a backslash escape, not a line break: out prints the newline
// inside the message that way. In DestinationIsAFile the target already exists as a file, and
// since a destination is taken as a directory, the error is about creating one.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedCopies,
    ::testing::Values(
        RefusedCopy{"MissingSource", "CopyFile(\"none\", \"dst\")\nout(err())\n", "1285 Error locking none!\n"},
        RefusedCopy{"EmptyPath", "CopyFile(\"\", \"dst\")\nout(err())\nCopyFile(\"src\", \"\")\nout(err())\n",
                    "1055 Wrong usage/parameters for this command!\\x0ARead the documentation!\n"
                    "1055 Wrong usage/parameters for this command!\\x0ARead the documentation!\n"},
        RefusedCopy{"DirectoryWithNewName", "CopyFile(\"src\", \"dst\", \"x\")\nout(err())\n",
                    "1055 Wrong usage/parameters for this command!\\x0ARead the documentation!\n"},
        RefusedCopy{"TreeIntoItself", "CopyFile(\"src\", \"src\")\nout(err())\n",
                    "1055 Wrong usage/parameters for this command!\\x0ARead the documentation!\n"},
        RefusedCopy{"DestinationIsAFile", "CopyFile(\"src/a.txt\", \"file.txt\")\nout(err())\n",
                    "1084 Error creating directory file.txt !\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Kept apart from the refused cases above because here the destination directory is left behind:
// src/inner exists after the refusal, but nothing was copied into it.
TEST_F(Copying, ATreeBelowItselfIsRefused) {
    dir.Write("src/a.txt", "x");
    EXPECT_EQ(Run("CopyFile(\"src\", \"src/inner\")\nout(err())\n"),
              "1055 Wrong usage/parameters for this command!\\x0ARead the documentation!\n");
    // This listing proves that inner exists; the next one, being empty, could not show that by
    // itself.
    EXPECT_EQ(Names("src"), (std::vector<std::string>{"a.txt", "inner"}));
    EXPECT_EQ(Names("src/inner"), std::vector<std::string>{});
}

// Every callback call is printed; the answer to each action comes from
// the table answers.
constexpr const char* kCallback =
    "Function cb(msg)\n If msg.action = #COPYFILE_STATUS\n  out(\"status\", msg.copied, msg.filesize)\n"
    " Else\n  out(msg.action, msg.destination)\n EndIf\n Return answers[msg.action]\nEndFunction\n";

// copied is a running total, not the size of the last block: 40000 bytes give 16384, then 32768,
// then the remaining 7232 bring it to 40000. Answer 0 to a status call lets the copy go on.
TEST_F(Copying, StatusAfterEveryBlockOfSixteenKilobytes) {
    dir.Write("big.bin", std::string(40000, 'b'));
    std::string out = Run(std::string(kCallback) + "answers = {[0] = 0}\nCopyFile(\"big.bin\", \"d\", \"\", cb)\n");
    EXPECT_EQ(code, 0) << message;
    EXPECT_EQ(out, "status 16384 40000\nstatus 32768 40000\nstatus 40000 40000\n");
    EXPECT_EQ(ReadFileText(dir.File("d/big.bin")), std::string(40000, 'b'));
}

TEST_F(Copying, OverwritingAsksTheCallbackAndProtectedFilesAreSkippedWithoutOne) {
    dir.Write("a.txt", "new");
    dir.Write("d/a.txt", "old");
    dir.Write("d/ro.txt", "old");
    chmod(dir.File("d/ro.txt").c_str(), 0444);
    // Action 1 asks about overwriting. Answer 0 skips the file, so no status line follows the
    // question.
    EXPECT_EQ(Run(std::string(kCallback) + "answers = {[0] = 0, [1] = 0}\nCopyFile(\"a.txt\", \"d\", \"\", cb)\n"),
              "1 d/a.txt\n");
    EXPECT_EQ(ReadFileText(dir.File("d/a.txt")), "old");
    // Without a callback nobody is asked: the writable a.txt is replaced, while ro.txt with mode
    // 0444 keeps its text.
    Run("CopyFile(\"a.txt\", \"d\")\nCopyFile(\"a.txt\", \"d\", \"ro.txt\")\n");
    EXPECT_EQ(ReadFileText(dir.File("d/a.txt")), "new");
    EXPECT_EQ(ReadFileText(dir.File("d/ro.txt")), "old");
    // A protected file raises two questions in turn, 1 for overwriting and 2 for the protection.
    // Both need the answer 1 before the three bytes are copied and reported.
    EXPECT_EQ(Run(std::string(kCallback) +
                  "answers = {[0] = 0, [1] = 1, [2] = 1}\nCopyFile(\"a.txt\", \"d\", \"ro.txt\", cb)\n"),
              "1 d/ro.txt\n2 d/ro.txt\nstatus 3 3\n");
    EXPECT_EQ(ReadFileText(dir.File("d/ro.txt")), "new");
}

// answers is script source for the table that cb looks its replies up in, and error is the whole
// last line of the output.
struct StoppedCopy {
    const char* name;
    const char* answers;
    const char* error;
};

class StoppedCopies : public Copying, public ::testing::WithParamInterface<StoppedCopy> {};

// d/big.bin exists beforehand, so the overwrite question comes first and a status call follows
// only if that is answered with 1.
TEST_P(StoppedCopies, LeaveNoPartialFileAndKeepTheOldOne) {
    dir.Write("big.bin", std::string(40000, 'n'));
    dir.Write("d/big.bin", "old contents");
    std::string out = Run(std::string(kCallback) + "answers = " + GetParam().answers +
                          "\nCopyFile(\"big.bin\", \"d\", \"\", cb)\nout(err())\n");
    // The newline in front makes error match a complete line. Without it the expected 0 would also
    // match the end of a line such as "status 16384 40000".
    EXPECT_TRUE(out.ends_with(std::string("\n") + GetParam().error + "\n")) << out;
    EXPECT_EQ(Names("d"), std::vector<std::string>{"big.bin"});
    // The first status call comes when 16384 bytes are already copied. For the old text to survive
    // a stop there, the new data must not replace it before the copy is complete.
    EXPECT_EQ(ReadFileText(dir.File("d/big.bin")), "old contents");
}

// Stopping is no error, so err() stays 0 both for 1 at a status call and for -1 at the overwrite
// question. A text as status answer stops the copy too, but with error 1189.
INSTANTIATE_TEST_SUITE_P(Answers, StoppedCopies,
                         ::testing::Values(StoppedCopy{"StatusOne", "{[0] = 1, [1] = 1}", "0"},
                                           StoppedCopy{"StatusNotANumber", "{[0] = \"go\", [1] = 1}",
                                                       "1189 Callback function was expected to return a number!"},
                                           StoppedCopy{"OverwriteMinusOne", "{[0] = 0, [1] = -1}", "0"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Copying, StoppingInsideATreeEndsTheWholeCopy) {
    for (const char* name : {"src/a.txt", "src/b.txt", "src/c.txt"}) dir.Write(name, "x");
    // Each file is one byte long, so the first status call already reports 1 of 1. Answer 1 still
    // removes that finished file, and b.txt and c.txt are never started, as the single status line
    // shows.
    EXPECT_EQ(Run(std::string(kCallback) + "answers = {[0] = 1}\nCopyFile(\"src\", \"dst\", \"\", cb)\nout(err())\n"),
              "status 1 1\n0\n");
    EXPECT_EQ(Names("dst"), std::vector<std::string>{});
}

TEST_F(Copying, AnErrorInTheCallbackRemovesThePartialCopy) {
    dir.Write("big.bin", std::string(40000, 'n'));
    // msg has no field nothing, so indexing it fails inside cb at the first status call. The
    // callback's own error is what err() returns after CopyFile.
    std::string out = Run("Function cb(msg)\n Return msg.nothing.deeper\nEndFunction\n"
                          "CopyFile(\"big.bin\", \"d\", \"\", cb)\nout(err())\n");
    EXPECT_EQ(out, "1158 Table field \"nothing\" was not initialized!\n");
    EXPECT_EQ(Names("d"), std::vector<std::string>{});

    // With trapping on the report names the callback's line.
    Errors.trapping = true;
    Run("Function cb(msg)\n Return msg.nothing.deeper\nEndFunction\nCopyFile(\"big.bin\", \"d\", \"\", cb)\n");
    EXPECT_EQ(code, kErrFieldNotInitialized);
    EXPECT_EQ(Errors.currentLine, 2);
    EXPECT_EQ(Names("d"), std::vector<std::string>{});
}

}  // namespace
}  // namespace kal::test
