// The stop-the-world mark-and-sweep collector.
#pragma once

#include <cstdint>

#include "vm/state.h"

namespace kal {

void FullCollection(ScriptState* L);
inline void CheckCollection(ScriptState* L) {
    if (L->shared->bytesInUse >= L->shared->threshold) FullCollection(L);
}
// threshold = kilobytes x 1024 (4294967295 from 4194304 KB on), then a check.
void SetCollectionThreshold(ScriptState* L, uint32_t kilobytes);
uint32_t CollectionThresholdKB(ScriptState* L);
uint32_t BytesInUseKB(ScriptState* L);
// Frees every object regardless of marks (machine shutdown).
void FreeAllObjects(ScriptState* L);

}  // namespace kal
