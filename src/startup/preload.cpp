/*
 * Turns the list of declarations into script command calls, one after another in list order. A
 * first pass marks brushes and sprites that share a file, because the options built later depend
 * on those marks. Then a command name, a file argument and an argument vector are made for each
 * declaration that has a command, and the call is run. The first error stops the loop; after a
 * full run the list is freed and the image cache emptied.
 */
#include "startup/preload.h"

#include <strings.h>

#include <cstring>

#include "commands/call_command.h"
#include "runtime/attributes.h"
#include "runtime/linked_files.h"
#include "startup/applet_loader.h"
#include "runtime/error_state.h"
#include "runtime/file_layer.h"
#include "imaging/image_cache.h"
#include "runtime/progress.h"
#include "vm/api.h"

namespace kal {
namespace {

// Only these two types share pictures through the image cache; animations and background pictures
// load on their own.
bool IsPictureDeclaration(const Declaration* d) {
    return d->type == DeclarationType::Brush || d->type == DeclarationType::Sprite;
}

CommandField Number(const char* name, double value) { return {name, false, value, {}}; }
CommandField Text(const char* name, const char* value) { return {name, true, 0, value}; }

// The options table of LoadBrush, LoadSprite and LoadAnim.
CommandArg Options(const Declaration& d) {
    // An animation returns early with its short table; brushes and sprites go on to the size,
    // position and cache fields.
    std::vector<CommandField> f;
    const char* file = d.fileName ? d.fileName : "";
    if (d.type == DeclarationType::Anim) {
        f.push_back(Number("fromdisk", d.animFromDisk));
        f.push_back(Number("loadalpha", d.loadAlpha));
        // A transparency of -1 means none was declared, so the field is left out and the command
        // applies its own default.
        if (d.transparency != -1) f.push_back(Number("transparency", d.transparency));
        return CommandArg::Table(std::move(f));
    }
    bool brush = d.type == DeclarationType::Brush;
    // The two arrays are laid out differently: a brush holds width, height, x, y, global alpha,
    // while a sprite holds width, height, frames, frames per row, x, y. That is why x comes from
    // index 2 in one and index 4 in the other.
    f.push_back(Number("width", brush ? d.brush[0] : d.sprite[0]));
    f.push_back(Number("height", brush ? d.brush[1] : d.sprite[1]));
    f.push_back(Number("x", brush ? d.brush[2] : d.sprite[4]));
    f.push_back(Number("y", brush ? d.brush[3] : d.sprite[5]));
    f.push_back(Number("loadalpha", d.loadAlpha));
    if (brush && d.brush[4] != -1) f.push_back(Number("globalalpha", d.brush[4]));
    if (d.transparency != -1) f.push_back(Number("transparency", d.transparency));
    if (!brush) {
        f.push_back(Number("frames", d.sprite[2]));
        f.push_back(Number("fpr", d.sprite[3]));
    }
    // The cache key is the declared name, not the chunk name, so the declaration that keeps the
    // picture and those that take it refer to it by the same kind of name.
    if (d.keepInCache) {
        f.push_back(Text("cache", file));
        f.push_back(Number("cachealpha", d.cacheAlpha ? 1 : 0));
    }
    if (d.cachedLoad) f.push_back(Text("cachedload", file));
    return CommandArg::Table(std::move(f));
}

// Gives null for a type that has no command; PreloadDeclarations passes over such declarations.
const char* CommandName(DeclarationType type) {
    switch (type) {
    case DeclarationType::BGPic: return "LoadBGPic";
    case DeclarationType::Brush: return "LoadBrush";
    case DeclarationType::Anim: return "LoadAnim";
    case DeclarationType::Music: return "OpenMusic";
    case DeclarationType::Sample: return "LoadSample";
    case DeclarationType::Button: return "CreateButton";
    case DeclarationType::Key: return "CreateKeyDown";
    case DeclarationType::Sprite: return "LoadSprite";
    case DeclarationType::File: return "OpenFile";
    default: return nullptr;
    }
}

// The arguments of the command a declaration becomes.
std::vector<CommandArg> Arguments(const Declaration& d, const std::string& file) {
    // The id comes first for every type. A button is followed by its 16-bit numbers alone, the
    // others by a text and, for some types, one more argument.
    std::vector<CommandArg> args{CommandArg::Signed(int32_t(d.id))};
    if (d.type == DeclarationType::Button) {
        for (int16_t v : d.button) args.push_back(CommandArg::Signed(v));
        return args;
    }
    // A key is the declared text itself, never a linked file.
    args.push_back(CommandArg::Text(d.type == DeclarationType::Key ? (d.fileName ? d.fileName : "") : file));
    switch (d.type) {
    // The cast keeps the bit pattern, so an undeclared transparency of -1 is passed as 4294967295.
    case DeclarationType::BGPic: args.push_back(CommandArg::Unsigned(uint32_t(d.transparency))); break;
    case DeclarationType::Brush:
    case DeclarationType::Anim:
    case DeclarationType::Sprite: args.push_back(Options(d)); break;
    case DeclarationType::File: args.push_back(CommandArg::Signed(1005)); break;  // #MODE_READ
    // Music, samples and keys need nothing beyond the id and the text.
    default: break;
    }
    return args;
}

}  // namespace

void MarkSharedLoads(Declaration* list) {
    for (Declaration* d = list; d; d = d->next) {
        // A declaration already marked as a cached load is skipped. With three uses of one file,
        // the first marks the second and third, and neither of those becomes a second keeper.
        if (!IsPictureDeclaration(d) || d->cachedLoad || !d->fileName) continue;
        for (Declaration* e = d->next; e; e = e->next) {
            if (!IsPictureDeclaration(e) || !e->fileName || strcasecmp(e->fileName, d->fileName) != 0) continue;
            e->cachedLoad = true;
            d->keepInCache = true;
            // Needed only when the keeper itself loads without alpha; otherwise a later user would
            // find no alpha channel in the cached picture.
            if (e->loadAlpha == 1 && d->loadAlpha == 0) d->cacheAlpha = true;
        }
    }
}

std::string DeclarationFileArgument(const Declaration& d, const PlayerState& state) {
    const char* name = d.fileName ? d.fileName : "";
    // No data size means the file was not linked in, so the plain name is used.
    if (d.dataSize == 0) return name;
    const char* dot = std::strrchr(name, '.');
    // The offset is summed in 64 bits so that it cannot wrap. With an applet offset of 1000, a
    // data offset of 200, a size of 50 and the name "a.png" the text starts
    // ":::chunk1200:50*.png@".
    return ":::chunk" + std::to_string(uint64_t(state.appletOffset) + d.dataOffset) + ":" +
           std::to_string(d.dataSize) + "*" + (dot ? dot : "") + "@" + AppletFilePath(state.scriptPath);
}

ErrorCode PreloadDeclarations(ScriptState* L, PlayerState* state) {
    if (state->isApplet) ProgressBegin("Loading applet %s", FilePart(state->scriptPath));
    // Must run before the loop, since a keeper has to know about later users when its own picture
    // is loaded.
    MarkSharedLoads(Declarations());
    SetAttributes(L, {{kAttrPreloading, 1}, {kAttrQuiet, state->isApplet ? 1 : state->quiet}});

    int savedLine = Errors.currentLine;
    for (Declaration* d = Declarations(); d; d = d->next) {
        Errors.currentLine = int(d->line);
        const char* command = CommandName(d->type);
        if (!command) continue;
        if (d->type != DeclarationType::Button) SetCurrentCommand(command);
        const std::string file = DeclarationFileArgument(*d, *state);
        if (d->dataSize && d->fileName) RegisterLinkedFile(d->fileName, file);
        ErrorCode code = CallCommand(L, command, Arguments(*d, file));
        if (code) {
            // An argument error raised inside the command names the line of
            // the calling code, which here is none: report the declaration's.
            Errors.currentLine = int(d->line);
            // The user knows a linked file by its declared name, not by the
            // chunk name it is read through.
            if (d->dataSize && d->fileName && file == Errors.argText) SetErrorArgText(d->fileName);
            // The early return leaves the line number at the declaration, where the error report
            // needs it.
            return code;
        }
        if (d->type != DeclarationType::Button) SetCurrentCommand("----");
    }
    // The loop's pointers are dead from here on, so nothing below may touch a declaration.
    FreeDeclarations();
    Errors.currentLine = savedLine;
    SetAttributes(L, {{kAttrPreloading, 0}, {kAttrQuiet, state->quiet}});
    // The cached pictures served only the shared loads, which are finished now.
    ImageCacheClear();
    if (state->isApplet) ProgressDone();
    return kOk;
}

}  // namespace kal
