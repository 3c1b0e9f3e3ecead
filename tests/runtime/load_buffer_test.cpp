/*
 * Runs LoadBuffer on real paths: files written into a temporary directory, /proc/self/cmdline, and
 * things that are not plain files. In the two table tests a row is one call, and its error code,
 * message and bytes are compared together, so a refused load must also leave the byte buffer
 * empty. The TempDir has to stay alive while its paths are in use.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "runtime/load_buffer.h"
#include "support/temp_dir.h"

namespace kal {
namespace {

using test::TempDir;

TEST(LoadBuffer, ReadsWholeFilesUpToTheLimit) {
    TempDir dir;
    // The explicit length 3 keeps the NUL and the b; built from the bare literal, the string would
    // end after the a. The content is 70003 bytes long.
    const std::string bytes = std::string("a\0b", 3) + std::string(70000, 'x');
    struct Case {
        const char* what;
        std::string content;
        size_t limit;
        LoadError error;
    } cases[] = {
        {"empty", "", 10, LoadError::None},
        {"with a NUL byte", bytes, kLoadBufferLimit, LoadError::None},
        {"exactly the limit", "12345", 5, LoadError::None},
        {"one byte over", "123456", 5, LoadError::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.Write("f.bin", c.content);
        LoadedBuffer b = LoadBuffer(path, c.limit);
        EXPECT_EQ(b.error, c.error);
        if (c.error == LoadError::None) {
            EXPECT_EQ(b.Text(), c.content);
            EXPECT_EQ(b.message, "");
        } else {
            EXPECT_TRUE(b.bytes.empty());
            // The 5 is written out because the one failing row uses that limit; a failing row with
            // another limit needs its own number here.
            EXPECT_EQ(b.message, "cannot read " + path + ": larger than 5 bytes");
        }
    }
}

// Files of /proc report a size of 0: the size only guides the reading.
TEST(LoadBuffer, FilesThatReportNoSizeAreReadToTheirEnd) {
    LoadedBuffer b = LoadBuffer("/proc/self/cmdline");
    ASSERT_TRUE(b.ok()) << b.message;
    EXPECT_NE(b.Text().find("runtime_tests"), std::string::npos);
    // The program name found above is already longer than 4 bytes, so the limit has to hold for
    // the bytes really read, not for the reported size.
    EXPECT_EQ(LoadBuffer("/proc/self/cmdline", 4).error, LoadError::TooLarge);
}

TEST(LoadBuffer, RefusesWhatIsNotAPlainFile) {
    TempDir dir;
    const std::string fifo = dir.File("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        LoadError error;
        std::string message;
    } cases[] = {
        {dir.File("missing.kls"), LoadError::CannotOpen, ": No such file or directory"},
        {dir.path(), LoadError::NotPlainFile, ": not a plain file"},
        {fifo, LoadError::NotPlainFile, ": not a plain file"},  // no writer: must not wait for one
        {"/dev/zero", LoadError::NotPlainFile, ": not a plain file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        LoadedBuffer b = LoadBuffer(c.path);
        EXPECT_FALSE(b.ok());
        EXPECT_EQ(b.error, c.error);
        EXPECT_EQ(b.message, "cannot read " + c.path + c.message);
        EXPECT_TRUE(b.bytes.empty());
    }
}

}  // namespace
}  // namespace kal
