// The player's library registry: the descriptors each library's file
// defines, in opening order.
#include "commands/library_list.h"

#include <strings.h>

#include "commands/registration.h"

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

}  // namespace

const LibraryDescriptor* const* PlayerLibraries() { return kLibraries; }

ErrorCode OpenStandardLibrary(ScriptState* L, const LibraryDescriptor& library) {
    OpenLibrary(L, library.commands);
    RegisterCommandTable(library.commands, library.name);
    if (library.constants && library.constants[0].name) RegisterConstants(L, library.constants);
    return 0;
}

ErrorCode OpenPlayerLibraries(ScriptState* L) {
    for (size_t i = 0; i < kPlayerLibraryCount; ++i) {
        const LibraryDescriptor& lib = *kLibraries[i];
        ErrorCode code = lib.open(L, lib);
        SetTop(L, 0);
        if (code != 0) return code;
    }
    return 0;
}

bool LookupPlayerConstant(const char* name, double* value) {
    for (size_t i = 0; i < kPlayerLibraryCount; ++i) {
        for (const ConstantEntry* e = kLibraries[i]->constants; e && e->name; ++e) {
            if (strcasecmp(e->name, name) == 0) {
                *value = e->number;
                return true;
            }
        }
    }
    return false;
}

}  // namespace kal
