// In-memory form of one bytecode function record, as the toolchain builds
// it (assembler, compiler) and as the disassembler reads it back, plus the
// writer that turns a record tree into a bytecode stream.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "format/bytecode_format.h"

namespace kal::bytecode {

// Constant types of the function record.
enum class ConstantType : uint8_t { Nil = 0, Number = 3, String = 4 };

struct Constant {
    ConstantType type = ConstantType::Nil;
    double number = 0;
    std::string text;     // may hold NUL bytes
    bool absent = false;  // a string constant written with length 0 (no value)

    static Constant Nil() { return {}; }
    static Constant Num(double n) { return {ConstantType::Number, n, {}}; }
    static Constant Str(std::string s) { return {ConstantType::String, 0, std::move(s)}; }
    bool operator==(const Constant&) const = default;
};

struct LocalVar {
    std::optional<std::string> name;  // nullopt: written as an absent string
    int32_t firstInstruction = 0;
    int32_t endInstruction = 0;
    bool operator==(const LocalVar&) const = default;
};

struct FunctionRecord {
    std::optional<std::string> source;  // nullopt: absent (nested functions inherit)
    int32_t lineDefined = 0;
    uint8_t upvalueCount = 0;
    uint8_t parameterCount = 0;
    uint8_t varargFlag = 0;
    uint8_t registerCount = 0;
    std::vector<int32_t> lineInfo;  // empty or one entry per instruction
    std::vector<LocalVar> locals;
    std::vector<std::optional<std::string>> upvalueNames;
    std::vector<Constant> constants;
    std::vector<FunctionRecord> prototypes;
    std::vector<uint32_t> code;
    bool operator==(const FunctionRecord&) const = default;
};

// Header fields. Tools may write deliberately wrong ones to test the loader.
struct Header {
    uint8_t signature[4] = {kSignature[0], kSignature[1], kSignature[2], kSignature[3]};
    uint8_t byteOrderFlag = 0;  // kLittleEndianFlag = little-endian, anything else big-endian
    uint8_t sizes[8] = {kSizes[0], kSizes[1], kSizes[2], kSizes[3], kSizes[4], kSizes[5], kSizes[6], kSizes[7]};
    double testNumber = kTestNumber;
    bool operator==(const Header&) const = default;
};

inline bool IsLittleEndian(const Header& h) { return h.byteOrderFlag == kLittleEndianFlag; }

// Writes header and main record. Multi-byte fields follow the header's flag.
std::vector<uint8_t> WriteBytecode(const Header& header, const FunctionRecord& main);

}  // namespace kal::bytecode
