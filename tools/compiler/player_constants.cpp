#include "compiler/player_constants.h"

#include "format/player_constants.h"

namespace kal::compiler {

namespace {

// The constant tables of the player's command libraries, so that a script
// compiles against exactly the names and values the player registers.
class PlayerConstantResolver : public ConstantResolver {
public:
    bool Lookup(const std::string& name, double* value) const override {
        return LookupPlayerConstant(name.c_str(), value);
    }
};

}  // namespace

const ConstantResolver& PlayerConstants() {
    static const PlayerConstantResolver resolver;
    return resolver;
}

}  // namespace kal::compiler
