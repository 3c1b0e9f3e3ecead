/*
 * Routes tagged settings between parts of the program that do not include one another. Each tag is
 * tried first against the central switch, then against the registered handlers in order until one
 * returns nonzero. The central tags reach three variables here, two fields of the shared Errors
 * state and the include range list. A value nobody takes is not stored for later, so a handler has
 * to be registered before its tags are set. The returned counts are how a caller learns that a tag
 * found no taker.
 */
#include "runtime/attributes.h"

#include <vector>

#include "runtime/error_report.h"
#include "runtime/error_state.h"

namespace kal {
namespace {

// In milliseconds. The default is repeated in ResetAttributes, so change both together.
int g_eventTimeout = 1500;
// An int rather than a bool because GetCentral copies it out through an int pointer; QuietMode
// turns it into a yes or no.
int g_quiet = 0;
int g_preloading = 0;
// The order of the entries is the order of asking, so when two handlers accept the same tag the
// earlier one hides the later.
std::vector<AttributeSetter> g_setters;
std::vector<AttributeGetter> g_getters;

// Returns true when the tag belongs here, which keeps it from the registered setters: a handler
// for one of these tags would not be called. Integer settings are narrowed from intptr_t to int.
bool SetCentral(int tag, intptr_t value) {
    switch (tag) {
    case kAttrEventTimeout: g_eventTimeout = int(value); return true;
    case kAttrQuiet: g_quiet = int(value); return true;
    case kAttrPreloading: g_preloading = int(value); return true;
    // The value is a direction, not a new depth. Starting from 0, setting 1, 1 and then 0 leaves a
    // depth of 1, so every entry into a callback needs a matching exit.
    case kAttrCallbackNesting: Errors.callbackDepth += value ? 1 : -1; return true;
    case kAttrErrorTrapping: Errors.trapping = value != 0; return true;
    // The pointer travels as an integer, and only the list head is replaced. The previous list is
    // not deleted, so whoever swaps it must keep hold of the old head.
    case kAttrIncludeRanges: SetIncludeRanges(reinterpret_cast<IncludeRange*>(value)); return true;
    default: return false;
    }
}

// The address is cast by tag without a check, so the caller must supply storage of the matching
// type: an int for most of these tags, an IncludeRange pointer for kAttrIncludeRanges. When it
// returns false, nothing has been written.
bool GetCentral(int tag, void* address) {
    switch (tag) {
    case kAttrEventTimeout: *static_cast<int*>(address) = g_eventTimeout; return true;
    case kAttrQuiet: *static_cast<int*>(address) = g_quiet; return true;
    case kAttrPreloading: *static_cast<int*>(address) = g_preloading; return true;
    // Reads back the running depth, not the 1 or 0 that was last set.
    case kAttrCallbackNesting: *static_cast<int*>(address) = Errors.callbackDepth; return true;
    case kAttrIncludeRanges: *static_cast<IncludeRange**>(address) = IncludeRanges(); return true;
    default: return false;
    }
}

}  // namespace

// Pairs are applied from left to right, so a later pair with the same tag overrides an earlier
// one. A tag without a taker is skipped and does not stop the rest: with kAttrQuiet and one
// unclaimed tag the result is 1.
int SetAttributes(ScriptState*, std::initializer_list<AttributeValue> pairs) {
    int taken = 0;
    for (const AttributeValue& p : pairs) {
        if (SetCentral(p.tag, p.value)) {
            ++taken;
            continue;
        }
        // Handlers must not register or free handlers while they run from this loop, because
        // changing the vector can invalidate the iterators it walks with.
        for (AttributeSetter fn : g_setters) {
            if (fn(p.tag, p.value)) {
                ++taken;
                // Stopping at the first taker keeps the count at one per pair, so it can be
                // compared with the number of pairs passed in.
                break;
            }
        }
    }
    return taken;
}

int GetAttributes(ScriptState*, std::initializer_list<AttributeQuery> queries) {
    int answered = 0;
    for (const AttributeQuery& q : queries) {
        if (GetCentral(q.tag, q.address)) {
            ++answered;
            continue;
        }
        // Same rule as in SetAttributes: the first getter that returns nonzero ends the search,
        // and the vector must not change meanwhile.
        for (AttributeGetter fn : g_getters) {
            if (fn(q.tag, q.address)) {
                ++answered;
                break;
            }
        }
    }
    return answered;
}

// Only for tags whose answer is a single int, since that is all the room the local variable
// offers. A getter that reads a number from the address before answering sees the fallback there.
int GetAttributeInt(ScriptState* L, int tag, int fallback) {
    int value = fallback;
    // The count is tested rather than the value, so an answered 0 is returned as 0 and not
    // mistaken for a missing answer.
    return GetAttributes(L, {{tag, &value}}) ? value : fallback;
}

// Does not look for duplicates: a function added twice is asked a second time only for tags it and
// the handlers between declined.
ErrorCode RegisterAttributeSetter(AttributeSetter fn) {
    try {
        // Growing the vector can throw. The exception is turned into an error code here, and the
        // list is left as it was before the call.
        g_setters.push_back(fn);
    } catch (...) {
        return kErrOutOfMemory;
    }
    return kOk;
}

ErrorCode RegisterAttributeGetter(AttributeGetter fn) {
    try {
        g_getters.push_back(fn);
    } catch (...) {
        return kErrOutOfMemory;
    }
    return kOk;
}

// Afterwards only the central tags are answered, until handlers are registered again.
void FreeAttributeHandlers() {
    g_setters.clear();
    // Clearing leaves the capacity in place; this asks the vector to give the memory back as well.
    g_setters.shrink_to_fit();
    g_getters.clear();
    g_getters.shrink_to_fit();
}

int EventTimeout() { return g_eventTimeout; }
bool QuietMode() { return g_quiet != 0; }
bool PreloadingInProgress() { return g_preloading != 0; }

// Covers the three variables of this file only. Registered handlers, the callback depth, error
// trapping and the include ranges keep their state.
void ResetAttributes() {
    g_eventTimeout = 1500;
    g_quiet = 0;
    g_preloading = 0;
}

}  // namespace kal
