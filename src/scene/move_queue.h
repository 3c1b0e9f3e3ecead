// Move queues: changes to many layers (moves, insertions, hides,
// removals, frame steps) collected under a queue number and applied
// together by DoMove, which composes each changed area once, after all
// changes, so that no intermediate state is ever shown.
//
// Entries name layers by number or by the object they show, never by
// pointer, so removing layers while a queue refers to them leaves the
// queue safe: an entry whose layer is gone finds nothing (or another
// layer at that number).
#pragma once

#include <cstdint>

#include "runtime/error_codes.h"

namespace kal {

inline constexpr int32_t kMoveQueueLimit = 512;

struct MoveEntry {
    int32_t type = 0;  // the ObjectType number of the action
    int32_t id = 0;    // layer number, object number or object type, by type
    int32_t x = 0, y = 0;
    int32_t extra = 0;  // INSERTBRUSH: layer number; NEXTFRAME, NEXTFRAME2: frame
};

// AddMove: appends to queue `queue`, made on first use. kErrInternalLimit
// when it already holds kMoveQueueLimit entries; kErrOutOfMemory.
ErrorCode AddMoveEntry(int32_t queue, const MoveEntry& entry);
// ClearMove: kErrMoveQueueNotFound (with the number) for an unknown queue.
ErrorCode ClearMoveQueue(int32_t queue);
// DoMove on TargetPicture: kErrMoveQueueNotFound, or the first error of an
// entry (the changes made before it stay, and nothing is redrawn). The
// changed areas are redrawn only when the display is the target.
ErrorCode ApplyMoveQueue(int32_t queue);
// Entries in the queue, -1 when there is no such queue.
int32_t MoveQueueLength(int32_t queue);
void FreeAllMoveQueues();

}  // namespace kal
