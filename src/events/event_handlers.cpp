#include "events/event_handlers.h"

#include "commands/args.h"
#include "platform/platform_state.h"
#include "runtime/attributes.h"
#include "runtime/error_state.h"

namespace kal {

namespace {

constexpr int kCount = static_cast<int>(HandlerName::Count);
constexpr const char* kFieldNames[kCount] = {
    "onkeydown", "onkeyup", "onmousemove", "activewindow", "inactivewindow", "movewindow", "sizewindow",
    "closewindow", "hidewindow", "showwindow", "onsampleloop", "onsampleend", "onmusicend", "onarexx",
};

HandlerRef g_handlers[kCount];

bool Has(HandlerName name) { return IsSet(g_handlers[static_cast<int>(name)]); }

// The switches other layers read: the close button goes to the handler
// instead of quitting; the sound library records only events that have one.
void PublishSwitches(ScriptState* L) {
    CloseHandled = Has(HandlerName::CloseWindow) ? 1 : 0;
    SetAttributes(L, {{kAttrSampleLoopHandler, Has(HandlerName::OnSampleLoop)},
                      {kAttrSampleEndHandler, Has(HandlerName::OnSampleEnd)},
                      {kAttrMusicEndHandler, Has(HandlerName::OnMusicEnd)}});
}

}  // namespace

const char* HandlerFieldName(HandlerName name) { return kFieldNames[static_cast<int>(name)]; }

const HandlerRef& EventHandler(HandlerName name) { return g_handlers[static_cast<int>(name)]; }

void InstallEventHandlers(ScriptState* L, int tableIndex, int tableArg) {
    for (int i = 0; i < kCount; ++i) {
        PushString(L, kFieldNames[i]);
        RawGetAt(L, tableIndex);
        int type = TypeAt(L, -1);
        if (type == kTypeNil) {
            Pop(L, 1);
            continue;
        }
        if (type != kTypeFunction && type != kTypeNumber) {
            Pop(L, 1);
            PublishSwitches(L);
            SetErrorArgNumber(tableArg);
            RaiseError(L, kErrFunctionExpected);  // "Function expected in argument %ld!"
        }
        // Kept before the old one goes: the handler running now may be
        // the one replaced.
        HandlerRef replacement = type == kTypeFunction ? KeepHandler(L) : HandlerRef{};
        if (type != kTypeFunction) Pop(L, 1);
        ReleaseHandler(L, g_handlers[i]);
        g_handlers[i] = replacement;
    }
    PublishSwitches(L);
}

void ClearEventHandlers(ScriptState* L, bool release) {
    for (HandlerRef& h : g_handlers) {
        if (release) ReleaseHandler(L, h);
        h = HandlerRef{};
    }
    CloseHandled = 0;
}

int CmdInstallEventHandler(ScriptState* L) {
    CheckArgs(L, 1, 1);
    CheckTable(L, 1);
    InstallEventHandlers(L, 1, 1);
    return 0;
}

}  // namespace kal
