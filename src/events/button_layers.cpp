// Layer buttons over the layers library. Until that library keeps layers
// of its own no picture has any: every layer a script names is missing.
#include "events/button_layers.h"

#include "commands/args.h"
#include "runtime/error_state.h"

namespace kal {

Layer* ButtonLayerFromArg(ScriptState* L, BGPic*, int arg) {
    int type = ArgType(L, arg);
    if (type != kTypeNumber && type != kTypeString) {
        SetErrorArgNumber(arg);
        RaiseError(L, kErrStringOrNumberExpected);  // "String or number expected in argument %ld!"
    }
    return nullptr;
}

LayerArea LayerAreaOf(const Layer*) { return LayerArea{}; }

bool LayerIsHidden(const Layer*) { return false; }

bool LayerShowsPixel(const Layer*, int, int) { return false; }

}  // namespace kal
