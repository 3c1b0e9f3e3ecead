/*
 * Turns bytecode into assembly text, in one of three shapes. Disassemble decodes the data first;
 * if that fails, the input comes out as .bytes lines under a comment with the error. Otherwise it
 * writes the decoded records back to bytes and compares them with the input: on a match Printer's
 * text is the result, followed by any leftover bytes, and on a mismatch the same text becomes
 * comments above the raw bytes. Printer gathers its text in one string, and Function recurses
 * through nested prototypes, collecting jump targets before it prints the code so that labels and
 * operands agree.
 */
#include "asm/disassembler.h"

#include <bit>
#include <cstdio>
#include <set>

#include "asm/text_format.h"
#include "bytecode/bytecode_reader.h"
#include "format/opcodes.h"

namespace kal::assembly {
namespace {

using bytecode::FunctionRecord;

// The bare word none marks a missing string; a string whose text is none comes out in quotes, so
// the two stay distinct.
std::string OptionalString(const std::optional<std::string>& s) { return s ? Quote(*s) : "none"; }

class Printer {
public:
    std::string out;

    void Line(int indent, const std::string& text) {
        out.append(static_cast<size_t>(indent) * 2, ' ');
        out += text;
        out += '\n';
    }

    void Function(const FunctionRecord& f, int indent) {
        Line(indent, ".function");
        int in = indent + 1;
        Line(in, ".source " + OptionalString(f.source));
        Line(in, ".linedefined " + std::to_string(f.lineDefined));
        Line(in, ".upvalues " + std::to_string(f.upvalueCount));
        Line(in, ".params " + std::to_string(f.parameterCount));
        Line(in, ".vararg " + std::to_string(f.varargFlag));
        Line(in, ".registers " + std::to_string(f.registerCount));
        for (const auto& n : f.upvalueNames) Line(in, ".upvalname " + OptionalString(n));
        for (const auto& v : f.locals)
            Line(in, ".local " + OptionalString(v.name) + " " + std::to_string(v.firstInstruction) + " " +
                         std::to_string(v.endInstruction));
        // Operands name constants by position, so the trailing comment gives each one its k
        // number.
        for (size_t i = 0; i < f.constants.size(); ++i) {
            const auto& k = f.constants[i];
            std::string v = k.type == bytecode::ConstantType::Nil      ? "nil"
                            : k.type == bytecode::ConstantType::Number ? FormatExactNumber(k.number)
                            : k.absent                                 ? "absent"
                                                                       : Quote(k.text);
            Line(in, ".const " + v + "  ; k" + std::to_string(i));
        }
        // Nested functions come before this function's own instructions, one level deeper, each
        // under the p number that operands use for it.
        for (size_t i = 0; i < f.prototypes.size(); ++i) {
            Line(in, "; p" + std::to_string(i));
            Function(f.prototypes[i], in);
        }
        // Line numbers can become .line directives only if there is exactly one per instruction.
        // Five entries for seven instructions are listed unchanged in .lineinfo instead, and an
        // empty table prints nothing.
        bool perInstruction = !f.lineInfo.empty() && f.lineInfo.size() == f.code.size();
        if (!f.lineInfo.empty() && !perInstruction) {
            std::string l = ".lineinfo";
            for (int32_t n : f.lineInfo) l += " " + std::to_string(n);
            Line(in, l);
        }
        // Collected in a pass of its own because the label of a backward jump is printed before
        // the jump is reached. A target equal to the code size is kept too: it is the position
        // just after the last instruction.
        std::set<int64_t> targets;
        for (size_t pc = 0; pc < f.code.size(); ++pc) {
            int64_t t;
            if (TargetOf(f.code[pc], pc, &t) && t >= 0 && t <= static_cast<int64_t>(f.code.size())) targets.insert(t);
        }
        bool lineSet = false;
        int32_t line = 0;
        // Goes one step past the last instruction so that a label there is printed; the break
        // comes before f.code[pc] would be read out of range.
        for (size_t pc = 0; pc <= f.code.size(); ++pc) {
            if (targets.count(static_cast<int64_t>(pc))) Line(indent, "L" + std::to_string(pc) + ":");
            if (pc == f.code.size()) break;
            if (perInstruction && (!lineSet || f.lineInfo[pc] != line)) {
                line = f.lineInfo[pc];
                lineSet = true;
                Line(in, ".line " + std::to_string(line));
            }
            Line(in, Instruction(f, f.code[pc], pc) + "  ; " + std::to_string(pc));
        }
        Line(indent, ".end");
    }

private:
    // Leaves *target unset when it returns false, so callers must test the result first. An opcode
    // whose operand Instruction prints through Target has to be covered here as well, or the text
    // would name an L label that no line defines.
    static bool TargetOf(uint32_t w, size_t pc, int64_t* target) {
        uint32_t op = GetOpcode(w);
        if (op == OP_JUMP) {
            *target = static_cast<int64_t>(pc) + 1 + GetSJ(w);
            return true;
        }
        if (op == OP_NUM_FOR_LOOP || op == OP_GEN_FOR_PREP) {
            *target = static_cast<int64_t>(pc) + 1 + GetSBx(w);
            return true;
        }
        return false;
    }

