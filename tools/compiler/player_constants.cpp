#include "compiler/player_constants.h"

namespace kal::compiler {

namespace {

// Interim: the player's constant tables are not in this tree yet, so no
// #NAME resolves. Replaced by the lookup into the command libraries.
class PlayerConstantResolver : public ConstantResolver {
public:
    bool Lookup(const std::string&, double*) const override { return false; }
};

}  // namespace

const ConstantResolver& PlayerConstants() {
    static const PlayerConstantResolver resolver;
    return resolver;
}

}  // namespace kal::compiler
