#include "startup/preload.h"

#include <strings.h>

#include <cctype>
#include <cstring>

#include "runtime/attributes.h"
#include "runtime/error_state.h"
#include "runtime/file_layer.h"
#include "startup/pending_subsystems.h"
#include "runtime/progress.h"
#include "vm/api.h"

namespace kal {
namespace {

bool IsPictureDeclaration(const Declaration* d) { return d->type == kDeclBrush || d->type == kDeclSprite; }

void SetNumberField(ScriptState* L, const char* name, double value) {
    PushString(L, name);
    PushNumber(L, value);
    RawSetAt(L, -3);
}

void SetTextField(ScriptState* L, const char* name, const char* value) {
    PushString(L, name);
    PushString(L, value);
    RawSetAt(L, -3);
}

// The options table of LoadBrush, LoadSprite and LoadAnim, left on the stack.
void PushOptions(ScriptState* L, const Declaration& d) {
    PushNewTable(L);
    const char* file = d.fileName ? d.fileName : "";
    if (d.type == kDeclAnim) {
        SetNumberField(L, "fromdisk", d.animFromDisk);
        SetNumberField(L, "loadalpha", d.loadAlpha);
        if (d.transparency != -1) SetNumberField(L, "transparency", d.transparency);
        return;
    }
    bool brush = d.type == kDeclBrush;
    SetNumberField(L, "width", brush ? d.brush[0] : d.sprite[0]);
    SetNumberField(L, "height", brush ? d.brush[1] : d.sprite[1]);
    SetNumberField(L, "x", brush ? d.brush[2] : d.sprite[4]);
    SetNumberField(L, "y", brush ? d.brush[3] : d.sprite[5]);
    SetNumberField(L, "loadalpha", d.loadAlpha);
    if (brush && d.brush[4] != -1) SetNumberField(L, "globalalpha", d.brush[4]);
    if (d.transparency != -1) SetNumberField(L, "transparency", d.transparency);
    if (d.type == kDeclSprite) {
        SetNumberField(L, "frames", d.sprite[2]);
        SetNumberField(L, "fpr", d.sprite[3]);
    }
    if (d.keepInCache) {
        SetTextField(L, "cache", file);
        SetNumberField(L, "cachealpha", d.cacheAlpha ? 1 : 0);
    }
    if (d.cachedLoad) SetTextField(L, "cachedload", file);
}

const char* CommandName(int type) {
    switch (type) {
    case kDeclBGPic: return "LoadBGPic";
    case kDeclBrush: return "LoadBrush";
    case kDeclAnim: return "LoadAnim";
    case kDeclMusic: return "OpenMusic";
    case kDeclSample: return "LoadSample";
    case kDeclButton: return "CreateButton";
    case kDeclKey: return "CreateKeyDown";
    case kDeclSprite: return "LoadSprite";
    case kDeclFile: return "OpenFile";
    default: return nullptr;
    }
}

// Pushes the command's global and its arguments; returns the argument count.
int PushCall(ScriptState* L, const Declaration& d, const std::string& file, const char* command) {
    std::string global(command);
    for (char& c : global) c = char(std::tolower(static_cast<unsigned char>(c)));
    PushString(L, global.c_str());
    RawGetAt(L, GLOBALS_INDEX);
    PushNumber(L, d.id);
    if (d.type == kDeclButton) {
        for (int16_t v : d.button) PushNumber(L, v);
        return 5;
    }
    PushString(L, file.c_str());
    switch (d.type) {
    case kDeclBGPic: PushNumber(L, uint32_t(d.transparency)); return 3;
    case kDeclBrush:
    case kDeclAnim:
    case kDeclSprite: PushOptions(L, d); return 3;
    case kDeclFile: PushNumber(L, 1005); return 3;  // #MODE_READ
    default: return 2;
    }
}

}  // namespace

void MarkSharedLoads(Declaration* list) {
    for (Declaration* d = list; d; d = d->next) {
        if (!IsPictureDeclaration(d) || d->cachedLoad || !d->fileName) continue;
        for (Declaration* e = d->next; e; e = e->next) {
            if (!IsPictureDeclaration(e) || !e->fileName || strcasecmp(e->fileName, d->fileName) != 0) continue;
            e->cachedLoad = true;
            d->keepInCache = true;
            if (e->loadAlpha == 1 && d->loadAlpha == 0) d->cacheAlpha = true;
        }
    }
}

std::string DeclarationFileArgument(const Declaration& d, const PlayerState& state) {
    const char* name = d.fileName ? d.fileName : "";
    if (d.dataSize == 0) return name;
    const char* dot = std::strrchr(name, '.');
    return ":::chunk" + std::to_string(uint64_t(state.appletOffset) + d.dataOffset) + ":" +
           std::to_string(d.dataSize) + "*" + (dot ? dot : "") + "@" + state.scriptPath;
}

ErrorCode PreloadDeclarations(ScriptState* L, PlayerState* state) {
    if (state->isApplet) ProgressBegin("Loading applet %s", FilePart(state->scriptPath));
    MarkSharedLoads(Declarations());
    SetAttributes(L, {{kAttrPreloading, 1}, {kAttrQuiet, state->isApplet ? 1 : state->quiet}});

    int savedLine = CurrentLine;
    for (Declaration* d = Declarations(); d; d = d->next) {
        CurrentLine = int(d->line);
        const char* command = CommandName(d->type);
        if (!command) continue;
        if (d->type != kDeclButton) SetCurrentCommand(command);
        int top = GetTop(L);
        int nargs = PushCall(L, *d, DeclarationFileArgument(*d, *state), command);
        ErrorCode code = CallCommandValue(L, nargs);
        SetTop(L, top);
        if (code) return code;
        if (d->type != kDeclButton) SetCurrentCommand("----");
    }
    FreeDeclarations();
    CurrentLine = savedLine;
    SetAttributes(L, {{kAttrPreloading, 0}, {kAttrQuiet, state->quiet}});
    EmptyImageCache();
    if (state->isApplet) ProgressDone();
    return kOk;
}

}  // namespace kal
