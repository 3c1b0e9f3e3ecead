/*
 * Parses the stream in one forward pass: ReadBytecode fills the header, then Record fills the
 * record tree and calls itself for nested prototypes. The reads share one cursor, and the bounds
 * are checked before any byte is touched. A failed check throws Failure, which ReadBytecode
 * catches and turns into the error text, leaving in the outputs whatever was read up to then. The
 * byte order flag must be read before the first multi-byte field, because it decides how the later
 * ones are assembled.
 */
#include "bytecode/bytecode_reader.h"

#include <bit>
#include <cstring>
#include <stdexcept>

namespace kal::bytecode {
namespace {

struct Failure {
    std::string what;
};

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    size_t pos = 0;
    bool little = false;

    size_t Left() const { return size_ - pos; }
    void Need(size_t n, const char* what) {
        // Comparing with the bytes left, not with pos + n, keeps a huge n from wrapping around.
        if (n > Left()) throw Failure{std::string("unexpected end of data in ") + what};
    }
    uint8_t Byte(const char* what) {
        Need(1, what);
        return data_[pos++];
    }
    uint32_t U32(const char* what) {
        Need(4, what);
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            uint32_t b = data_[pos + i];
            // The bytes 00 00 01 02 give 258 big-endian and 0x02010000 little-endian.
            v |= little ? b << (8 * i) : b << (8 * (3 - i));
        }
        pos += 4;
        return v;
    }
    int32_t Count(const char* what, size_t minBytesEach) {
        int32_t n = static_cast<int32_t>(U32(what));
        if (n < 0) throw Failure{std::string("negative count in ") + what};
        // Bounds the later resize by the input: with 10 bytes left, 3 elements of at least 4 bytes
        // are refused. The product is taken in 64 bits so that it cannot overflow.
        if (static_cast<uint64_t>(n) * minBytesEach > Left())
            throw Failure{std::string("count larger than the data in ") + what};
        return n;
    }
    double Number(const char* what) {
        Need(8, what);
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) {
            uint64_t b = data_[pos + i];
            v |= little ? b << (8 * i) : b << (8 * (7 - i));
        }
        pos += 8;
        return std::bit_cast<double>(v);
    }
    std::optional<std::string> String(const char* what) {
        uint32_t n = U32(what);
        if (n == 0) return std::nullopt;
        Need(n, what);
        // The stored length counts the terminator, so 4 means three characters and 1 an empty
        // string, which differs from the absent string of length 0.
        std::string s(reinterpret_cast<const char*>(data_ + pos), n - 1);
        pos += n;
        return s;
    }

    void Record(FunctionRecord& f, int depth, int maxDepth) {
        // The main record is depth 0. The limit bounds the recursion, which the input would
        // otherwise control.
        if (depth > maxDepth) throw Failure{"functions nested too deeply"};
        f.source = String("source");
        f.lineDefined = static_cast<int32_t>(U32("line defined"));
        f.upvalueCount = Byte("upvalue count");
        f.parameterCount = Byte("parameter count");
        f.varargFlag = Byte("vararg flag");
        f.registerCount = Byte("register count");
        int32_t n = Count("line info", 4);
        f.lineInfo.resize(static_cast<size_t>(n));
        for (auto& line : f.lineInfo) line = static_cast<int32_t>(U32("line info"));
        // A local takes at least 12 bytes: a string length and two 32-bit values.
        n = Count("locals", 12);
        f.locals.resize(static_cast<size_t>(n));
        for (auto& v : f.locals) {
            v.name = String("local name");
            v.firstInstruction = static_cast<int32_t>(U32("local range"));
            v.endInstruction = static_cast<int32_t>(U32("local range"));
        }
        n = Count("upvalue names", 4);
        f.upvalueNames.resize(static_cast<size_t>(n));
        for (auto& name : f.upvalueNames) name = String("upvalue name");
        // A nil constant is just its type byte, hence the minimum of 1.
        n = Count("constants", 1);
        f.constants.resize(static_cast<size_t>(n));
        for (auto& k : f.constants) {
            uint8_t type = Byte("constant type");
            if (type == 0) {
                k = Constant::Nil();
            } else if (type == 3) {
                k = Constant::Num(Number("number constant"));
            } else if (type == 4) {
                auto s = String("string constant");
                k = Constant::Str(s.value_or(""));
                // Keeps length 0 apart from an empty string of length 1, so that writing the
                // record back yields the same bytes.
                k.absent = !s.has_value();
            } else {
                throw Failure{"bad constant type " + std::to_string(type)};
            }
        }
        n = Count("prototypes", 30);
        f.prototypes.resize(static_cast<size_t>(n));
        for (auto& p : f.prototypes) Record(p, depth + 1, maxDepth);
        n = Count("code", 4);
        f.code.resize(static_cast<size_t>(n));
        for (auto& w : f.code) w = U32("code");
    }

private:
    const uint8_t* data_;
    size_t size_;
};

}  // namespace

ReadResult ReadBytecode(const uint8_t* data, size_t size, Header* header, FunctionRecord* main, int maxDepth) {
    Reader r(data, size);
    ReadResult result;
    try {
        for (auto& b : header->signature) b = r.Byte("signature");
        header->byteOrderFlag = r.Byte("byte order");
        r.little = header->byteOrderFlag == 1;
        for (auto& b : header->sizes) b = r.Byte("sizes");
        header->testNumber = r.Number("test number");
        *main = FunctionRecord{};
        r.Record(*main, 0, maxDepth);
        result.ok = true;
    } catch (const Failure& f) {
        result.error = f.what;
    }
    // Set on success and failure alike. A failed check does not advance the cursor, so after an
    // error this is the start of the item that did not fit.
    result.offset = r.pos;
    return result;
}

}  // namespace kal::bytecode
