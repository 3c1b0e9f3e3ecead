/*
 * Serialises a header and a record tree by appending to one byte vector. WriteBytecode fixes the
 * byte order from the header's flag, writes the header fields, and hands the main record to
 * Record, which recurses into nested prototypes. Values go out as given, without validation, and
 * the field order is the one ReadBytecode expects, so the two must change together.
 */
#include <bit>
#include <cstring>

#include "bytecode/function_record.h"

namespace kal::bytecode {
namespace {

class Writer {
public:
    Writer(std::vector<uint8_t>& out, bool little) : out_(out), little_(little) {}

    void Byte(uint8_t b) { out_.push_back(b); }

    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            // For 258 the big-endian shifts 24, 16, 8, 0 give 00 00 01 02; little-endian reverses
            // them.
            int shift = little_ ? 8 * i : 8 * (3 - i);
            out_.push_back(static_cast<uint8_t>(v >> shift));
        }
    }

    void Int(int32_t v) { U32(static_cast<uint32_t>(v)); }

    void Number(double d) {
        uint64_t bits = std::bit_cast<uint64_t>(d);
        for (int i = 0; i < 8; ++i) {
            int shift = little_ ? 8 * i : 8 * (7 - i);
            out_.push_back(static_cast<uint8_t>(bits >> shift));
        }
    }

    // A string is its length including a NUL terminator, then the bytes and
    // the NUL; an absent string is length 0.
    void String(const std::optional<std::string>& s) {
        if (!s) {
            U32(0);
            return;
        }
        // "ab" is written as length 3, then a, b and NUL; an empty but present string has length
        // 1.
        U32(static_cast<uint32_t>(s->size() + 1));
        out_.insert(out_.end(), s->begin(), s->end());
        out_.push_back(0);
    }

    // Each list is preceded by its element count. Nested prototypes come before the function's own
    // code, so a child record is complete before the parent's instructions begin.
    void Record(const FunctionRecord& f) {
        String(f.source);
        Int(f.lineDefined);
        Byte(f.upvalueCount);
        Byte(f.parameterCount);
        Byte(f.varargFlag);
        Byte(f.registerCount);
        Int(static_cast<int32_t>(f.lineInfo.size()));
        for (int32_t line : f.lineInfo) Int(line);
        Int(static_cast<int32_t>(f.locals.size()));
        for (const LocalVar& v : f.locals) {
            String(v.name);
            Int(v.firstInstruction);
            Int(v.endInstruction);
        }
        Int(static_cast<int32_t>(f.upvalueNames.size()));
        for (const auto& name : f.upvalueNames) String(name);
        Int(static_cast<int32_t>(f.constants.size()));
        for (const Constant& k : f.constants) {
            // The type byte tells the reader what follows: nothing for nil, eight bytes for a
            // number, a string otherwise. An absent string constant keeps its type and gets length
            // 0.
            Byte(static_cast<uint8_t>(k.type));
            if (k.type == ConstantType::Number) Number(k.number);
            if (k.type == ConstantType::String) String(k.absent ? std::optional<std::string>() : k.text);
        }
        Int(static_cast<int32_t>(f.prototypes.size()));
        for (const FunctionRecord& p : f.prototypes) Record(p);
        Int(static_cast<int32_t>(f.code.size()));
        for (uint32_t word : f.code) U32(word);
    }

private:
    std::vector<uint8_t>& out_;
    bool little_;
};

}  // namespace

std::vector<uint8_t> WriteBytecode(const Header& header, const FunctionRecord& main) {
    std::vector<uint8_t> out;
    Writer w(out, IsLittleEndian(header));
    for (uint8_t b : header.signature) w.Byte(b);
    w.Byte(header.byteOrderFlag);
    for (uint8_t b : header.sizes) w.Byte(b);
    w.Number(header.testNumber);
    w.Record(main);
    return out;
}

}  // namespace kal::bytecode
