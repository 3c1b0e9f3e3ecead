// Reads a bytecode stream (either byte order) into a tree of prototypes and
// pushes the main closure.
#include "vm/loader.h"

#include <bit>
#include <cstring>

#include "format/bytecode_format.h"
#include "vm/collector.h"
#include "vm/functions.h"
#include "vm/strings.h"

namespace kal {

namespace {

// Hides the reader's block boundaries: callers ask for bytes or numbers, and a new block is
// fetched once the current one is used up. Blocks are not copied, so the memory behind cur_ must
// stay valid until the next reader call.
class Input {
public:
    Input(ScriptState* L, ChunkReader reader, void* data) : L_(L), reader_(reader), data_(data) {}

    bool swap = false;

    // One request may span blocks: with 3 bytes left, an 8-byte number takes those 3, calls Fill
    // and goes on with 5 more.
    void Bytes(void* dst, size_t n) {
        char* out = static_cast<char*>(dst);
        while (n > 0) {
            if (left_ == 0 && !Fill()) Throw(L_, kErrUnexpectedEof);
            size_t m = n < left_ ? n : left_;
            std::memcpy(out, cur_, m);
            cur_ += m;
            left_ -= m;
            out += m;
            n -= m;
        }
    }
    uint8_t Byte() {
        uint8_t b;
        Bytes(&b, 1);
        return b;
    }
    uint32_t U32() {
        uint32_t v;
        Bytes(&v, 4);
        return swap ? __builtin_bswap32(v) : v;
    }
    int32_t Int() { return static_cast<int32_t>(U32()); }
    // Sizes, line numbers and instruction positions are limited to 0..2147483647; a stored
    // 0xFFFFFFFF reads as -1 and throws.
    int32_t Count() {
        int32_t v = Int();
        if (v < 0) Throw(L_, kErrBadBytecodeInteger);  // "Bad integer in bytecode!"
        return v;
    }
    double Number() {
        uint64_t v;
        Bytes(&v, 8);
        return std::bit_cast<double>(swap ? __builtin_bswap64(v) : v);
    }
    // A length-prefixed string (the length counts a trailing NUL); null when absent.
    ScriptString* String() {
        uint32_t length = U32();
        if (length == 0) return nullptr;
        if (length >= 4294967293u) Throw(L_, kErrOutOfMemory);
        // The buffer grows with the data that actually arrives.
        size_t have = 0;
        size_t capacity = 0;
        char* buf = nullptr;
        while (have < length) {
            // For a length of 10000 the buffer goes 4096, 8192, 10000. Each pass reads behind the
            // bytes it already has, so GetScratch has to keep them when it grows, and buf is taken
            // anew because the block may move.
            size_t want = capacity == 0 ? (length < 4096 ? length : 4096) : capacity * 2;
            if (want > length) want = length;
            buf = GetScratch(L_, want);
            capacity = want;
            Bytes(buf + have, want - have);
            have = want;
        }
        return InternString(L_, buf, length - 1);
    }

private:
    bool Fill() {
        // The end is remembered, so the reader is not called again after a null or empty block.
        if (ended_) return false;
        size_t size = 0;
        const char* block = reader_(L_, data_, &size);
        if (!block || size == 0) {
            ended_ = true;
            return false;
        }
        cur_ = block;
        left_ = size;
        return true;
    }

