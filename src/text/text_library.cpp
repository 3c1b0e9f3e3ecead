// The text library: its command table and open routine (its constants
// are plain data in format/text_constants.cpp, shared with the compiler).
#include "commands/library_list.h"
#include "commands/object_attributes.h"
#include "format/player_constants.h"
#include "text/text_commands.h"
#include "text/text_state.h"

namespace kal {
namespace {

constexpr int32_t kTextObjectType = 8;  // #TEXTOBJECT

constexpr CommandEntry kCommands[] = {
    {"SetFont", CmdSetFont},
    {"TextHeight", CmdTextHeight},
    {"Print", CmdPrint},
    {"NPrint", CmdNPrint},
    {"TextOut", CmdTextOut},
    {"Locate", CmdLocate},
    {"SetMargins", CmdSetMargins},
    {"AddTab", CmdAddTab},
    {"ResetTabs", CmdResetTabs},
    {"SetFontStyle", CmdSetFontStyle},
    {"SetFontColor", CmdSetFontColor},
    {"TextWidth", CmdTextWidth},
    {"TextExtent", CmdTextExtent},
    {"InKeyStr", CmdInKeyStr},
    {"CreateTextObject", CmdCreateTextObject},
    {"DisplayTextObject", CmdDisplayTextObject},
    {"FreeTextObject", CmdFreeTextObject},
    {nullptr, nullptr},
};

// The built-in font and the text state exist before any command runs.
ErrorCode OpenTextLibrary(ScriptState* L, const LibraryDescriptor& library) {
    if (ErrorCode e = StartText()) return e;
    SetAttributeHandler(kTextObjectType, TextObjectAttributeHandler);
    return OpenStandardLibrary(L, library);
}

}  // namespace

extern const LibraryDescriptor kTextLibrary = {"text", OpenTextLibrary, kCommands, kTextConstants};

}  // namespace kal
