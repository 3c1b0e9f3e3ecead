#include "startup/pending_subsystems.h"

#include "vm/api.h"

namespace kal {
void EmptyImageCache() {}
}  // namespace kal
