#include "startup/applet_loader.h"

#include <unistd.h>

#include <cstring>
#include <string>

#include "format/applet_format.h"
#include "runtime/error_state.h"
#include "runtime/progress.h"
#include "vm/api.h"

namespace kal {
namespace {

// The directory to change into before the file is opened again by its bare
// name. A leading "./", "../" or '/' is skipped when looking for the last
// separator; when only such a prefix is left, the prefix itself is the
// directory, so "../app.kla" and "/app.kla" still name the right file.
std::string AppletDirectory(const char* path) {
    size_t cut = PathPart(path);
    if (cut > 0 && (path[cut] == '/' || path[cut] == '\\')) return std::string(path, cut);
    if (std::strncmp(path, "../", 3) == 0) return "..";
    if (path[0] == '/') return "/";
    return {};
}

}  // namespace

std::string AppletFilePath(const char* scriptPath) {
    if (scriptPath[0] == '/' || AppletDirectory(scriptPath).empty()) return scriptPath;
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return scriptPath;
    return std::string(cwd) + "/" + ResolveFileName(FilePart(scriptPath));
}

ErrorCode OpenApplet(PlayerState* state, ScriptState* L) {
    const char* path = state->scriptPath;
    FileHandle* f = FileOpen(path, kFileRead);
    if (!f) {
        SetErrorArgText(path);
        return kErrFileDoesNotExist;
    }
    FileClose(f);

    std::string dir = AppletDirectory(path);
    if (!dir.empty()) {
        std::string resolved = ResolveFileName(dir);
        if (chdir(resolved.c_str()) != 0) { /* the reopen below reports it */ }
    }
    const char* name = FilePart(path);
    ProgressBegin("Opening script %s", name);

    f = FileOpen(name, kFileRead);
    if (!f) {
        SetErrorArgText(path);
        return kErrCannotReadFile;
    }
    int64_t size = f->size;
    FileSeek(f, state->appletOffset, kSeekStart);
    if (size - int64_t(state->appletOffset) > 4) {
        state->isApplet = ReadU32BE(f) == applet::kMagicNumber;
        FileSeek(f, state->appletOffset, kSeekStart);
    }
    if (!state->isApplet) {
        SetErrorArgText(name);
        FileClose(f);
        return kErrNotAnApplet;
    }
    FileSeek(f, 4, kSeekCurrent);
    ErrorCode result = ReadSections(f, L, state);
    if (result == kOk) ProgressDone();
    FileClose(f);
    RegistrySetString(L, "script", ":none:");
    return result;
}

}  // namespace kal