    // Gives a label only to targets that Function can label, and the raw signed offset otherwise.
    // In a function of 10 instructions, offset -3 at pc 4 leads to 4 + 1 - 3 and prints L2, while
    // offset 5 at pc 8 leads to 14 and prints +5.
    static std::string Target(const FunctionRecord& f, int64_t target, int64_t offset) {
        if (target >= 0 && target <= static_cast<int64_t>(f.code.size())) return "L" + std::to_string(target);
        return (offset >= 0 ? "+" : "") + std::to_string(offset);
    }

    static std::string Operand(OperandKind kind, uint32_t v) {
        switch (kind) {
            case OperandKind::Register: return "r" + std::to_string(v);
            // One field holds either a register or a constant: the value kRKConstantBase prints as
            // k0, three more as k3, and smaller values as registers.
            case OperandKind::RK:
                return v >= static_cast<uint32_t>(kRKConstantBase) ? "k" + std::to_string(v - kRKConstantBase)
                                                                   : "r" + std::to_string(v);
            case OperandKind::Upvalue: return "u" + std::to_string(v);
            case OperandKind::Constant: return "k" + std::to_string(v);
            case OperandKind::Proto: return "p" + std::to_string(v);
            default: return std::to_string(v);
        }
    }

    static std::string Instruction(const FunctionRecord& f, uint32_t w, size_t pc) {
        uint32_t op = GetOpcode(w);
        char hex[24];
        std::snprintf(hex, sizeof hex, "0x%08X", w);
        // Has to come before the table lookups below, which are indexed by op. The whole word is
        // kept in hex.
        if (op >= kOpcodeCount) return std::string(".word ") + hex;
        // Jumps carry a signed offset and flags instead of the table's operands. Flags other than
        // kJumpGosub follow as a number when nonzero, so they are not lost.
        if (op == OP_JUMP) {
            int64_t off = GetSJ(w);
            std::string t = Target(f, static_cast<int64_t>(pc) + 1 + off, off);
            uint32_t flags = GetJumpFlags(w);
            if (flags == kJumpGosub) return "GOSUB " + t;
            return "JUMP " + t + (flags ? " " + std::to_string(flags) : "");
        }
        const OperandKinds lay = kOpcodeOperands[op];
        std::string s = kOpcodeNames[op];
        s += " " + Operand(lay.a, GetA(w));
        if (OpcodeForm(op) == kModeABC) {
            s += " " + Operand(lay.b, GetB(w));
            s += " " + Operand(lay.c, GetC(w));
        } else if (lay.b == OperandKind::Offset) {
            int64_t off = GetSBx(w);
            s += " " + Target(f, static_cast<int64_t>(pc) + 1 + off, off);
        } else {
            s += " " + Operand(lay.b, GetBx(w));
            if (op == OP_LOAD_CONST || op == OP_GET_GLOBAL || op == OP_SET_GLOBAL) {
                uint32_t bx = GetBx(w);
                // An index beyond the constants prints as a bare kN. The added text is only a
                // comment, and Quote escapes line breaks, so it cannot spill onto the next line.
                if (bx < f.constants.size() && f.constants[bx].type == bytecode::ConstantType::String &&
                    !f.constants[bx].absent)
                    s += "  ; " + Quote(f.constants[bx].text);
            }
        }
        return s;
    }
};

void RawBytes(std::string& out, const uint8_t* data, size_t size) {
    // Sixteen bytes go on a line: 20 bytes give one line of 16 and one of 4, and no bytes give no
    // line.
    for (size_t i = 0; i < size; i += 16) {
        out += ".bytes";
        for (size_t j = i; j < size && j < i + 16; ++j) {
            char b[4];
            std::snprintf(b, sizeof b, " %02X", data[j]);
            out += b;
        }
        out += '\n';
    }
}

}  // namespace

std::string Disassemble(const uint8_t* data, size_t size) {
    bytecode::Header header;
    FunctionRecord main;
    bytecode::ReadResult r = bytecode::ReadBytecode(data, size, &header, &main);
    if (!r.ok) {
        std::string out = "; could not decode the bytecode: " + r.error + " (at byte " + std::to_string(r.offset) +
                          ")\n; the data follows as raw bytes\n";
        RawBytes(out, data, size);
        return out;
    }
    // Data that the writer would not reproduce byte for byte (a string whose
    // terminator is not NUL) is listed for reading and kept as raw bytes.
    std::vector<uint8_t> canonical = bytecode::WriteBytecode(header, main);
    // Comparing the sizes first keeps std::equal within the bytes that were decoded. Bytes after
    // the main function do not count against exactness; they are appended at the end.
    bool exact = canonical.size() == r.offset && std::equal(canonical.begin(), canonical.end(), data);
    Printer p;
    p.out = "; Kalimbra bytecode\n";
    // Supplies the usual header values: .signature, .sizes and .testnumber are printed only where
    // the header differs from them, .order in all cases.
    const bytecode::Header def;
    if (header.byteOrderFlag == 0)
        p.out += ".order big\n";
    else if (header.byteOrderFlag == 1)
        p.out += ".order little\n";
    else
        p.out += ".order " + std::to_string(header.byteOrderFlag) + "\n";
    if (!std::equal(std::begin(header.signature), std::end(header.signature), std::begin(def.signature))) {
        p.out += ".signature";
        for (uint8_t b : header.signature) p.out += " " + std::to_string(b);
        p.out += "\n";
    }
    if (!std::equal(std::begin(header.sizes), std::end(header.sizes), std::begin(def.sizes))) {
        p.out += ".sizes";
        for (uint8_t b : header.sizes) p.out += " " + std::to_string(b);
        p.out += "\n";
    }
    // Compares bits because with == a NaN would differ from itself and -0.0 would pass for 0.0.
    if (std::bit_cast<uint64_t>(header.testNumber) != std::bit_cast<uint64_t>(def.testNumber))
        p.out += ".testnumber " + FormatExactNumber(header.testNumber) + "\n";
    p.Function(main, 0);
    if (!exact) {
        std::string listing;
        listing.swap(p.out);
        std::string out = "; the data holds a string whose terminator is not NUL, so the listing below\n"
                          "; is for reading only and the bytes follow as they are\n";
        size_t start = 0;
        // Relies on the listing ending in a line break, which Line and the header lines ensure;
        // otherwise find would return npos and the next start would wrap to 0.
        while (start < listing.size()) {
            size_t eol = listing.find('\n', start);
            out += "; " + listing.substr(start, eol - start) + "\n";
            start = eol + 1;
        }
        RawBytes(out, data, size);
        return out;
    }
    if (r.offset < size) {
        p.out += "; bytes after the main function\n";
        RawBytes(p.out, data + r.offset, size - r.offset);
    }
    return p.out;
}

}  // namespace kal::assembly
