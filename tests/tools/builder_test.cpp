// Applets written by the builder, read back by the player's own loader.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>

#include "builder/builder.h"
#include "startup/applet_fixture.h"
#include "tools/compile_helpers.h"

namespace kal {
namespace {

// Builds applets from small scripts, opens the bytes with the player's loader and compares the
// loaded state with what the script declared. Build writes main.kls into the fixture's directory,
// so files a script refers to, such as pic.png, are written there before it is called. A
// successful Open fills state and the lists behind Declarations() and IncludeRanges(), so those
// are read only afterwards. Failed builds are judged by the code, line, file and message in
// b.error.
class BuiltApplet : public test::AppletTest {
protected:
    // Leaves every option but the constants at its default; a test that needs another option has
    // to call BuildApplet itself.
    builder::BuildResult Build(const std::string& script) {
        std::string path = dir.Write("main.kls", script);
        builder::BuildOptions options;
        options.compile.constants = &test::TestConstants();
        return builder::BuildApplet(path, options);
    }
};

TEST_F(BuiltApplet, LoaderReadsSettingsDeclarationsAndRanges) {
    dir.Write("pic.png", std::string("PNGDATA"));
    // A single line of included text, which is enough to split main.kls into two ranges further
    // down.
    dir.Write("inc.kls", "y = 2\n");
    builder::BuildResult b = Build(
        "@DISPLAY {Width = 320, Height = 240, Title = \"Built\", Color = $00FF00, Sizeable = 1}\n"
        "@BACKFILL {Type = \"Gradient\", StartColor = 1, EndColor = 2}\n"
        "@APPINFO {Author = \"me\"}\n"
        "@BRUSH 3, \"pic.png\", {Width = 5, GlobalAlpha = 9}\n"
        "@ANIM 4, \"far.anim\", {Link = False, FromDisk = 1}\n"
        "@BUTTON 5, 1, 2, 3, 4\n"
        "@INCLUDE \"inc.kls\"\n"
        "x = 1\n");
    ASSERT_TRUE(b.ok()) << b.error->Format();
    ASSERT_EQ(Open(b.applet), kOk);
    EXPECT_EQ(state.displayWidth, 320);
    EXPECT_EQ(state.displayHeight, 240);
    EXPECT_STREQ(state.title, "Built");
    EXPECT_EQ(state.displayColor, 0x00FF00);
    EXPECT_EQ(state.appletSizeable, 1);
    EXPECT_EQ(state.appletBackfillKind, 2);
    EXPECT_EQ(state.appletBackfillColor, 1);
    EXPECT_EQ(state.appletBackfillEndColor, 2);
    EXPECT_STREQ(state.infoText[2], "me");

    // the script is the compiled bytecode, byte for byte
    std::vector<uint8_t> code = compiler::ToBytecode(b.compiled.main);
    ASSERT_EQ(state.bytecodeSize, code.size());
    EXPECT_EQ(std::memcmp(state.bytecode, code.data(), code.size()), 0);

    Declaration* d = Declarations();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->type, kDeclBrush);
    EXPECT_EQ(d->id, 3u);
    EXPECT_STREQ(d->fileName, "pic.png");
    EXPECT_EQ(d->line, 4u);
    EXPECT_EQ(d->brush[0], 5);
    EXPECT_EQ(d->brush[4], 9);
    ASSERT_EQ(d->dataSize, 7u);  // linked: its bytes are in the data block
    // dataOffset counts from the start of the applet, not from the start of the data block, so it
    // can be added to applet.data() directly.
    EXPECT_EQ(std::memcmp(b.applet.data() + d->dataOffset, "PNGDATA", 7), 0);
    d = d->next;
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->type, kDeclAnim);
    EXPECT_STREQ(d->fileName, "far.anim");
    EXPECT_EQ(d->dataSize, 0u);  // loaded from disk by its name
    EXPECT_EQ(d->animFromDisk, 1);
    d = d->next;
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->type, kDeclButton);
    // A button has no name, and the loader gives that as a null pointer rather than an empty
    // string.
    EXPECT_EQ(d->fileName, nullptr);
    EXPECT_EQ(d->button[3], 4);
    EXPECT_EQ(d->next, nullptr);

    std::vector<std::string> ranges;
    for (IncludeRange* r = IncludeRanges(); r; r = r->next) {
        // Only the part after the last slash is kept, because the directory of the test files
        // differs between runs. A name without a slash stays whole, since npos + 1 wraps to 0.
        ranges.push_back(std::to_string(r->firstLine) + "-" + std::to_string(r->lastLine) + "+" +
                         std::to_string(r->sourceStart) + " " +
                         std::string(r->fileName).substr(std::string(r->fileName).find_last_of('/') + 1));
    }
    EXPECT_EQ(ranges, (std::vector<std::string>{"1-7+0 main.kls", "8-8+0 inc.kls", "9-9+7 main.kls"}));
}

