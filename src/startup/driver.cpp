#include "startup/driver.h"

namespace kal {

int PlayerMain(int, char**) { return 0; }

}  // namespace kal
