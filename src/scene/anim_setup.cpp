// What the anim library installs when it opens: the frames other
// libraries reach anims through, and GetAttribute's answers for anims.
#include "commands/object_attributes.h"
#include "scene/anim.h"
#include "scene/anim_attributes.h"
#include "scene/object_type.h"

namespace kal {

void SetUpAnims() {
    InstallAnimFrameFinder();
    InstallAnimLayerSource();
    SetAttributeHandler(ToNumber(ObjectType::Anim), AnimAttributeHandler);
}

}  // namespace kal