TEST_F(BuiltApplet, LabelsSectionHoldsLowerCaseNamesAndIndexes) {
    builder::BuildResult b = Build("x = 1\nLabel OnButtonClick1\nReturn\n");
    ASSERT_TRUE(b.ok());
    ASSERT_EQ(b.compiled.labels.size(), 1u);
    // Taken from the compile result, so the test does not depend on how many instructions x = 1
    // needs.
    uint32_t index = b.compiled.labels[0].second;
    // kind 9, count 1, the index, the NUL-terminated name, right before the script
    std::vector<uint8_t> expect = {9, 0, 0, 0, 1};
    // The index is written as four bytes, highest first: 2 would become 0, 0, 0, 2.
    for (int s = 24; s >= 0; s -= 8) expect.push_back(static_cast<uint8_t>(index >> s));
    for (char c : std::string("onbuttonclick1")) expect.push_back(static_cast<uint8_t>(c));
    expect.push_back(0);
    expect.push_back(1);  // the script section follows
    auto at = std::search(b.applet.begin(), b.applet.end(), expect.begin(), expect.end());
    EXPECT_NE(at, b.applet.end());
    ASSERT_EQ(Open(b.applet), kOk);
}

TEST_F(BuiltApplet, MissingLinkedFileNamesTheDeclaration) {
    builder::BuildResult b = Build("x = 1\n@SAMPLE 1, \"gone.wav\"\n");
    ASSERT_FALSE(b.ok());
    EXPECT_EQ(b.error->code, 1025);
    EXPECT_EQ(b.error->line, 2);
    EXPECT_NE(b.error->message.find("gone.wav"), std::string::npos);
    EXPECT_NE(b.error->file.find("main.kls"), std::string::npos);
}

TEST_F(BuiltApplet, OldVersionOmitsTheAnimFlag) {
    // Link = 0 keeps the builder from needing a file called "a", which is never written.
    builder::BuildResult v2 = Build("@VERSION 2, 0\n@ANIM 1, \"a\", {Link = 0}\n");
    builder::BuildResult v3 = Build("@ANIM 1, \"a\", {Link = 0}\n");
    ASSERT_TRUE(v2.ok() && v3.ok());
    ASSERT_EQ(Open(v2.applet), kOk);
    // Clears what the first applet loaded before the second one is opened into the same state.
    ResetState();
    ASSERT_EQ(Open(v3.applet), kOk);
    // same records, one byte less without the version 3 flag (bytecode aside)
    EXPECT_EQ(v3.applet.size() - compiler::ToBytecode(v3.compiled.main).size(),
              v2.applet.size() - compiler::ToBytecode(v2.compiled.main).size() + 1);
}

TEST_F(BuiltApplet, LinkEverythingAlsoCarriesFilesLeftOnDisk) {
    dir.Write("far.txt", std::string("FAR"));
    // The script asks for far.txt to stay on disk; linkEverything has to win over that Link =
    // False.
    std::string path = dir.Write("main.kls", "@FILE 1, \"far.txt\", {Link = False}\n@KEYDOWN 2, \"ESC\"\n");
    builder::BuildOptions options;
    options.linkEverything = true;
    builder::BuildResult b = builder::BuildApplet(path, options);
    ASSERT_TRUE(b.ok()) << b.error->Format();
    ASSERT_EQ(Open(b.applet), kOk);
    Declaration* d = Declarations();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->dataSize, 3u);
    EXPECT_EQ(std::memcmp(b.applet.data() + d->dataOffset, "FAR", 3), 0);
    ASSERT_NE(d->next, nullptr);
    EXPECT_STREQ(d->next->fileName, "ESC");  // a key has no file to link
    EXPECT_EQ(d->next->dataSize, 0u);
}

TEST_F(BuiltApplet, CompileErrorsPassThrough) {
    // Nothing follows the condition on its line, so this opens a block, and the script ends before
    // an EndIf.
    builder::BuildResult b = Build("If x\n");
    ASSERT_FALSE(b.ok());
    EXPECT_EQ(b.error->code, 1013);
    EXPECT_TRUE(b.applet.empty());
}

}  // namespace
}  // namespace kal
