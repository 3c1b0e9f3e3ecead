// The objects an applet declares for loading before its script starts.
// The applet loader fills the list; preloading consumes and frees it.
#pragma once

#include <cstdint>

#include "format/settings_kinds.h"

namespace kal {

struct Declaration {
    Declaration* next = nullptr;
    DeclarationType type = DeclarationType::BGPic;
    uint32_t id = 0;
    char* fileName = nullptr;  // heap text, NUL-terminated; null when nameLength is 0
    uint32_t nameOffset = 0;
    uint32_t nameLength = 0;
    uint32_t dataOffset = 0;
    uint32_t dataSize = 0;
    int32_t transparency = -1;
    uint32_t loadAlpha = 0;
    uint32_t line = 0;
    int16_t button[4] = {};  // CreateButton's four coordinates
    int16_t brush[5] = {};   // width, height, x, y, global alpha
    int16_t sprite[6] = {};  // width, height, frames, frames per row, x, y
    uint8_t animFromDisk = 0;
    bool keepInCache = false;
    bool cacheAlpha = false;
    bool cachedLoad = false;
};

Declaration* Declarations();
void AppendDeclaration(Declaration* d);
void FreeDeclarations();

}  // namespace kal
