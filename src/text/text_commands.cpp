/*
 * Connects script calls to the text routines. Each command checks its argument count, converts the
 * arguments and then either calls a text routine or changes the state behind Text(), whose style
 * and cursor later commands use. A command returns how many results it pushed, or passes on an
 * error code. Helpers above the commands handle strings, flags, joined print arguments and the two
 * styles with parameters.
 */
#include "text/text_commands.h"

#include <string>

#include "commands/args.h"
#include "text/line_input.h"
#include "text/text_objects.h"
#include "text/text_output.h"
#include "text/text_state.h"

namespace kal {

namespace {

// Copies by length, so a string with zero bytes inside stays whole and does not depend on the
// script's own storage.
std::string StringArg(ScriptState* L, int n) {
    size_t length = 0;
    const char* s = CheckString(L, n, &length);
    return std::string(s, length);
}

// Every argument through the script's tostring, joined by one space.
ErrorCode JoinArguments(ScriptState* L, std::string* out) {
    const int n = ArgCount(L);
    // The result is popped on each pass, so the arguments keep their positions and the stack does
    // not grow. The global is looked up each time, which means a tostring replaced by the script
    // is honoured. The arguments "a" and 5 give "a 5".
    for (int i = 1; i <= n; ++i) {
        GetGlobal(L, "tostring");
        PushCopy(L, i);
        if (ErrorCode e = CallFunction(L, 1, 1)) return e;
        const char* text = ToStringAt(L, -1);
        if (i > 1) *out += ' ';
        // A result that yields no text adds nothing, but its separating space has already been
        // added.
        if (text) out->append(text, StringLengthAt(L, -1));
        Pop(L, 1);
    }
    return kOk;
}

int PrintText(ScriptState* L, bool newline) {
    CheckArgs(L, 1, 0);
    std::string text;
    if (ErrorCode e = JoinArguments(L, &text)) return e;
    if (newline) text += '\n';
    return PrintAtCursor(L, text, false);
}

// A boolean counts by its truth; otherwise a number other than 0 means true, and an absent
// argument means false.
bool FlagArg(ScriptState* L, int n) {
    if (ArgType(L, n) == kTypeBoolean) return IsTruthyAt(L, n);
    return OptNumber(L, n, 0) != 0;
}

// SetFontStyle's SHADOW form: colour, distance, direction.
ErrorCode ShadowStyle(ScriptState* L, TextAttributes* a) {
    // Argument 1 is the style itself. The distance is checked before any field is written, so a
    // refused one leaves the attributes as they were. Omitted arguments keep the values of earlier
    // calls.
    CheckArgs(L, 1, 4);
    const int n = ArgCount(L);
    if (n >= 3) {
        const int32_t d = CheckInteger(L, 3);
        if (d < kMinShadowDistance || d > kMaxShadowDistance) return kErrWrongUsage;
        a->shadowDistance = d;
    }
    if (n >= 2) a->shadowColour = static_cast<uint32_t>(CheckInteger(L, 2));
    // Stored without a range check; drawing treats a direction outside 0 to 7 as south-east.
    if (n >= 4) a->shadowDirection = CheckInteger(L, 4);
    a->flags |= kStyleShadow;
    return kOk;
}

// SetFontStyle's EDGE form: colour, size.
ErrorCode EdgeStyle(ScriptState* L, TextAttributes* a) {
    // Works like ShadowStyle: the size is checked first, and omitted values stay from before. The
    // flag is added to the styles already set.
    CheckArgs(L, 1, 3);
    const int n = ArgCount(L);
    if (n >= 3) {
        const int32_t size = CheckInteger(L, 3);
        if (size < kMinEdgeSize || size > kMaxEdgeSize) return kErrWrongUsage;
        a->edgeSize = size;
    }
    if (n >= 2) a->edgeColour = static_cast<uint32_t>(CheckInteger(L, 2));
    a->flags |= kStyleEdge;
    return kOk;
}

// Expects the table on top of the stack; once key and value are pushed it lies at -3. SetTable
// consumes both, so calls can follow one another.
void SetField(ScriptState* L, const char* name, int32_t value) {
    PushString(L, name);
    PushNumber(L, value);
    SetTable(L, -3);
}

}  // namespace

int CmdSetFont(ScriptState* L) {
    CheckArgs(L, 2, 2);
    const std::string name = StringArg(L, 1);
    // The name goes on as a C string, so it ends at the first zero byte.
    return SelectFont(name.c_str(), CheckInteger(L, 2));
}

int CmdTextHeight(ScriptState* L) {
    CheckArgs(L, 0, 1);
    PushNumber(L, Text().CurrentFont().height);
    return 1;
}

int CmdPrint(ScriptState* L) { return PrintText(L, false); }
int CmdNPrint(ScriptState* L) { return PrintText(L, true); }

int CmdTextOut(ScriptState* L) {
    CheckArgs(L, 3, 5);
    const int32_t x = CheckInteger(L, 1), y = CheckInteger(L, 2);
    const std::string text = StringArg(L, 3);
    // Alignment and the last number are optional; they default to left and 0.
    const TextAlign align = AlignmentFrom(OptInteger(L, 4, static_cast<int32_t>(TextAlign::Left)));
    return TextOutAt(L, x, y, text, align, OptInteger(L, 5, 0));
}

int CmdLocate(ScriptState* L) {
    CheckArgs(L, 2, 2);
    // Read in its own statement because C++ does not fix the order in which call arguments are
    // evaluated; this way argument 1 is checked before argument 2.
    const int32_t x = CheckInteger(L, 1);
    LocateCursor(x, CheckInteger(L, 2));
    return 0;
}

int CmdSetMargins(ScriptState* L) {
    CheckArgs(L, 2, 2);
    const int32_t left = CheckInteger(L, 1);
    return SetTextMargins(left, CheckInteger(L, 2));
}

int CmdAddTab(ScriptState* L) {
    CheckArgs(L, 1, 0);
    // Stops are added one by one, so those before a failing argument remain.
    for (int i = 1; i <= ArgCount(L); ++i)
        if (ErrorCode e = AddTabStop(CheckInteger(L, i))) return e;
    return 0;
}

int CmdResetTabs(ScriptState* L) {
    CheckArgs(L, 0, 0);
    Text().cursor.tabs.clear();
    return 0;
}

int CmdSetFontStyle(ScriptState* L) {
    CheckArgs(L, 1, 4);
    const int32_t style = CheckInteger(L, 1);
    TextAttributes& a = Text().style;
    // The NORMAL bit wins over any other bit in the number. It clears the flags only; colours,
    // distance and edge size stay for the next use.
    if (style & kStyleNormal) {
        a.flags = kStyleNormal;
        return 0;
    }
    // Matches SHADOW alone. Combined with another style bit it takes the general path below, which
    // uses the stored colour and distance and refuses extra arguments.
    if (style == kStyleShadow) return ShadowStyle(L, &a);
    if (style == kStyleEdge) return EdgeStyle(L, &a);
    if (ArgCount(L) > 1) return kErrTooManyArguments;
    // Styles add up over several calls until NORMAL clears them.
    a.flags |= style;
    return 0;
}

int CmdSetFontColor(ScriptState* L) {
    CheckArgs(L, 1, 1);
    Text().style.colour = static_cast<uint32_t>(CheckInteger(L, 1));
    return 0;
}

int CmdTextWidth(ScriptState* L) {
    CheckArgs(L, 1, 1);
    const std::string text = StringArg(L, 1);
    // Uses the font alone, without the current style; TextExtent is the one that includes bold,
    // italic, edge and shadow.
    PushNumber(L, FontTextLength(Text().CurrentFont(), text.data(), text.size()));
    return 1;
}

int CmdTextExtent(ScriptState* L) {
    CheckArgs(L, 1, 1);
    const std::string text = StringArg(L, 1);
    const Font& font = Text().CurrentFont();
    const TextMeasure m = MeasureText(font, text.c_str(), text.size(), Text().style);
    PushNewTable(L);
    // The box includes the shadow and edge margins: minX -1 with a left margin of 2 gives -3. The
    // width field is the plain advance without them.
    SetField(L, "minx", m.minX - m.marginLeft);
    SetField(L, "maxx", m.maxX + m.marginRight);
    SetField(L, "miny", m.minY - m.marginTop);
    SetField(L, "maxy", m.maxY + m.marginBottom);
    SetField(L, "width", m.advance);
    SetField(L, "height", font.height);
    return 1;
}

int CmdInKeyStr(ScriptState* L) {
    CheckArgs(L, 1, 3);
    const int32_t mode = CheckInteger(L, 1);
    const int32_t maxLength = OptInteger(L, 2, 0);
    const bool password = FlagArg(L, 3);
    std::string text;
    // A quit during input is not an error, so the characters typed so far are still returned.
    if (ErrorCode e = ReadLine(L, mode, maxLength, password, &text)) return e;
    PushLString(L, text.data(), text.size());
    return 1;
}

int CmdCreateTextObject(ScriptState* L) {
    CheckArgs(L, 2, 4);
    // The arguments are converted in order before the object is created, so an unusable one is met
    // before anything is made.
    const int32_t id = CheckInteger(L, 1);
    const std::string text = StringArg(L, 2);
    const TextAlign align = AlignmentFrom(OptInteger(L, 3, static_cast<int32_t>(TextAlign::Left)));
    return CreateTextObject(L, id, text, align, OptInteger(L, 4, 0));
}

int CmdDisplayTextObject(ScriptState* L) {
    CheckArgs(L, 3, 3);
    const int32_t id = CheckInteger(L, 1), x = CheckInteger(L, 2);
    return DisplayTextObject(id, x, CheckInteger(L, 3));
}

int CmdFreeTextObject(ScriptState* L) {
    CheckArgs(L, 1, 1);
    return FreeTextObject(CheckInteger(L, 1));
}

// Shared by attribute queries: the caller says which argument holds the id and which attribute is
// wanted. A value is pushed only when the lookup succeeds.
int TextObjectAttributeHandler(ScriptState* L, int idArg, int32_t attribute) {
    int32_t value = 0;
    if (ErrorCode e = TextObjectAttribute(CheckInteger(L, idArg), attribute, &value)) return e;
    PushNumber(L, value);
    return 1;
}

}  // namespace kal
