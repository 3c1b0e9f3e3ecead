// The player's library registry: the descriptors each library's file
// defines, in opening order.
#include "startup/player_libraries.h"

#include "events/sound_event_link.h"
#include "sound/sound_events.h"

namespace kal {

// Each library's file defines its descriptor.
extern const LibraryDescriptor kStringLibrary;
extern const LibraryDescriptor kMathLibrary;
extern const LibraryDescriptor kGraphicsLibrary;
extern const LibraryDescriptor kDrawLibrary;
extern const LibraryDescriptor kMoveObjectLibrary;
extern const LibraryDescriptor kDosLibrary;
extern const LibraryDescriptor kEventLibrary;
extern const LibraryDescriptor kSystemLibrary;
extern const LibraryDescriptor kLayersLibrary;
extern const LibraryDescriptor kTextLibrary;
extern const LibraryDescriptor kAnimLibrary;
extern const LibraryDescriptor kDisplayLibrary;
extern const LibraryDescriptor kSoundLibrary;
extern const LibraryDescriptor kBrushLibrary;
extern const LibraryDescriptor kBGPicLibrary;
extern const LibraryDescriptor kTransitionFXLibrary;
extern const LibraryDescriptor kSpriteLibrary;
extern const LibraryDescriptor kMemBlockLibrary;

namespace {

// The array order is the opening order. An entry missing from the list would still compile and
// leave a null pointer that OpenPlayerLibraries dereferences, so kPlayerLibraryCount must change
// together with the list.
const LibraryDescriptor* const kLibraries[kPlayerLibraryCount] = {
    &kStringLibrary,
    &kMathLibrary,
    &kGraphicsLibrary,
    &kDrawLibrary,
    &kMoveObjectLibrary,
    &kDosLibrary,
    &kEventLibrary,
    &kSystemLibrary,
    &kLayersLibrary,
    &kTextLibrary,
    &kAnimLibrary,
    &kDisplayLibrary,
    &kSoundLibrary,
    &kBrushLibrary,
    &kBGPicLibrary,
    &kTransitionFXLibrary,
    &kSpriteLibrary,
    &kMemBlockLibrary,
};

// The event dispatch takes the events the sound library queued.
bool TakeSoundEvent(QueuedSoundEvent* out) {
    SoundEvent e;
    // With no event queued, *out stays untouched.
    if (!NextSoundEvent(&e)) return false;
    // The kind travels as the plain number of the sound library's enum, so its values must agree
    // with what the receiver expects.
    out->kind = static_cast<int>(e.type);
    out->id = e.id;
    out->time = e.time;
    out->starts = e.starts;
    return true;
}

}  // namespace

const LibraryDescriptor* const* PlayerLibraries() { return kLibraries; }

// Registers the sound event source, then opens the libraries one by one. The first failing library
// ends the loop and its code is returned; those after it stay unopened.
ErrorCode OpenPlayerLibraries(ScriptState* L) {
    SetSoundEventSource(TakeSoundEvent);
    for (size_t i = 0; i < kPlayerLibraryCount; ++i) {
        const LibraryDescriptor& lib = *kLibraries[i];
        ErrorCode code = lib.open(L, lib);
        // Drops whatever the open call left on the stack. It runs before the code is tested, so a
        // failed open leaves an empty stack too.
        SetTop(L, 0);
        if (code != 0) return code;
    }
    return 0;
}

}  // namespace kal
