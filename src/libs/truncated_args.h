// Integer arguments of the dos and memblock commands (numbers, offsets,
// counts, sizes, modes): the number truncated toward zero to 32 bits, with
// INT32_MIN for anything out of that range. Unlike CheckInteger, which
// keeps the low 32 bits, a huge offset or count never wraps around to a
// small one. Values that are stored as bit patterns still use CheckInteger.
#pragma once

#include <cstdint>

#include "commands/args.h"
#include "vm/convert.h"

namespace kal {

inline int32_t TruncatedArg(ScriptState* L, int n) { return TruncToInt32(CheckNumber(L, n)); }

inline int32_t OptTruncatedArg(ScriptState* L, int n, int32_t def) {
    return ArgType(L, n) == kTypeNone ? def : TruncatedArg(L, n);
}

}  // namespace kal
