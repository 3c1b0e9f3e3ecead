// ReadDirectory, GetFileAttributes and SetFileAttributes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <string>

#include "libs/doslib_fixture.h"

namespace kal::test {
namespace {

using Directories = ScriptTest;

// Both loops count up to and including nf and nd, one past the last entry. With four files the
// names are at 0 to 3, and index 4 prints the empty text that follows them.
constexpr const char* kListing =
    "Local files = {}\nLocal dirs = {}\nnf, nd = ReadDirectory(\"%s\", files, dirs)\nout(nf, nd)\n"
    "For i = 0 To nf\n out(\"f\", files[i])\nNext\nFor i = 0 To nd\n out(\"d\", dirs[i])\nNext\n";

// The path lands unescaped inside a script string, so it must not contain quotes or backslashes.
// The template has to keep its %s: without it find returns npos and replace throws.
std::string Listing(const std::string& path) {
    std::string s = kListing;
    return s.replace(s.find("%s"), 2, path);
}

TEST_F(Directories, ListsFilesAndDirectoriesSortedWithoutCaseAndWithoutHiddenNames) {
    // Write creates missing parent directories, so sub/inner also supplies the directory sub.
    for (const char* name : {"b.txt", "A.txt", ".hidden", "ab", "a", "sub/inner"}) dir.Write(name, "x");
    mkdir(dir.File("Zed").c_str(), 0777);
    mkdir(dir.File("alpha").c_str(), 0777);
    mkdir(dir.File(".git").c_str(), 0777);
    symlink("alpha", dir.File("link").c_str());
    // Ignoring case puts a before A.txt and Zed last; plain byte order would put both capitals
    // first. The link to alpha counts as a directory, and names starting with a dot are left out
    // of both counts.
    EXPECT_EQ(Run(Listing(".")), "4 4\nf a\nf A.txt\nf ab\nf b.txt\nf \nd alpha\nd link\nd sub\nd Zed\nd \n");
    EXPECT_EQ(code, 0) << message;
}

TEST_F(Directories, ListingFailures) {
    dir.Write("f.txt", "x");
    // An existing file and a missing name give different errors, and the script goes on after
    // each.
    EXPECT_EQ(Run("ReadDirectory(\"f.txt\", {}, {})\nout(err())\nReadDirectory(\"none\", {}, {})\nout(err())\n"),
              "1249 f.txt is not a directory!\n1285 Error locking none!\n");
    // A wrong argument type ends the script, so code and message are read here. Arguments are
    // counted from 1.
    Run("ReadDirectory(\".\", {}, 0)\n");
    EXPECT_EQ(code, kErrTableExpected);
    EXPECT_EQ(message, "Table expected in argument 3!");
}

TEST_F(Directories, AttributesOfFilesAndDirectories) {
    dir.Write("f.txt", "hello");
    dir.Write(".dot", "");
    dir.Write("ro.txt", "");
    chmod(dir.File("ro.txt").c_str(), 0444);
    mkdir(dir.File("d").c_str(), 0777);
    // The path comes back in full although the script gave a relative name. The plain file and the
    // directory both report 65536, the dot file 128 and the read-only file 32768, so neither of
    // the last two carries the plain value.
    std::string out = Run(
        "a = GetFileAttributes(\"f.txt\")\nout(a.type, a.size, a.flags, a.path)\n"
        "d = GetFileAttributes(\"d\")\nout(d.type, d.flags)\n"
        "out(GetFileAttributes(\".dot\").flags, GetFileAttributes(\"ro.txt\").flags)\n"
        "GetFileAttributes(\"none\")\nout(err())\n");
    EXPECT_EQ(code, 0) << message;
    EXPECT_EQ(out, "0 5 65536 " + dir.File("f.txt") + "\n1 65536\n128 32768\n1285 Error locking none!\n");
}

TEST_F(Directories, TimesAreLocalTimeTextsThatRoundTrip) {
    dir.Write("f.txt", "x");
    // The lower-case feb is accepted and comes back as Feb, and 29 February is valid because 2000
    // is a leap year. creationtime is accepted without an error, but the script does not print it.
    std::string out = Run(
        "SetFileAttributes(\"f.txt\", {time = \"05-Jan-2008 13:45:09\", lastaccesstime = \"29-feb-2000 00:00:59\", "
        "creationtime = \"01-Jan-2001 01:01:01\"})\n"
        "a = GetFileAttributes(\"f.txt\")\nout(err(), a.time, a.lastaccesstime)\n");
    EXPECT_EQ(code, 0) << message;
    EXPECT_EQ(out, "0 05-Jan-2008 13:45:09 29-Feb-2000 00:00:59\n");
    struct stat st;
    // The file's own time is checked too. If setting and getting both used UTC, the texts would
    // still agree; the hour 13 in local time shows they do not. tm_year counts from 1900, so 108
    // is 2008.
    ASSERT_EQ(stat(dir.File("f.txt").c_str(), &st), 0);
    struct tm local {};
    localtime_r(&st.st_mtime, &local);
    EXPECT_EQ(local.tm_year, 108);
    EXPECT_EQ(local.tm_hour, 13);
}

TEST_F(Directories, BadTimeTextsChangeNothing) {
    dir.Write("f.txt", "x");
    // Each text breaks the fixed form in its own way: day 32 or 0, an unknown month, hour 24,
    // minute or second 60, other separators, a missing time, or single digits where two are
    // needed.
    for (const char* text : {"32-Jan-2008 00:00:00", "00-Jan-2008 00:00:00", "05-Jam-2008 00:00:00",
                             "05-Jan-2008 24:00:00", "05-Jan-2008 00:60:00", "05-Jan-2008 00:00:60",
                             "05/Jan/2008 00:00:00", "05-Jan-2008 00.00.00", "05-Jan-2008", "", "5-Jan-2008 1:2:3"}) {
        EXPECT_EQ(Run(std::string("SetFileAttributes(\"f.txt\", {time = \"") + text + "\"})\nout(err())\n"),
                  "1284 Invalid date format specification!\n")
            << text;
    }
    // A number converts to its text, which does not parse.
    EXPECT_EQ(Run("SetFileAttributes(\"f.txt\", {time = 5})\nout(err())\n"), "1284 Invalid date format specification!\n");
    // Unlike a number, a table has no text form, so this is an argument error that ends the script
    // and names the field.
    Run("SetFileAttributes(\"f.txt\", {time = {}})\n");
    EXPECT_EQ(code, kErrStringFieldExpected);
    EXPECT_EQ(message, "String expected in table argument \"time\"!");
}

TEST_F(Directories, FlagsMakeFilesReadOnlyAndWritableAgain) {
    dir.Write("f.txt", "x");
    // Asks the file system again on each call, so every check sees the current permission bits.
    auto mode = [&] {
        struct stat st;
        stat(dir.File("f.txt").c_str(), &st);
        return st.st_mode & 0777;
    };
    // Starting with group write allowed makes the later 0644 meaningful: write permission returns
    // for the owner only, not as it was before.
    chmod(dir.File("f.txt").c_str(), 0664);
    // The read-only flag clears the write bits of owner and group, 0664 to 0444; the archive flag
    // beside it does not show in the mode.
    Run("SetFileAttributes(\"f.txt\", {flags = #FILEATTR_READONLY | #FILEATTR_ARCHIVE})\nout(err())\n");
    EXPECT_EQ(mode(), 0444u);
    // Flags without the read-only one make the file writable again.
    Run("SetFileAttributes(\"f.txt\", {flags = #FILEATTR_HIDDEN | #FILEATTR_SYSTEM})\n");
    EXPECT_EQ(mode(), 0644u);
    // The first call takes write permission away so that the second has something to undo. With
    // both flags given, the normal one wins over the read-only one.
    Run("SetFileAttributes(\"f.txt\", {flags = #FILEATTR_READONLY})\nSetFileAttributes(\"f.txt\", {flags = #FILEATTR_NORMAL | #FILEATTR_READONLY})\n");
    EXPECT_EQ(mode(), 0644u);
    EXPECT_EQ(Run("SetFileAttributes(\"none\", {flags = 0})\nout(err())\n"), "1285 Error locking none!\n");
    Run("SetFileAttributes(\"f.txt\", {flags = \"x\"})\n");
    EXPECT_EQ(message, "Number expected in table argument \"flags\"!");
}

}  // namespace
}  // namespace kal::test
