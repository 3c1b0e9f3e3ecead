// ReadDirectory, GetFileAttributes and SetFileAttributes.
#include <string>
#include <vector>

#include "commands/args.h"
#include "libs/dos_commands.h"
#include "libs/dos_errors.h"
#include "libs/dos_examine.h"
#include "libs/dos_listing.h"
#include "libs/dos_paths.h"
#include "libs/dos_time_text.h"

namespace kal {
namespace {

// Expects the table on top of the stack: after the key and the value are pushed it lies at -3.
void SetField(ScriptState* L, const char* name, double value) {
    PushString(L, name);
    PushNumber(L, value);
    RawSetAt(L, -3);
}

void SetField(ScriptState* L, const char* name, const std::string& text) {
    PushString(L, name);
    PushLString(L, text.data(), text.size());
    RawSetAt(L, -3);
}

// Pushes table[name] of the table at index.
void GetField(ScriptState* L, int index, const char* name) {
    // The key is pushed before the table is looked up, so index must count from the bottom of the
    // stack; a negative one would be off by one. The value stays on the stack for the caller to
    // pop.
    PushString(L, name);
    GetTable(L, index);
}

}  // namespace

// Files at keys 0, 1, ... of the first table, directories of the second,
// each list ended by "" and sorted without regard to case; names beginning
// with '.' are left out.
int ReadDirectoryCommand(ScriptState* L) {
    CheckArgs(L, 3, 3);
    std::string path;
    // The result is held back until both tables have been checked, so a wrong argument type is
    // reported ahead of an empty path.
    bool given = PathArgument(L, 1, &path);
    CheckTable(L, 2);
    CheckTable(L, 3);
    if (!given) return kErrWrongUsage;
    std::string dir = ResolveDosPath(path);
    PathInfo info;
    if (!ExaminePath(dir, &info)) return LockError(path);
    if (!info.isDirectory) return PathError(kErrNotDirectory, path);
    std::vector<DirEntry> entries;
    if (!ListDirectory(dir, false, &entries)) return LockError(path);
    int files = 0, dirs = 0;
    for (const DirEntry& e : entries) {
        PushLString(L, e.name.data(), e.name.size());
        // Each list has its own counter, which keeps the keys dense. Entries a (file), B
        // (directory), c (file) give a and c at keys 0 and 1 of the first table and B at key 0 of
        // the second.
        RawSetIndex(L, e.isDirectory ? 3 : 2, e.isDirectory ? dirs++ : files++);
    }
    PushString(L, "");
    RawSetIndex(L, 2, files);
    PushString(L, "");
    RawSetIndex(L, 3, dirs);
    // The counts leave out the closing "", so each one is also the key where its list ends.
    PushNumber(L, files);
    PushNumber(L, dirs);
    return 2;
}

int GetFileAttributesCommand(ScriptState* L) {
    CheckArgs(L, 1, 1);
    std::string path;
    if (!PathArgument(L, 1, &path)) return kErrWrongUsage;
    std::string resolved = ResolveDosPath(path);
    PathInfo info;
    if (!ExaminePath(resolved, &info)) return LockError(path);
    PushNewTable(L);
    SetField(L, "type", info.isDirectory ? 1 : 0);
    SetField(L, "path", AbsolutePath(resolved));
    // A directory gets no "size" field at all, so a script reads nil there, not 0.
    if (!info.isDirectory) SetField(L, "size", double(info.size));
    SetField(L, "flags", info.flags);
    SetField(L, "time", FormatTimeText(info.modified));
    SetField(L, "lastaccesstime", FormatTimeText(info.accessed));
    SetField(L, "creationtime", FormatTimeText(info.created));
    return 1;
}

// Fields "flags", "time", "lastaccesstime" and "creationtime", each only
// when present. The system keeps the creation time itself: a given one is
// checked and otherwise ignored.
int SetFileAttributesCommand(ScriptState* L) {
    CheckArgs(L, 2, 2);
    std::string path;
    bool given = PathArgument(L, 1, &path);
    CheckTable(L, 2);
    if (!given) return kErrWrongUsage;
    std::string resolved = ResolveDosPath(path);
    PathInfo info;
    // Besides checking that the path exists, this loads the current times, which stand in below
    // for the ones the table leaves out.
    if (!ExaminePath(resolved, &info)) return LockError(path);

    GetField(L, 2, "flags");
    if (TypeAt(L, -1) != kTypeNil) {
        uint32_t flags = static_cast<uint32_t>(NumberToInteger(CheckFieldNumber(L, -1, "flags")));
        if (!ApplyAttributeFlags(resolved, flags)) return kErrSetAttributes;
    }
    Pop(L, 1);

    struct TimeField {
        const char* name;
        time_t* value;
        long* nanoseconds;
    };
    time_t created = info.created;
    long createdNs = 0;
    // Each entry points at the variables its field overwrites, so an absent field keeps the value
    // read from the file. With only "time" given, the access time is written back with its old
    // seconds and nanoseconds. "creationtime" points at locals that are not used afterwards.
    const TimeField fields[] = {{"time", &info.modified, &info.modifiedNs},
                                {"lastaccesstime", &info.accessed, &info.accessedNs},
                                {"creationtime", &created, &createdNs}};
    bool anyTime = false;
    for (const TimeField& field : fields) {
        GetField(L, 2, field.name);
        if (TypeAt(L, -1) != kTypeNil) {
            size_t length = 0;
            const char* text = CheckFieldString(L, -1, &length, field.name);
            if (!ParseTimeText(text, length, field.value)) return kErrDateFormat;
            *field.nanoseconds = 0;
            // A parsed text replaces the seconds and clears the nanoseconds, so no old fraction is
            // left on a new time.
            anyTime = true;
        }
        Pop(L, 1);
    }
    // Both times go out in one call, which is why the unchanged one has to be supplied too.
    if (anyTime && !SetPathTimes(resolved, info.accessed, info.accessedNs, info.modified, info.modifiedNs))
        return kErrSetDate;
    return 0;
}

}  // namespace kal
