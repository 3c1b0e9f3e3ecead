#include "startup/pending_subsystems.h"

namespace kal {

void EmptyImageCache() {}

}  // namespace kal
