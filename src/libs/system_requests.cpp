// The requester commands over the platform's requesters.
#include <string>

#include "commands/args.h"
#include "libs/system_commands.h"
#include "platform/requesters.h"
#include "vm/convert.h"

namespace kal {

namespace {
// Script arguments are read and checked first, then passed to a platform requester, whose integer
// result decides what is pushed. In all four commands a negative result becomes kErrOutOfMemory.
// The file, path and string commands treat zero as no choice and return an empty text or list, so
// a cancel is not an error for the script. CmdSystemRequest passes zero and above on unchanged.
constexpr int kReqNormal = 0;
constexpr int kReqMultiSelect = 1;
constexpr int kReqSaveMode = 2;
constexpr int kButtonsAsText = 4;  // system requester kind: '|'-separated labels
constexpr int kTypeAnyText = 0;
constexpr int kTypeNumerical = 3;

// The initial directory and file of a file requester as one path.
std::string JoinPath(const char* directory, const char* file) {
    // A separator is added only between two non-empty parts that need one: "docs" and "a.txt" give
    // "docs/a.txt", while "Work:" and "a.txt" give "Work:a.txt". An empty file name leaves the
    // directory as it is.
    std::string path = directory;
    if (!path.empty() && *file && path.back() != '/' && path.back() != ':') path += '/';
    return path + file;
}

}  // namespace

int CmdSystemRequest(ScriptState* L) {
    CheckArgs(L, 3, 3);
    const char* title = CheckString(L, 1);
    const char* body = CheckString(L, 2);
    const char* buttons = CheckString(L, 3);
    int result = SystemRequester(title, body, buttons, kButtonsAsText, 1, 0);
    if (result < 0) return kErrOutOfMemory;
    PushNumber(L, result);
    return 1;
}

int CmdFileRequest(ScriptState* L) {
    CheckArgs(L, 2, 5);
    const char* title = CheckString(L, 1);
    const char* pattern = CheckString(L, 2);
    int mode = TruncToInt32(OptNumber(L, 3, kReqNormal));
    const char* directory = OptString(L, 4, "");
    const char* file = OptString(L, 5, "");
    // The modes are separate values and not flags to combine, so 3 is refused.
    if (mode != kReqNormal && mode != kReqMultiSelect && mode != kReqSaveMode) return kErrWrongUsage;
    FileChoice choice;
    std::string initial = JoinPath(directory, file);
    int result = FileRequester(title, initial.c_str(), pattern, mode == kReqSaveMode, mode == kReqMultiSelect, &choice);
    if (result < 0) return kErrOutOfMemory;
    if (mode != kReqMultiSelect) {
        // The name is appended directly to choice.directory, with no separator added here. A
        // cancel and an empty list of names both give an empty text.
        std::string path = result > 0 && !choice.names.empty() ? choice.directory + choice.names[0] : "";
        PushLString(L, path.data(), path.size());
        return 1;
    }
    PushNewTable(L);
    int table = GetTop(L);
    int key = 0;
    if (result > 0) {
        for (const std::string& name : choice.names) {
            std::string path = choice.directory + name;
            PushLString(L, path.data(), path.size());
            RawSetIndex(L, table, key++);
        }
    }
    // An empty text closes the list: two files fill keys 0 and 1 and the end mark sits at 2, while
    // a cancel leaves the mark alone at key 0. A script can therefore loop until it meets "", but
    // an item count includes the mark.
    PushLString(L, "", 0);
    RawSetIndex(L, table, key);
    return 1;
}

int CmdPathRequest(ScriptState* L) {
    CheckArgs(L, 1, 3);
    const char* title = CheckString(L, 1);
    int mode = TruncToInt32(OptNumber(L, 2, kReqNormal));
    const char* initial = OptString(L, 3, "");
    if (mode != kReqNormal && mode != kReqSaveMode) return kErrWrongUsage;
    std::string path;
    int result = PathRequester(title, initial, &path);
    if (result < 0) return kErrOutOfMemory;
    // Anything the requester left in path is dropped, so a cancel reads as an empty text.
    if (result == 0) path.clear();
    PushLString(L, path.data(), path.size());
    return 1;
}

int CmdStringRequest(ScriptState* L) {
    CheckArgs(L, 2, 6);
    const char* title = CheckString(L, 1);
    const char* body = CheckString(L, 2);
    const char* defaultText = OptString(L, 3, "");
    int type = TruncToInt32(OptNumber(L, 4, kTypeAnyText));
    int maxLength = TruncToInt32(OptNumber(L, 5, 0));
    bool password = OptNumber(L, 6, 0) != 0;
    // Only the values 0 and 3 are accepted, and the test comes before any requester opens.
    if (type != kTypeAnyText && type != kTypeNumerical) return kErrWrongUsage;
    char text[1025] = {};
    int result = StringRequester(title, body, defaultText, text, maxLength, password, type == kTypeNumerical);
    if (result < 0) return kErrOutOfMemory;
    PushString(L, result > 0 ? text : "");
    return 1;
}

}  // namespace kal
