/*
 * Checks how requesters are shown through an external dialog program: running it, finding it on
 * PATH, building its arguments and reading its answer. Small shell scripts in a temporary folder
 * take the place of the real programs, so no window opens. PATH belongs to the whole process;
 * tests that change it save the old value and put it back at the end.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

#include "platform/dialog_program.h"
#include "platform/headless_backend.h"
#include "platform/requesters.h"
#include "support/temp_dir.h"

namespace kal {
namespace {

// A stand-in dialog program: prints each argument on its own line and
// exits with the status in its first argument.
std::string FakeProgram(const test::TempDir& dir, const std::string& name) {
    std::string path = dir.Write(name, "#!/bin/sh\nstatus=$1\nshift\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done\nexit $status\n");
    // Without the execute bit the script could not be started as a program.
    chmod(path.c_str(), 0755);
    return path;
}

// The texts contain a command substitution, a command separator and a wildcard. If a shell read
// them, the touch commands would create the marker file, so its absence shows that they were
// passed on as plain arguments.
TEST(RunDialog, ArgumentsReachTheProgramVerbatim) {
    test::TempDir dir;
    std::string prog = FakeProgram(dir, "zenity");
    std::string marker = dir.File("must-not-exist");
    DialogOutcome out = RunDialog({prog, "0", "a b", "$(touch " + marker + ")", "; touch " + marker, "*"});
    ASSERT_TRUE(out.ran);
    EXPECT_TRUE(out.accepted);
    // The script ends each argument with a newline, but the expected text has none after the "*":
    // the last one is removed from the output.
    EXPECT_EQ(out.output, "a b\n$(touch " + marker + ")\n; touch " + marker + "\n*");
    struct stat st;
    EXPECT_NE(stat(marker.c_str(), &st), 0);

    // A non-zero exit status means that the program ran and the user declined, which is kept apart
    // from a program that could not be started.
    DialogOutcome cancelled = RunDialog({prog, "1", "x"});
    EXPECT_TRUE(cancelled.ran);
    EXPECT_FALSE(cancelled.accepted);
    EXPECT_FALSE(RunDialog({dir.File("no-such-program")}).ran);
}

// With kdialog alone in the folder it is chosen; once zenity is there too, zenity wins. An empty
// search result is tested with a folder that doesn't exist.
TEST(RunDialog, FindsZenityBeforeKDialogOnPath) {
    test::TempDir dir;
    FakeProgram(dir, "kdialog");
    std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", dir.path().c_str(), 1);
    std::string path;
    EXPECT_EQ(FindDialogProgram(&path), DialogProgram::KDialog);
    FakeProgram(dir, "zenity");
    EXPECT_EQ(FindDialogProgram(&path), DialogProgram::Zenity);
    EXPECT_EQ(path, dir.File("zenity"));
    setenv("PATH", "/nonexistent", 1);
    EXPECT_EQ(FindDialogProgram(&path), DialogProgram::None);
    setenv("PATH", saved.c_str(), 1);
}

// Compares whole arguments, so a text that is merely part of a longer argument doesn't count.
bool HasArgument(const std::vector<std::string>& args, const std::string& a) {
    for (const std::string& s : args)
        if (s == a) return true;
    return false;
}

TEST(DialogArguments, ZenityFiltersIgnoreCaseAndTextsAreUtf8) {
    DialogRequest open;
    open.kind = DialogRequest::OpenFile;
    // The literal is split because f is a hexadecimal digit and would otherwise be read as part of
    // the escape. The Latin-1 byte D6 becomes C3 96 in UTF-8.
    open.title = "\xD6" "ffnen";  // Latin-1
    open.patterns = FilePatterns("jpg|.Png|tar.gz");
    std::vector<std::string> a = DialogArguments(DialogProgram::Zenity, open);
    EXPECT_TRUE(HasArgument(a, "--title=\xC3\x96" "ffnen"));
    // Each letter turns into a pair such as [jJ], which makes the pattern match both cases. The
    // leading dot of ".Png" is dropped, while the inner dot of "tar.gz" stays.
    EXPECT_TRUE(HasArgument(a, "--file-filter=Files (*.jpg;*.Png;*.tar.gz) | *.[jJ][pP][gG] *.[pP][nN][gG] "
                               "*.[tT][aA][rR].[gG][zZ]"));
    EXPECT_TRUE(HasArgument(a, "--file-filter=All files (*.*) | *"));

    // Labels as the program shows and names them: the pressed one is found.
    DialogRequest box;
    box.kind = DialogRequest::Message;
    box.text = "Gr\xFC\xDF" "e";
    box.buttons = {"Ja", "Sp\xE4ter"};
    a = DialogArguments(DialogProgram::Zenity, box);
    EXPECT_TRUE(HasArgument(a, "--text=Gr\xC3\xBC\xC3\x9F" "e"));
    EXPECT_TRUE(HasArgument(a, "--extra-button=Sp\xC3\xA4ter"));
    DialogOutcome pressed;
    pressed.ran = true;
    pressed.output = "Sp\xC3\xA4ter";
    // The program answers in UTF-8 while the label is Latin-1, so the two have to be brought to
    // one encoding before they can match.
    EXPECT_EQ(PressedButton(DialogProgram::Zenity, box, pressed), 1);
}

// The requesters on a backend that takes no scripted answers use the
// dialog program; without one they report "cancelled".
class NoScriptBackend : public HeadlessBackend {
public:
    bool ScriptedAnswer(std::string*) override { return false; }
};

TEST(Requesters, UseTheDialogProgramOrCancel) {
    test::TempDir dir;
    // This zenity answers with its --entry-text value, or two file names.
    std::string prog = dir.Write("zenity",
                                 "#!/bin/sh\nfor a in \"$@\"; do case \"$a\" in --entry-text=*) printf '%s\\n' "
                                 "\"${a#--entry-text=}\"; exit 0;; --multiple) printf '/d/a.png\\n/d/b.png\\n'; "
                                 "exit 0;; esac; done\nexit 1\n");
    chmod(prog.c_str(), 0755);
    std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "";
    SetBackend(new NoScriptBackend());
    // The folder holds nothing but the fake zenity. Its script names /bin/sh by full path and
    // otherwise needs just what the shell provides, so it runs with this PATH.
    setenv("PATH", dir.path().c_str(), 1);

    char result[1025];
    EXPECT_EQ(StringRequester("t", "x", "12a.3.4", result, 0, false, true), 1);
    // In a numeric requester the letter and the second decimal point are filtered out: "12a.3.4"
    // becomes "12.34". The limit of 0 cuts nothing off, whereas the limit of 3 below shortens
    // "abcdef" to "abc".
    EXPECT_STREQ(result, "12.34");
    EXPECT_EQ(StringRequester("t", "x", "abcdef", result, 3, false, false), 1);
    EXPECT_STREQ(result, "abc");
    FileChoice choice;
    EXPECT_EQ(FileRequester("t", "", "png", false, true, &choice), 1);
    EXPECT_EQ(choice.directory, "/d/");
    EXPECT_EQ(choice.names, (std::vector<std::string>{"a.png", "b.png"}));
    std::string path;
    // The script finds neither --entry-text= nor --multiple among the arguments and ends with
    // status 1, which counts as cancelled.
    EXPECT_EQ(PathRequester("t", "/", &path), 0);  // the program said no

    setenv("PATH", "/nonexistent", 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(StringRequester("t", "x", "abc", result, 0, false, false), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("No dialog program"), std::string::npos);
    setenv("PATH", saved.c_str(), 1);
    SetBackend(nullptr);
}

}  // namespace
}  // namespace kal
