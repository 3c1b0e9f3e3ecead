/*
 * Registers commands as globals and keeps constants and labels in two registry tables. Names pass
 * through LowerName both when stored and when looked up, which makes lookups case-insensitive.
 * PushRegistryTable serves the writers and creates a missing table, while LookupRegistryEntry
 * serves the readers and creates nothing.
 */
#include "commands/registration.h"

#include <cctype>
#include <cstring>

namespace kal {

namespace {

constexpr size_t kNameBufferSize = 128;

// Copies name lower-cased into buf, cut to its size.
const char* LowerName(const char* name, char (&buf)[kNameBufferSize]) {
    size_t i = 0;
    // Stops at 127 characters to leave room for the terminator. Longer names that agree in their
    // first 127 characters, ignoring case, share one entry.
    for (; name[i] && i + 1 < kNameBufferSize; ++i)
        buf[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    buf[i] = '\0';
    return buf;
}

// Pushes registry[name], creating an empty table there when it is not one.
void PushRegistryTable(ScriptState* L, const char* name) {
    PushString(L, name);
    RawGetAt(L, REGISTRY_INDEX);
    if (TypeAt(L, -1) == kTypeTable) return;
    Pop(L, 1);
    PushNewTable(L);
    PushString(L, name);
    // Storing consumes the name and this copy, so the table itself remains on top for the caller.
    PushCopy(L, -2);
    RawSetAt(L, REGISTRY_INDEX);
}

// Pushes registry[table][lower-case name]; false (nothing pushed) when absent.
bool LookupRegistryEntry(ScriptState* L, const char* table, const char* name) {
    PushString(L, table);
    RawGetAt(L, REGISTRY_INDEX);
    if (TypeAt(L, -1) != kTypeTable) {
        Pop(L, 1);
        return false;
    }
    char buf[kNameBufferSize];
    PushString(L, LowerName(name, buf));
    RawGetAt(L, -2);
    // Removes the table from under the value, leaving a single slot; on true the caller must pop
    // it.
    RemoveValue(L, -2);
    if (TypeAt(L, -1) == kTypeNil) {
        Pop(L, 1);
        return false;
    }
    return true;
}

}  // namespace

void OpenLibrary(ScriptState* L, const CommandEntry* table) {
    for (const CommandEntry* e = table; e && e->name; ++e) {
        char buf[kNameBufferSize];
        PushCommand(L, e->handler, 0);
        SetGlobal(L, LowerName(e->name, buf));
    }
}

void RegisterConstants(ScriptState* L, const ConstantEntry* table) {
    // The table is pushed even for a null or empty list, so "constants" exists afterwards.
    PushRegistryTable(L, "constants");
    for (const ConstantEntry* e = table; e && e->name; ++e) {
        char buf[kNameBufferSize];
        PushString(L, LowerName(e->name, buf));
        // A non-null text decides the kind; the number of such an entry is ignored.
        if (e->text)
            PushString(L, e->text);
        else
            PushNumber(L, e->number);
        RawSetAt(L, -3);
    }
    Pop(L, 1);
}

bool FindConstant(ScriptState* L, const char* name, const char** text, double* number) {
    if (!LookupRegistryEntry(L, "constants", name)) return false;
    // The pointer is used after the pop below, so it relies on the constants table still holding
    // the string.
    if (text) *text = TypeAt(L, -1) == kTypeString ? ToStringAt(L, -1) : nullptr;
    if (number) *number = ToNumberAt(L, -1);
    Pop(L, 1);
    return true;
}

int FindLabel(ScriptState* L, const char* name) {
    if (!LookupRegistryEntry(L, "labels", name)) return -1;
    // An entry that is not a number is reported like an absent label.
    int index = TypeAt(L, -1) == kTypeNumber ? static_cast<int>(ToNumberAt(L, -1)) : -1;
    Pop(L, 1);
    return index;
}

void ResetLabels(ScriptState* L) {
    PushString(L, "labels");
    PushNewTable(L);
    RawSetAt(L, REGISTRY_INDEX);
}

// Setting a label again, in any case, overwrites its earlier index.
void SetLabel(ScriptState* L, const char* name, int index) {
    PushRegistryTable(L, "labels");
    char buf[kNameBufferSize];
    PushString(L, LowerName(name, buf));
    PushNumber(L, index);
    RawSetAt(L, -3);
    Pop(L, 1);
}

}  // namespace kal
