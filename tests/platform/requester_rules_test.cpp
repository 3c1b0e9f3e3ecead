/*
 * Checks the rules behind the requesters without showing one. Button lists, file patterns and
 * numeric entries are tested as plain functions of their strings. For the dialog programs a
 * DialogRequest is turned into an argument list, which is searched for whole arguments, and
 * made-up exit states and outputs are mapped back to the pressed button. No program is started, so
 * neither Zenity nor KDialog has to be installed.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/dialog_program.h"
#include "platform/requesters.h"

namespace kal {
namespace {

TEST(SystemRequesterRules, ResultsByKindAndButton) {
    struct Case {
        int kind, pressed, result;
    } cases[] = {
        {0, 0, 1}, {0, 1, 0}, {0, -1, 0},                // OK | Cancel
        {1, 0, 1}, {1, 1, 0}, {1, -1, 0},                // Yes | No
        {2, 0, 1}, {2, 1, 2}, {2, 2, 0}, {2, -1, 0},     // Yes | No | Cancel
        {3, 0, 0}, {3, -1, 0},                           // OK
        {4, 0, 1}, {4, 1, 2}, {4, 2, 0}, {4, -1, 0},     // Yes | No | Maybe
    };
    for (const Case& c : cases) {
        // The count comes from the button list itself, since the result depends on which button is
        // last: that one gives 0 and the others count from 1 at the left. With Yes, No and Maybe,
        // positions 0, 1, 2 give 1, 2, 0. A position of -1 means no button and gives 0 too.
        int n = static_cast<int>(RequesterButtons(c.kind, "Yes|No|Maybe").size());
        EXPECT_EQ(SystemRequesterResult(c.kind, c.pressed, n), c.result) << c.kind << "/" << c.pressed;
    }
    EXPECT_EQ(SystemRequesterResult(4, 0, 1), 0);  // a single button is the rightmost
    EXPECT_EQ(RequesterButtons(4, "Yes|No|Maybe"), (std::vector<std::string>{"Yes", "No", "Maybe"}));
    // The text is used for kind 4 alone among the kinds tried here; kind 2 has its own fixed
    // buttons.
    EXPECT_EQ(RequesterButtons(2, "ignored"), (std::vector<std::string>{"Yes", "No", "Cancel"}));
    EXPECT_EQ(RequesterButtons(4, "OK"), (std::vector<std::string>{"OK"}));
}

TEST(FileRequesterRules, PatternsBecomeTheFilter) {
    // An empty list means no restriction, and the patterns that match everything are reduced to
    // it.
    EXPECT_TRUE(FilePatterns("").empty());
    EXPECT_TRUE(FilePatterns("*").empty());
    EXPECT_TRUE(FilePatterns("#?").empty());
    EXPECT_EQ(FileFilterName(FilePatterns("")), "All files (*.*)");
    EXPECT_EQ(FilePatterns("jpg|png"), (std::vector<std::string>{"*.jpg", "*.png"}));
    EXPECT_EQ(FileFilterName(FilePatterns("jpg|png")), "Files (*.jpg;*.png)");
    // A leading dot is not doubled, and the dots inside the extension stay.
    EXPECT_EQ(FilePatterns(".tar.gz|txt"), (std::vector<std::string>{"*.tar.gz", "*.txt"}));
}

TEST(StringRequesterRules, NumericEntries) {
    // Beginnings of a number count as numeric, even the empty text, "-" and "-.". An exponent, a
    // blank or a plus sign does not.
    for (const char* ok : {"", ".", "-", "-.", "12", "-12.5", ".5", "3."})
        EXPECT_TRUE(IsNumericEntry(ok)) << ok;
    for (const char* bad : {"1.2.3", "--1", "1-", "a", "1e5", " 1", "+1"})
        EXPECT_FALSE(IsNumericEntry(bad)) << bad;
    EXPECT_EQ(FilterNumericEntry("12a3"), "123");
    EXPECT_EQ(FilterNumericEntry("1.2.3"), "1.23");   // a second '.' is refused
    // The sign is kept at the front only: the second '-' is dropped and the digits around it close
    // up.
    EXPECT_EQ(FilterNumericEntry("-4-2"), "-42");
    EXPECT_EQ(FilterNumericEntry("abc"), "");
}

// Compares whole arguments, so "-rf" is not found in " -rf". The checks on quoting below depend on
// this.
bool Has(const std::vector<std::string>& args, const std::string& a) {
    return std::find(args.begin(), args.end(), a) != args.end();
}

TEST(DialogArguments, PassPatternModeAndPathThrough) {
    DialogRequest open;
    open.kind = DialogRequest::OpenFile;
    // The title holds characters that a shell would act on. It must come out unchanged inside a
    // single argument.
    open.title = "Pick; $(touch /tmp/x)";
    open.initial = "/home/u/pictures/";
    open.patterns = FilePatterns("jpg|png");
    open.multiple = true;
    auto z = DialogArguments(DialogProgram::Zenity, open);
    EXPECT_TRUE(Has(z, "--title=Pick; $(touch /tmp/x)"));  // one argument, never a command
    EXPECT_TRUE(Has(z, "--file-selection"));
    EXPECT_TRUE(Has(z, "--multiple"));
    EXPECT_TRUE(Has(z, "--filename=/home/u/pictures/"));
    // Letters are spelled out in both cases, jpg as [jJ][pP][gG], so that the filter also matches
    // names in capitals.
    EXPECT_TRUE(Has(z, "--file-filter=Files (*.jpg;*.png) | *.[jJ][pP][gG] *.[pP][nN][gG]"));
    EXPECT_FALSE(Has(z, "--save"));

    // The copy keeps title, path and patterns, so the differences in the arguments come from the
    // kind alone.
    DialogRequest save = open;
    save.kind = DialogRequest::SaveFile;
    EXPECT_TRUE(Has(DialogArguments(DialogProgram::Zenity, save), "--save"));
    auto k = DialogArguments(DialogProgram::KDialog, save);
    EXPECT_TRUE(Has(k, "--getsavefilename"));
    // KDialog's filter has blanks between the patterns where the name made for Zenity has
    // semicolons.
    EXPECT_TRUE(Has(k, "Files (*.jpg *.png)"));

    DialogRequest entry;
    entry.kind = DialogRequest::Entry;
    // A text that looks like an option. For Zenity it is joined to --text=, but for KDialog it is
    // an argument of its own and gets a blank in front.
    entry.text = "-rf";
    entry.initial = "x";
    entry.password = true;
    z = DialogArguments(DialogProgram::Zenity, entry);
    EXPECT_TRUE(Has(z, "--hide-text"));
    EXPECT_TRUE(Has(z, "--text=-rf"));
    k = DialogArguments(DialogProgram::KDialog, entry);
    EXPECT_TRUE(Has(k, "--password"));
    EXPECT_TRUE(Has(k, " -rf"));  // a value is never read as an option
    EXPECT_FALSE(Has(k, "-rf"));

    DialogRequest dir;
    dir.kind = DialogRequest::Directory;
    dir.initial = "/tmp";
    z = DialogArguments(DialogProgram::Zenity, dir);
    EXPECT_TRUE(Has(z, "--directory"));
    // The slash is added when the path lacks one, so that the path names the folder to start in
    // and not an entry of its parent.
    EXPECT_TRUE(Has(z, "--filename=/tmp/"));
}

}  // namespace
}  // namespace kal

namespace kal {
namespace {

TEST(DialogMessages, ButtonsPassedThroughAndTheAnswerMapped) {
    DialogRequest r;
    r.kind = DialogRequest::Message;
    r.text = "<b>Proceed?</b>";
    r.buttons = {"Yes", "No", "Maybe"};
    r.icon = 3;
    auto z = DialogArguments(DialogProgram::Zenity, r);
    EXPECT_TRUE(Has(z, "--no-markup"));  // the script's text is shown as it is
    EXPECT_TRUE(Has(z, "--switch"));
    EXPECT_TRUE(Has(z, "--extra-button=Maybe"));
    EXPECT_TRUE(Has(z, "--icon-name=dialog-warning"));
    // Builds the outcome of a program that ran to its end; status 0 counts as accepted.
    auto outcome = [](int status, const char* out) {
        DialogOutcome o;
        o.ran = true;
        o.status = status;
        o.accepted = status == 0;
        o.output = out;
        return o;
    };
    struct Case {
        DialogProgram program;
        DialogOutcome out;
        int pressed;
    } cases[] = {
        {DialogProgram::Zenity, outcome(1, "No"), 1},
        {DialogProgram::Zenity, outcome(1, "Maybe"), 2},
        {DialogProgram::Zenity, outcome(1, ""), -1},  // closed
        {DialogProgram::KDialog, outcome(0, ""), 0},
        {DialogProgram::KDialog, outcome(1, ""), 1},
        {DialogProgram::KDialog, outcome(2, ""), 2},
        {DialogProgram::KDialog, outcome(255, ""), -1},
    };
    // The two programs answer in different ways. Zenity ends with 1 for these buttons and prints
    // the label, so the text decides: "Maybe" is position 2 and an empty text is none. KDialog's
    // exit status is the position itself, and 255 is none.
    for (const Case& c : cases) EXPECT_EQ(PressedButton(c.program, r, c.out), c.pressed) << c.out.output;
    r.buttons = {"a", "b", "c", "d"};
    // With the menu the position comes from the printed text and no longer from the status, which
    // is 0 in both calls. "9" lies beyond the four buttons and gives -1.
    EXPECT_EQ(PressedButton(DialogProgram::KDialog, r, outcome(0, "3")), 3);  // a menu for more than three
    EXPECT_EQ(PressedButton(DialogProgram::KDialog, r, outcome(0, "9")), -1);
    EXPECT_TRUE(Has(DialogArguments(DialogProgram::KDialog, r), "--menu"));
    // An outcome left at its defaults must not be taken for a press of the first button.
    EXPECT_FALSE(PressedButton(DialogProgram::Zenity, r, DialogOutcome{}) >= 0);
}

}  // namespace
}  // namespace kal
