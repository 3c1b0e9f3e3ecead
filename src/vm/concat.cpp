// Concatenation of a register range, evaluated from the right.
#include <cstring>

#include "vm/convert.h"
#include "vm/errors.h"
#include "vm/metamethods.h"
#include "vm/strings.h"

namespace kal {

namespace {

// The buffer is shared and may move when it grows, so text from an earlier call must be used up
// first.
char* ScratchSpace(ScriptState* L, size_t n) {
    SharedState* g = L->shared;
    if (n < 32) n = 32;
    if (g->scratchSize < n) {
        g->scratch = static_cast<char*>(ReallocMemory(L, g->scratch, g->scratchSize, n));
        g->scratchSize = n;
    }
    return g->scratch;
}

}  // namespace

// Folds the registers from last - total + 1 to last into the first of them; total must be at least
// 2. With total 4 and last 7, a round that joins 3 operands stores into register 5 and leaves
// total 2 and last 5.
void Concatenate(ScriptState* L, int total, int last) {
    do {
        Value* top = L->base + last + 1;
        int n = 2;
        if (!ToStringValue(L, top - 2) || !ToStringValue(L, top - 1)) {
            top = L->base + last + 1;
            const Value* tm = GetMetamethodOf(L, top - 2, kEventConcat);
            if (!tm) tm = GetMetamethodOf(L, top - 1, kEventConcat);
            if (!tm || tm->tag != kTypeFunction) RaiseError(L, kErrConcatTypes);
            // Kept as an offset because the metamethod call can reallocate the stack.
            ptrdiff_t dest = (top - 2) - L->stack;
            Value r = CallMetamethod(L, tm, top - 2, top - 1);
            L->stack[dest] = r;
        } else if (AsString(top[-1])->length == 0) {
            // The left operand (already a string) is the result of this step.
        } else {
            // Sums in 64 bits so that the limit check sees the true length. Joining as many
            // operands as possible in one round avoids interning partial results.
            uint64_t length = static_cast<uint64_t>(AsString(top[-1])->length) + AsString(top[-2])->length;
            while (n < total && ToStringValue(L, top - n - 1)) {
                length += AsString(top[-n - 1])->length;
                ++n;
            }
            if (length >= 4294967294u) RaiseError(L, kErrInternalLimit);
            char* buffer = ScratchSpace(L, static_cast<size_t>(length));
            size_t pos = 0;
            for (int i = n; i > 0; --i) {
                ScriptString* s = AsString(top[-i]);
                std::memcpy(buffer + pos, s->bytes(), s->length);
                pos += s->length;
            }
            SetString(top - n, InternString(L, buffer, pos));
        }
        total -= n - 1;
        last -= n - 1;
    } while (total > 1);
}

// Shared with the loader: the scratch buffer grown to at least n bytes.
char* GetScratch(ScriptState* L, size_t n) { return ScratchSpace(L, n); }

}  // namespace kal
