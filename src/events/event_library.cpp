// The event library: its command table and open routine (its constants
// are plain data in format/event_constants.cpp, shared with the compiler).
// The library starts anew on every machine it opens on: handlers, label
// events, intervals and timeouts of an earlier machine are forgotten.
#include "commands/library_list.h"
#include "events/buttons.h"
#include "events/event_commands.h"
#include "events/event_dispatch.h"
#include "events/event_handlers.h"
#include "events/label_events.h"
#include "events/timer_functions.h"
#include "format/player_constants.h"
#include "pictures/draw_target_scene.h"
#include "runtime/release_stages.h"
#include "scene/layer_stack.h"

namespace kal {
namespace {

constexpr CommandEntry kCommands[] = {
    {"WaitEvent", CmdWaitEvent},
    {"InstallEventHandler", CmdInstallEventHandler},
    {"CreateKeyDown", CmdCreateKeyDown},
    {"ModifyKeyDown", CmdModifyKeyDown},
    {"RemoveKeyDown", CmdRemoveKeyDown},
    {"EnableEvent", CmdEnableEvent},
    {"DisableEvent", CmdDisableEvent},
    {"ClearEvents", CmdClearEvents},
    {"GetEventCode", CmdGetEventCode},
    {"FreeEventCache", CmdFreeEventCache},
    {"SetEventTimeout", CmdSetEventTimeout},
    {"WaitKeyDown", CmdWaitKeyDown},
    {"IsKeyDown", CmdIsKeyDown},
    {"WhileKeyDown", CmdWhileKeyDown},
    {"WaitLeftMouse", CmdWaitLeftMouse},
    {"WaitRightMouse", CmdWaitRightMouse},
    {"WhileMouseDown", CmdWhileMouseDown},
    {"WhileRightMouseDown", CmdWhileRightMouseDown},
    {"IsLeftMouse", CmdIsLeftMouse},
    {"IsRightMouse", CmdIsRightMouse},
    {"MouseX", CmdMouseX},
    {"MouseY", CmdMouseY},
    {"WhileMouseOn", CmdWhileMouseOn},
    {"BreakWhileMouseOn", CmdBreakWhileMouseOn},
    {"LeftMouseQuit", CmdLeftMouseQuit},
    {"EscapeQuit", CmdEscapeQuit},
    {"CtrlCQuit", CmdCtrlCQuit},
    {"JoyDir", CmdJoyDir},
    {"JoyFire", CmdJoyFire},
    {"MakeButton", CmdMakeButton},
    {"DeleteButton", CmdDeleteButton},
    {"EnableButton", CmdEnableButton},
    {"DisableButton", CmdDisableButton},
    {"DumpButtons", CmdDumpButtons},
    {"CreateButton", CmdCreateButton},
    {"ModifyButton", CmdModifyButton},
    {"RemoveButton", CmdRemoveButton},
    {"SetInterval", CmdSetInterval},
    {"SetTimeout", CmdSetTimeout},
    {"ClearInterval", CmdClearInterval},
    {"ClearTimeout", CmdClearTimeout},
    {"ChangeInterval", CmdChangeInterval},
    {nullptr, nullptr},
};

void ForgetEverything(ScriptState* L) {
    ClearTimerFunctions(L, false);
    ClearEventHandlers(L, false);
    ResetLabelEvents();
    ResetInputCommands();
}

// Shutdown: the functions go with the machine, which closes next.
void ReleaseEventLibrary() {
    ForgetEverything(HandlerMachine());
    BeginHandlerMachine(nullptr);
}

ErrorCode OpenEventLibrary(ScriptState* L, const LibraryDescriptor& library) {
    BeginHandlerMachine(L);
    ForgetEverything(L);
    SetPictureButtonsRelease(ReleasePictureButtons);
    // A removed layer takes its button along.
    SetLayerButtonRemover([](BGPic* pic, Layer* layer) { DeleteButtonsOfLayer(pic, layer); });
    RegisterRelease(ReleaseStage::EventHandlers, ReleaseEventLibrary);
    return OpenStandardLibrary(L, library);
}

}  // namespace

extern const LibraryDescriptor kEventLibrary = {"event", OpenEventLibrary, kCommands, kEventConstants};

}  // namespace kal
