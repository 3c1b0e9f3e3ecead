// The attribute bus: shared run-time settings passed between libraries by
// tag number, so that libraries need not include one another. A few values
// are held here; every other tag is offered to the registered setters and
// getters in registration order.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "runtime/error_codes.h"

namespace kal {

struct ScriptState;

enum AttributeTag : int {
    kAttrEventTimeout = 1,    // ms; older queued input events are dropped
    kAttrQuiet = 2,
    kAttrNoSound = 3,
    kAttrMasterVolume = 4,
    kAttrTextCursorX = 5,
    kAttrTextCursorY = 6,
    kAttrTextLeftMargin = 7,
    kAttrTextRightMargin = 8,
    kAttrMaskMode = 9,
    kAttrPreloading = 10,
    kAttrAlphaIntensity = 11,
    kAttrSampleFormat = 12,
    kAttrSampleLength = 13,
    kAttrSampleFrequency = 14,
    kAttrCallbackNesting = 15,  // set 1: increment, set 0: decrement
    kAttrErrorTrapping = 16,
    kAttrSampleLoopHandler = 17,
    kAttrSampleEndHandler = 18,
    kAttrIncludeRanges = 19,    // pointer to the first IncludeRange
    kAttrMusicDuration = 20,    // ms; music number passed in
    kAttrMusicPosition = 21,    // ms
    kAttrSamplePosition = 22,   // two ints at the address; number passed in the first
    kAttrMusicFormatName = 23,  // a MusicFormatQuery at the address
    kAttrMusicEndHandler = 24,
    kAttrMusicFormat = 25,      // format code (0..3, -1)
    kAttrMusicRate = 26,        // Hz
    kAttrMusicBitRate = 27,     // kbit/s
};

// Returns 1 if it took the tag, 0 otherwise.
using AttributeSetter = int (*)(int tag, intptr_t value);
// Returns 1 if it wrote the answer to address, 0 otherwise.
using AttributeGetter = int (*)(int tag, void* address);

struct AttributeValue {
    int tag;
    intptr_t value;
};
struct AttributeQuery {
    int tag;
    void* address;  // an int, or an IncludeRange* for tag 19
};

// The answer to kAttrMusicFormatName: the music's number in, its format's
// name out (a text that lives as long as the program).
struct MusicFormatQuery {
    int id;
    const char* name;
};

// Returns how many tags were taken / answered.
int SetAttributes(ScriptState* L, std::initializer_list<AttributeValue> pairs);
int GetAttributes(ScriptState* L, std::initializer_list<AttributeQuery> queries);
// One integer attribute; fallback when nobody answers.
int GetAttributeInt(ScriptState* L, int tag, int fallback = 0);

ErrorCode RegisterAttributeSetter(AttributeSetter fn);
ErrorCode RegisterAttributeGetter(AttributeGetter fn);
void FreeAttributeHandlers();

// Central values.
int EventTimeout();
bool QuietMode();
bool PreloadingInProgress();
// Restore the central values to their start-up defaults (tests).
void ResetAttributes();

}  // namespace kal