    ScriptState* L_;
    ChunkReader reader_;
    void* data_;
    const char* cur_ = nullptr;
    size_t left_ = 0;
    bool ended_ = false;
};

// Grows an array of the proto in step with the data read, so that a large
// count without data behind it never allocates more than twice what arrived.
template <typename T, typename Init>
void Grow(ScriptState* L, T*& array, int32_t& size, int32_t wanted, Init init) {
    // For 200 wanted elements the sizes are 64, 128, 200. Comparing with wanted / 2 keeps size * 2
    // from overflowing. Callers grow only while size is below wanted.
    int32_t fresh = size == 0 ? (wanted < 64 ? wanted : 64) : (size > wanted / 2 ? wanted : size * 2);
    array = static_cast<T*>(ReallocMemory(L, array, sizeof(T) * static_cast<size_t>(size), sizeof(T) * static_cast<size_t>(fresh)));
    // New elements are initialized before size takes them in, so the proto's count never covers
    // unset memory, even if a later read throws.
    for (int32_t i = size; i < fresh; ++i) init(array[i]);
    size = fresh;
}

template <typename T>
void ReadWords(ScriptState* L, Input& in, T*& array, int32_t& size, int32_t count) {
    static_assert(sizeof(T) == 4);
    int32_t filled = 0;
    while (filled < count) {
        Grow(L, array, size, count, [](T& v) { v = 0; });
        in.Bytes(array + filled, sizeof(T) * static_cast<size_t>(size - filled));
        // Only the words of this pass are swapped; starting at 0 would turn earlier ones back.
        if (in.swap)
            for (int32_t i = filled; i < size; ++i)
                array[i] = static_cast<T>(__builtin_bswap32(static_cast<uint32_t>(array[i])));
        filled = size;
    }
}

// Fields are read in stream order, so the calls cannot be rearranged. Nested functions recurse,
// which means each child is verified and decoded before its parent's code is read.
Proto* ReadFunction(ScriptState* L, Input& in, ScriptString* inherited, int depth) {
    // Bounds the native recursion; the main function has depth 0, and a depth equal to the limit
    // still passes.
    if (depth > bytecode::kMaxFunctionNesting) Throw(L, kErrBadBytecode);
    Proto* p = NewProto(L);
    p->source = in.String();
    if (!p->source) p->source = inherited;
    p->lineDefined = in.Count();
    p->upvalueCount = in.Byte();
    p->parameterCount = in.Byte();
    p->varargFlag = in.Byte();
    p->registerCount = in.Byte();

    ReadWords(L, in, p->lineInfo, p->lineInfoCount, in.Count());

    int32_t n = in.Count();
    for (int32_t i = 0; i < n; ++i) {
        if (i == p->localCount)
            Grow(L, p->locals, p->localCount, n, [](LocalVarInfo& v) { v = {nullptr, 0, 0}; });
        LocalVarInfo& v = p->locals[i];
        v.name = in.String();
        v.firstInstruction = in.Count();
        v.endInstruction = in.Count();
    }

    n = in.Count();
    if (n != 0 && n != p->upvalueCount) Throw(L, kErrBadBytecodeUpvalues);  // "Bad upvalues in bytecode!"
    for (int32_t i = 0; i < n; ++i) {
        if (i == p->upvalueNameCount)
            Grow(L, p->upvalueNames, p->upvalueNameCount, n, [](ScriptString*& s) { s = nullptr; });
        p->upvalueNames[i] = in.String();
    }

    n = in.Count();
    for (int32_t i = 0; i < n; ++i) {
        if (i == p->constantCount) Grow(L, p->constants, p->constantCount, n, [](Value& v) { SetNil(&v); });
        Value& k = p->constants[i];
        switch (in.Byte()) {
            case kTypeNil: SetNil(&k); break;
            case kTypeNumber: SetNumber(&k, in.Number()); break;
            case kTypeString: {
                ScriptString* s = in.String();
                if (!s) Throw(L, kErrBadBytecodeConstant);  // an absent string has no value
                SetString(&k, s);
                break;
            }
            default: Throw(L, kErrBadBytecodeConstant);  // "Bad constant type in bytecode!"
        }
    }

    n = in.Count();
    for (int32_t i = 0; i < n; ++i) {
        if (i == p->protoCount) Grow(L, p->protos, p->protoCount, n, [](Proto*& q) { q = nullptr; });
        p->protos[i] = ReadFunction(L, in, p->source, depth + 1);
    }

    ReadWords(L, in, p->code, p->codeCount, in.Count());
    if (!VerifyProto(p)) Throw(L, kErrBadBytecode);
    DecodeProto(L, p);
    return p;
}

Proto* ReadChunk(ScriptState* L, Input& in) {
    for (uint8_t expected : bytecode::kSignature)
        if (in.Byte() != expected) Throw(L, kErrBadBytecodeSignature);  // "Bad bytecode signature!"
    bool little = in.Byte() == bytecode::kLittleEndianFlag;
    // Any flag value other than kLittleEndianFlag counts as big endian. A big-endian stream on a
    // little-endian host gives false != true, so swap is on.
    in.swap = little != (std::endian::native == std::endian::little);
    for (uint8_t expected : bytecode::kSizes)
        if (in.Byte() != expected) Throw(L, kErrVmTypeMismatch);  // "Virtual machine data type mismatch!"
    double test = in.Number();
    // The range test has to come first, since casting an out-of-range double to int32_t is
    // undefined. NaN fails the comparisons, so the negation refuses it too.
    if (!(test > -2147483649.0 && test < 2147483648.0) || static_cast<int32_t>(test) != bytecode::kTestInteger)
        Throw(L, kErrBytecodeNumberFormat);  // "Unknown number format in bytecode!"
    return ReadFunction(L, in, nullptr, 0);
}

}  // namespace

ErrorCode LoadChunk(ScriptState* L, ChunkReader reader, void* data, const char* /*chunkName*/) {
    // Kept as an offset because the stack may be reallocated during the load, which would leave a
    // saved pointer dangling.
    ptrdiff_t top = L->top - L->stack;
    RecoveryPoint rp{L->recovery, 0};
    L->recovery = &rp;
    ErrorCode code = 0;
    try {
        // Collection is checked before anything is built: until the push below, the new proto and
        // closure are held only by local variables.
        CheckCollection(L);
        Input in(L, reader, data);
        Proto* p = ReadChunk(L, in);
        // The main closure captures the globals; upvalues a main function
        // declares get closed cells holding nil.
        ScriptClosure* cl = NewScriptClosure(L, p->upvalueCount, &L->globals);
        cl->proto = p;
        for (int i = 0; i < p->upvalueCount; ++i) {
            auto* u = static_cast<UpvalueCell*>(NewObject(L, sizeof(UpvalueCell), kTypeUpvalue));
            SetNil(&u->closed);
            u->location = &u->closed;
            cl->upvalues()[i] = u;
        }
        CheckStack(L, 1);
        SetFunction(L->top++, cl);
    } catch (const VmUnwind& e) {
        code = e.code;
        L->top = L->stack + top;
    }
    // Reached after success and after a caught unwind alike: the recovery point lives in this
    // frame and must be unlinked before returning. The scratch buffer goes too, its pointer and
    // size reset together.
    L->recovery = rp.previous;
    SharedState* g = L->shared;
    ReallocMemory(L, g->scratch, g->scratchSize, 0);
    g->scratch = nullptr;
    g->scratchSize = 0;
    return code;
}

}  // namespace kal
