// What the anim library installs when it opens: the frames other
// libraries reach anims through.
#include "scene/anim.h"

namespace kal {

void SetUpAnims() {
    InstallAnimFrameFinder();
    InstallAnimLayerSource();
}

}  // namespace kal
