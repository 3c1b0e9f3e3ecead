// DeleteFile: files, trees, contents only, protection and the callback.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "libs/doslib_fixture.h"

namespace kal::test {
namespace {

// Runs DeleteFile scripts in a temporary directory and checks what is left on disk as well as what
// err() and the callback print. MakeTree lays out nested files with one hidden name, Run plays the
// script, and There tests single names without following links. A callback steers the deletion
// through its return value: for action 0, the question about a file, 0 goes on and 1 stops; for
// action 1, the question about a read-only file, 1 permits the deletion. Unprotecting reuses the
// fixture to try several answers to that second question.
class Deleting : public ScriptTest {
protected:
    bool There(const std::string& name) {
        struct stat st;
        return lstat(dir.File(name).c_str(), &st) == 0;
    }
    // tree/a.txt, tree/.hidden, tree/sub/b.txt, tree/sub/deeper/c.txt
    void MakeTree() {
        for (const char* name : {"tree/a.txt", "tree/.hidden", "tree/sub/b.txt", "tree/sub/deeper/c.txt"})
            dir.Write(name, "x");
    }
};

// Every callback call is printed: action and file.
constexpr const char* kLoggingCallback =
    "Function log(msg)\n out(msg.action, msg.file)\n Return answer\nEndFunction\n";

TEST_F(Deleting, FilesAndWholeTreesHiddenNamesIncluded) {
    dir.Write("one.txt", "x");
    MakeTree();
    // TREE finds tree without regard to case. The last name does not exist, yet err() prints 0:
    // deleting nothing is no failure.
    EXPECT_EQ(Run("DeleteFile(\"one.txt\")\nDeleteFile(\"TREE\")\nDeleteFile(\"missing\")\nout(err())\n"), "0\n");
    EXPECT_FALSE(There("one.txt"));
    EXPECT_FALSE(There("tree"));
}

TEST_F(Deleting, ASeparatorAtTheEndDeletesOnlyTheContents) {
    MakeTree();
    // After C++ and script escapes the second path ends in one backslash, which counts as a
    // separator too. It meets a tree that is already empty and must still leave the directory
    // itself.
    Run("DeleteFile(\"tree/\")\nDeleteFile(\"tree\\\\\")\n");
    EXPECT_EQ(code, 0) << message;
    EXPECT_TRUE(There("tree"));
    EXPECT_FALSE(There("tree/a.txt"));
    EXPECT_FALSE(There("tree/sub"));
}

TEST_F(Deleting, LinksAreDeletedNotFollowed) {
    dir.Write("outside/keep.txt", "x");
    dir.Write("tree/a.txt", "x");
    ASSERT_EQ(symlink(dir.File("outside").c_str(), dir.File("tree/link").c_str()), 0);
    ASSERT_EQ(symlink(dir.File("outside/keep.txt").c_str(), dir.File("tree/filelink").c_str()), 0);
    // Following tree/link would delete keep.txt outside the tree. Leaving either link in place
    // would keep tree from being removed, because a directory must be empty first.
    Run("DeleteFile(\"tree\")\n");
    EXPECT_EQ(code, 0) << message;
    EXPECT_FALSE(There("tree"));
    EXPECT_TRUE(There("outside/keep.txt"));
}

TEST_F(Deleting, ReadOnlyFilesAreSkippedWithoutACallback) {
    dir.Write("tree/ro.txt", "x");
    dir.Write("tree/rw.txt", "x");
    chmod(dir.File("tree/ro.txt").c_str(), 0444);
    // Skipping the single file gives 0, but the tree ends with 1142: rw.txt goes, ro.txt stays,
    // and so the directory is not empty. POSIX asks for write permission on the directory, not on
    // the file, to remove a name, so the skip has to come from looking at the file's mode.
    EXPECT_EQ(Run("DeleteFile(\"tree/ro.txt\")\nout(err())\nDeleteFile(\"tree\")\nout(err())\n"),
              "0\n1142 Could not delete file!\n");
    EXPECT_TRUE(There("tree/ro.txt"));
    EXPECT_FALSE(There("tree/rw.txt"));
}

TEST_F(Deleting, TheCallbackSeesEveryFileInListingOrderAndCanStop) {
    MakeTree();
    std::string out = Run(std::string(kLoggingCallback) + "answer = 0\nDeleteFile(\"tree\", log)\nout(err())\n");
    // Only files are announced; sub and deeper vanish without a call of their own. The last 0 is
    // err().
    EXPECT_EQ(out, "0 tree/.hidden\n0 tree/a.txt\n0 tree/sub/b.txt\n0 tree/sub/deeper/c.txt\n0\n");
    EXPECT_FALSE(There("tree"));

    // The first run removed everything, so the tree is built again for the run that stops.
    MakeTree();
    out = Run(std::string(kLoggingCallback) + "answer = 1\nDeleteFile(\"tree\", log)\nout(err())\n");
    // Answer 1 to the first file ends the command before even that file is deleted, and err()
    // remains 0.
    EXPECT_EQ(out, "0 tree/.hidden\n0\n");
    EXPECT_TRUE(There("tree/.hidden"));
    EXPECT_TRUE(There("tree/a.txt"));
}

// answer is pasted into the script as source, so a text value needs its own quotes.
struct UnprotectCase {
    const char* answer;
    bool deleted;
    const char* output;  // after the callback's own lines
};

class Unprotecting : public Deleting, public ::testing::WithParamInterface<UnprotectCase> {};

TEST_P(Unprotecting, TheCallbackDecidesAboutReadOnlyFiles) {
    dir.Write("ro.txt", "x");
    chmod(dir.File("ro.txt").c_str(), 0444);
    std::string out = Run(
        "Function cb(msg)\n out(msg.action, msg.file)\n If msg.action = #DELETEFILE_UNPROTECT Then Return " +
        std::string(GetParam().answer) + "\n Return 0\nEndFunction\nDeleteFile(\"ro.txt\", cb)\nout(err())\n");
    // The question about the protection comes first for each answer. When it is granted, the
    // ordinary question follows as "0 ro.txt", which cb answers with 0 to go on.
    EXPECT_EQ(out, std::string("1 ro.txt\n") + GetParam().output);
    EXPECT_EQ(There("ro.txt"), !GetParam().deleted);
}

INSTANTIATE_TEST_SUITE_P(Answers, Unprotecting,
                         ::testing::Values(UnprotectCase{"1", true, "0 ro.txt\n0\n"},
                                           UnprotectCase{"\"yes\"", false, "0\n"},  // not a number: 0
                                           UnprotectCase{"0", false, "0\n"},
                                           UnprotectCase{"-1", false, "0\n"}));

TEST_F(Deleting, AFailingCallbackEndsTheCommandWithItsError) {
    dir.Write("a.txt", "x");
    // Adding a number to a table raises 1030 inside cb, and the file is kept.
    std::string out = Run("Function cb(msg)\n Return {} + 1\nEndFunction\nDeleteFile(\"a.txt\", cb)\nout(err())\n");
    EXPECT_EQ(out, "1030 Wrong operator for this type!\n");
    EXPECT_TRUE(There("a.txt"));
    // A number in the callback's place is an argument error. It ends the script at once, so the
    // test reads code instead of printing err().
    Run("DeleteFile(\"a.txt\", 5)\n");
    EXPECT_EQ(code, kErrFunctionExpected);
}

}  // namespace
}  // namespace kal::test
