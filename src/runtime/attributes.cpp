#include "runtime/attributes.h"

#include <vector>

#include "runtime/error_report.h"
#include "runtime/error_state.h"

namespace kal {
namespace {

int gEventTimeout = 1500;
int gQuiet = 0;
int gPreloading = 0;
std::vector<AttributeSetter> gSetters;
std::vector<AttributeGetter> gGetters;

bool SetCentral(int tag, intptr_t value) {
    switch (tag) {
    case kAttrEventTimeout: gEventTimeout = int(value); return true;
    case kAttrQuiet: gQuiet = int(value); return true;
    case kAttrPreloading: gPreloading = int(value); return true;
    case kAttrCallbackNesting: ProtectedDepth += value ? 1 : -1; return true;
    case kAttrErrorTrapping: ErrorTrapping = int(value); return true;
    case kAttrIncludeRanges: SetIncludeRanges(reinterpret_cast<IncludeRange*>(value)); return true;
    default: return false;
    }
}

bool GetCentral(int tag, void* address) {
    switch (tag) {
    case kAttrEventTimeout: *static_cast<int*>(address) = gEventTimeout; return true;
    case kAttrQuiet: *static_cast<int*>(address) = gQuiet; return true;
    case kAttrPreloading: *static_cast<int*>(address) = gPreloading; return true;
    case kAttrCallbackNesting: *static_cast<int*>(address) = ProtectedDepth; return true;
    case kAttrIncludeRanges: *static_cast<IncludeRange**>(address) = IncludeRanges(); return true;
    default: return false;
    }
}

}  // namespace

int SetAttributes(ScriptState*, std::initializer_list<AttributeValue> pairs) {
    int taken = 0;
    for (const AttributeValue& p : pairs) {
        if (SetCentral(p.tag, p.value)) {
            ++taken;
            continue;
        }
        for (AttributeSetter fn : gSetters) {
            if (fn(p.tag, p.value)) {
                ++taken;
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
        for (AttributeGetter fn : gGetters) {
            if (fn(q.tag, q.address)) {
                ++answered;
                break;
            }
        }
    }
    return answered;
}

int GetAttributeInt(ScriptState* L, int tag, int fallback) {
    int value = fallback;
    return GetAttributes(L, {{tag, &value}}) ? value : fallback;
}

ErrorCode RegisterAttributeSetter(AttributeSetter fn) {
    try {
        gSetters.push_back(fn);
    } catch (...) {
        return kErrOutOfMemory;
    }
    return kOk;
}

ErrorCode RegisterAttributeGetter(AttributeGetter fn) {
    try {
        gGetters.push_back(fn);
    } catch (...) {
        return kErrOutOfMemory;
    }
    return kOk;
}

void FreeAttributeHandlers() {
    gSetters.clear();
    gSetters.shrink_to_fit();
    gGetters.clear();
    gGetters.shrink_to_fit();
}

int EventTimeout() { return gEventTimeout; }
bool QuietMode() { return gQuiet != 0; }
bool PreloadingInProgress() { return gPreloading != 0; }

void ResetAttributes() {
    gEventTimeout = 1500;
    gQuiet = 0;
    gPreloading = 0;
}

}  // namespace kal
