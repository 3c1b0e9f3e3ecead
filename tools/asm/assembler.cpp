/*
 * Translates assembly text line by line into function records and serialises them as bytecode.
 * Assemble keeps a stack of open functions: .function pushes a builder, directives and
 * instructions go to the top one, and .end resolves its labels and moves its record into the
 * parent, or makes it the main function. Header directives are accepted only before the main
 * function. Helpers report errors by throwing, and Assemble adds the line number and stops at the
 * first one.
 */
#include "asm/assembler.h"

#include <bit>
#include <map>
#include <memory>
#include <stdexcept>

#include "asm/text_format.h"
#include "asm/tokenizer.h"
#include "bytecode/function_record.h"
#include "format/opcodes.h"

namespace kal::assembly {
namespace {

using bytecode::Constant;
using bytecode::FunctionRecord;

// Carries no line number: Assemble supplies the line it is on when it catches this.
struct AsmError {
    std::string message;
};

[[noreturn]] void Fail(const std::string& message) { throw AsmError{message}; }

// A jump or loop target waiting for its label.
struct Fixup {
    // Index into record.code of the word to patch.
    size_t instruction;
    std::string label;
    // Source line of the reference. Labels are resolved only at .end, so without it an unknown
    // label would be reported there.
    int line;
    bool isJump;  // sJ field; otherwise sBx
};

// A function under construction. Only the record outlives .end; the other members serve label
// resolution, line numbers and the register count.
struct FunctionBuilder {
    FunctionRecord record;
    std::map<std::string, size_t> labels;
    std::vector<Fixup> fixups;
    bool lineMode = false;      // .line seen: one line per instruction
    bool explicitLines = false; // .lineinfo seen
    int32_t currentLine = 0;
    bool registersGiven = false;
    // Highest register seen in operands, -1 for none; ResolveFixups derives the register count
    // from it.
    int maxRegister = -1;
    int startLine = 0;

    void UseRegister(int64_t r) {
        // Values from 250 on are left out because an RK operand uses them for constants.
        if (r < 250 && r > maxRegister) maxRegister = static_cast<int>(r);
    }

    // Index of an equal constant, added at the end if there is none, so repeated literals share
    // one entry. The .const directive bypasses this and appends even duplicates, which keeps
    // explicit kN numbering as written.
    uint32_t ConstantIndex(const Constant& k) {
        for (size_t i = 0; i < record.constants.size(); ++i) {
            const Constant& c = record.constants[i];
            // Numbers are compared by their bits: 0.0 and -0.0 stay separate constants, while a
            // NaN finds its own entry again. Absent entries are never reused.
            if (c.type == k.type && !c.absent && c.text == k.text &&
                (k.type != bytecode::ConstantType::Number || std::bit_cast<uint64_t>(c.number) == std::bit_cast<uint64_t>(k.number)))
                return static_cast<uint32_t>(i);
        }
        record.constants.push_back(k);
        return static_cast<uint32_t>(record.constants.size() - 1);
    }
};

// Both bounds are inclusive. The value is returned so that the check can be wrapped around an
// expression before it is narrowed.
int64_t Ranged(int64_t v, int64_t lo, int64_t hi, const char* what) {
    if (v < lo || v > hi) Fail(std::string(what) + " out of range: " + std::to_string(v));
    return v;
}

int64_t Number(const Token& t, const char* what) {
    if (t.quoted) Fail(std::string("number expected for ") + what);
    auto v = ParseInteger(t.text);
    if (!v) Fail(std::string("number expected for ") + what + ", got '" + t.text + "'");
    return *v;
}

// A prefixed operand (rN, kN, uN, pN) or a plain number.
int64_t Prefixed(const Token& t, char prefix, const char* what) {
    // "r12" gives 12. A token whose rest is no integer falls through to Number, which names the
    // whole token in its error.
    if (!t.quoted && t.text.size() > 1 && t.text[0] == prefix) {
        auto v = ParseInteger(t.text.substr(1));
        if (v) return *v;
    }
    return Number(t, what);
}

// A literal constant operand: "text", #number or #nil.
bool LiteralConstant(FunctionBuilder& f, const Token& t, uint32_t* index) {
    // False means that the token is no literal and that nothing was added, so the caller can still
    // try it as kN or a plain number.
    if (t.quoted) {
        *index = f.ConstantIndex(Constant::Str(t.text));
        return true;
    }
    if (t.text.size() > 1 && t.text[0] == '#') {
        std::string body = t.text.substr(1);
        if (body == "nil") {
            *index = f.ConstantIndex(Constant::Nil());
            return true;
        }
        auto d = ParseNumberToken(body);
        if (!d) Fail("bad constant literal '" + t.text + "'");
        *index = f.ConstantIndex(Constant::Num(*d));
        return true;
    }
    return false;
}

// Turns one operand into its field value, with max as the largest value the field can hold.
// Register operands are also recorded for the register count, and literals may add a constant.
uint32_t Field(FunctionBuilder& f, OperandKind kind, const Token& t, int64_t max, const char* what) {
    uint32_t lit;
    switch (kind) {
        case OperandKind::Register: {
            int64_t r = Ranged(Prefixed(t, 'r', what), 0, max, what);
            f.UseRegister(r);
            return static_cast<uint32_t>(r);
        }
        case OperandKind::Number:
            return static_cast<uint32_t>(Ranged(Number(t, what), 0, max, what));
        case OperandKind::RK:
            // Constants start at 250 in an RK field: index 3 is stored as 253, and with a maximum
            // of 511 the last index that fits is 261.
            if (LiteralConstant(f, t, &lit)) return static_cast<uint32_t>(Ranged(lit + 250, 0, max, "constant index"));
            if (!t.quoted && t.text.size() > 1 && t.text[0] == 'k') {
                auto v = ParseInteger(t.text.substr(1));
                // The lower bound of 250 rejects a negative index, which would otherwise turn into
                // a register.
                if (v) return static_cast<uint32_t>(Ranged(*v + 250, 250, max, "constant index"));
            }
            {
                // A plain number is taken as the raw field value, so 253 also selects constant 3;
                // UseRegister ignores it.
                int64_t r = Ranged(Prefixed(t, 'r', what), 0, max, what);
                f.UseRegister(r);
                return static_cast<uint32_t>(r);
            }
        case OperandKind::Upvalue:
            return static_cast<uint32_t>(Ranged(Prefixed(t, 'u', what), 0, max, what));
        case OperandKind::Constant:
            if (LiteralConstant(f, t, &lit)) return lit;
            return static_cast<uint32_t>(Ranged(Prefixed(t, 'k', what), 0, max, what));
        case OperandKind::Proto:
            return static_cast<uint32_t>(Ranged(Prefixed(t, 'p', what), 0, max, what));
        default:
            Fail("internal: bad operand kind");
    }
}

// A raw offset (+N / -N) or a label (resolved later).
bool RawOffset(const Token& t, int64_t* out) {
    // The sign is what marks a raw offset: "+5" is one, while "5" is looked up as a label.
    if (t.quoted || t.text.empty() || (t.text[0] != '+' && t.text[0] != '-')) return false;
    auto v = ParseInteger(t.text[0] == '+' ? t.text.substr(1) : t.text);
    if (!v) Fail("bad offset '" + t.text + "'");
    *out = *v;
    return true;
}

uint32_t OpcodeByName(const std::string& name) {
    for (uint32_t op = 0; op < kOpcodeCount; ++op)
        if (name == kOpcodeNames[op]) return op;
    // One past the last opcode stands for "not found".
    return kOpcodeCount;
}

void Instruction(FunctionBuilder& f, const std::vector<Token>& toks, int line) {
    const std::string& name = toks[0].text;
    // Taken before the word is appended, so a fixup recorded below points at this instruction.
    size_t index = f.record.code.size();
    auto arg = [&](size_t n) -> const Token& {
        if (n >= toks.size()) Fail(name + ": missing operand " + std::to_string(n));
        return toks[n];
    };
    uint32_t word = 0;
    if (name == "JUMP" || name == "GOSUB") {
        uint32_t flags = name == "GOSUB" ? kJumpGosub : 0;
        if (toks.size() > 3) Fail(name + ": too many operands");
        // A given flags operand replaces the default, including the gosub flag that the name GOSUB
        // sets.
        if (toks.size() == 3) flags = static_cast<uint32_t>(Ranged(Number(toks[2], "jump flags"), 0, 3, "jump flags"));
        int64_t off = 0;
        // For a label the offset stays 0 as a placeholder until ResolveFixups patches the word.
        if (!RawOffset(arg(1), &off)) f.fixups.push_back({index, arg(1).text, line, true});
        // The 24-bit field stores the offset plus kSJBias, hence these limits.
        word = EncodeJump(static_cast<int32_t>(Ranged(off, -kSJBias, (1 << 24) - 1 - kSJBias, "jump offset")), flags);
    } else {
        uint32_t op = OpcodeByName(name);
        if (op == kOpcodeCount) Fail("unknown instruction '" + name + "'");
        const OperandKinds lay = kOpcodeOperands[op];
        uint8_t mode = OpcodeForm(op);
        size_t fields = lay.c != OperandKind::None ? 3 : 2;
        if (toks.size() - 1 > fields) Fail(name + ": too many operands");
        // Trailing numeric fields may be left out (0).
        auto optional = [&](size_t n, OperandKind kind) { return kind == OperandKind::Number && n >= toks.size(); };
        uint32_t a = optional(1, lay.a) ? 0 : Field(f, lay.a, arg(1), 255, "A");
        if (mode == kModeABC) {
            uint32_t b = optional(2, lay.b) ? 0 : Field(f, lay.b, arg(2), 511, "B");
            uint32_t c = optional(3, lay.c) ? 0 : Field(f, lay.c, arg(3), 511, "C");
            word = EncodeABC(op, a, b, c);
            if (op == OP_CALL || op == OP_TAIL_CALL) {
                // Registers that the operands only imply count too. With a = 2 and b = 3 the
                // highest is r4; b = 0 gives no count and adds nothing.
                if (b) f.UseRegister(a + b - 1);
                // With a = 2 and c = 3 the results reach r3.
                if (c >= 2) f.UseRegister(a + c - 2);
            } else if (op == OP_RETURN && b >= 2) {
                // Returning from a = 0 with b = 3 covers r0 and r1.
                f.UseRegister(a + b - 2);
            } else if (op == OP_GEN_FOR_LOOP) {
                // With a = 3 and c = 1 this reserves up to r9.
                f.UseRegister(a + c + 5);
            }
        } else if (lay.b == OperandKind::Offset) {
            int64_t off = 0;
            if (!RawOffset(arg(2), &off)) f.fixups.push_back({index, arg(2).text, line, false});
            word = EncodeAsBx(op, a, static_cast<int32_t>(Ranged(off, -kSBxBias, static_cast<int64_t>(kMaxBx) - kSBxBias, "offset")));
            f.UseRegister(a + (op == OP_NUM_FOR_LOOP ? 2 : 1));
        } else {
            uint32_t bx = Field(f, lay.b, arg(2), kMaxBx, "Bx");
            word = EncodeABx(op, a, bx);
            // Only the position within the block matters: with a = 1 and a remainder of 4, the
            // last register is r6.
            if (op == OP_STORE_LIST) f.UseRegister(a + bx % kStoreListBlock + 1);
        }
    }
    f.record.code.push_back(word);
    // Keeps one line entry for each code word.
    if (f.lineMode) f.record.lineInfo.push_back(f.currentLine);
}

// Runs at .end, when every label of the function is known, so jumps may go forward as well as
// back. Labels of enclosing functions are not visible.
void ResolveFixups(FunctionBuilder& f) {
    for (const Fixup& fx : f.fixups) {
        auto it = f.labels.find(fx.label);
        // The pair carries the line of the reference, which Assemble reports in place of the .end
        // line.
        if (it == f.labels.end()) throw std::pair<int, std::string>(fx.line, "unknown label '" + fx.label + "'");
        // Offsets count from the instruction after the jump: from instruction 5 to a label at 2 it
        // is 2 - 5 - 1 = -4, and to the very next instruction it is 0.
        int64_t off = static_cast<int64_t>(it->second) - static_cast<int64_t>(fx.instruction) - 1;
        uint32_t& w = f.record.code[fx.instruction];
        if (fx.isJump)
            w = EncodeJump(static_cast<int32_t>(off), GetJumpFlags(w));
        else
            w = EncodeAsBx(GetOpcode(w), GetA(w), static_cast<int32_t>(off));
    }
    if (!f.registersGiven) {
        // r6 as the highest register needs 7. Parameters, plus one slot for varargs, can raise
        // this, and the result stays within 1 to 250.
        int needed = f.maxRegister + 1;
        int params = f.record.parameterCount + (f.record.varargFlag ? 1 : 0);
        if (needed < params) needed = params;
        if (needed < 1) needed = 1;
        f.record.registerCount = static_cast<uint8_t>(needed > 250 ? 250 : needed);
    }
}

std::optional<std::string> OptionalString(const std::vector<Token>& toks, size_t n) {
    if (n >= toks.size()) Fail(toks[0].text + ": missing operand");
    // Only the bare word none means no string; "none" in quotes is ordinary text.
    if (!toks[n].quoted && toks[n].text == "none") return std::nullopt;
    if (!toks[n].quoted) Fail(toks[0].text + ": string or none expected");
    return toks[n].text;
}

uint8_t ByteArg(const std::vector<Token>& toks) {
    if (toks.size() != 2) Fail(toks[0].text + ": one number expected");
    return static_cast<uint8_t>(Ranged(Number(toks[1], toks[0].text.c_str()), 0, 255, toks[0].text.c_str()));
}

int32_t IntArg(const Token& t, const char* what) {
    // Accepts signed and unsigned spellings of 32 bits, so 4294967295 is stored as -1.
    return static_cast<int32_t>(Ranged(Number(t, what), INT32_MIN, static_cast<int64_t>(UINT32_MAX), what));
}

void FunctionDirective(FunctionBuilder& f, const std::vector<Token>& toks) {
    const std::string& d = toks[0].text;
    FunctionRecord& r = f.record;
    if (d == ".source") {
        r.source = OptionalString(toks, 1);
    } else if (d == ".linedefined") {
        if (toks.size() != 2) Fail(".linedefined: one number expected");
        r.lineDefined = IntArg(toks[1], ".linedefined");
    } else if (d == ".upvalues") {
        r.upvalueCount = ByteArg(toks);
    } else if (d == ".params") {
        r.parameterCount = ByteArg(toks);
    } else if (d == ".vararg") {
        r.varargFlag = ByteArg(toks);
    } else if (d == ".registers") {
        r.registerCount = ByteArg(toks);
        f.registersGiven = true;
    } else if (d == ".local") {
        if (toks.size() != 4) Fail(".local: name, first and end instruction expected");
        r.locals.push_back({OptionalString(toks, 1), IntArg(toks[2], "first instruction"), IntArg(toks[3], "end instruction")});
    } else if (d == ".upvalname") {
        if (toks.size() != 2) Fail(".upvalname: one name expected");
        r.upvalueNames.push_back(OptionalString(toks, 1));
    } else if (d == ".const") {
        if (toks.size() != 2) Fail(".const: one value expected");
        const Token& t = toks[1];
        if (t.quoted) {
            r.constants.push_back(Constant::Str(t.text));
        } else if (t.text == "nil") {
            r.constants.push_back(Constant::Nil());
        } else if (t.text == "absent") {
            Constant k = Constant::Str("");
            // The flag, not the empty text, marks the entry, so a literal "" still gets a constant
            // of its own.
            k.absent = true;
            r.constants.push_back(k);
        } else {
            auto v = ParseNumberToken(t.text);
            if (!v) Fail(".const: bad value '" + t.text + "'");
            r.constants.push_back(Constant::Num(*v));
        }
    } else if (d == ".line") {
        if (f.explicitLines) Fail(".line cannot be mixed with .lineinfo");
        if (toks.size() != 2) Fail(".line: one number expected");
        // Starting later would leave the earlier instructions without line entries and shift all
        // that follow.
        if (!f.lineMode && !r.code.empty()) Fail(".line must come before the first instruction");
        f.lineMode = true;
        f.currentLine = IntArg(toks[1], ".line");
    } else if (d == ".lineinfo") {
        if (f.lineMode) Fail(".lineinfo cannot be mixed with .line");
        f.explicitLines = true;
        // The numbers are taken as given and repeated directives append; their count is not
        // compared with the code.
        for (size_t i = 1; i < toks.size(); ++i) r.lineInfo.push_back(IntArg(toks[i], ".lineinfo"));
    } else if (d == ".word") {
        for (size_t i = 1; i < toks.size(); ++i) {
            // Raw words bypass operand parsing, so their registers do not enter the automatic
            // count; .registers must cover them where they reach higher.
            r.code.push_back(static_cast<uint32_t>(Ranged(Number(toks[i], ".word"), 0, UINT32_MAX, ".word")));
            if (f.lineMode) r.lineInfo.push_back(f.currentLine);
        }
    } else {
        Fail("unknown directive '" + d + "'");
    }
}

void HeaderDirective(bytecode::Header& h, const std::vector<Token>& toks) {
    const std::string& d = toks[0].text;
    if (d == ".order") {
        if (toks.size() != 2) Fail(".order: big, little or a byte expected");
        if (toks[1].text == "big")
            h.byteOrderFlag = 0;
        else if (toks[1].text == "little")
            h.byteOrderFlag = 1;
        else
            h.byteOrderFlag = static_cast<uint8_t>(Ranged(Number(toks[1], ".order"), 0, 255, ".order"));
    } else if (d == ".signature" || d == ".sizes") {
        size_t n = d == ".signature" ? 4 : 8;
        if (toks.size() != n + 1) Fail(d + ": " + std::to_string(n) + " bytes expected");
        // The exact count was checked above, so the index stays inside both the tokens and the
        // header array.
        for (size_t i = 0; i < n; ++i) {
            auto v = static_cast<uint8_t>(Ranged(Number(toks[i + 1], d.c_str()), 0, 255, d.c_str()));
            (d == ".signature" ? h.signature : h.sizes)[i] = v;
        }
    } else if (d == ".testnumber") {
        if (toks.size() != 2) Fail(".testnumber: one number expected");
        auto v = ParseNumberToken(toks[1].text);
        if (!v) Fail(".testnumber: bad number");
        h.testNumber = *v;
    } else {
        Fail("unknown directive '" + d + "'");
    }
}

}  // namespace

// On failure the result holds the line and message but no bytes, even if whole functions were
// already assembled.
AssemblyResult Assemble(const std::string& text) {
    AssemblyResult result;
    bytecode::Header header;
    std::vector<uint8_t> rawBytes;
    std::vector<std::unique_ptr<FunctionBuilder>> stack;
    std::unique_ptr<FunctionBuilder> main;
    int lineNo = 0;
    try {
        size_t pos = 0;
        // The <= also handles text without a final newline; at worst one empty line is read at the
        // end.
        while (pos <= text.size()) {
            size_t eol = text.find('\n', pos);
            if (eol == std::string::npos) eol = text.size();
            std::string line = text.substr(pos, eol - pos);
            pos = eol + 1;
            ++lineNo;
            std::vector<Token> toks = Tokenize(line);
            // Labels: "name:" before an instruction.
            while (!toks.empty() && !toks[0].quoted && toks[0].text.size() > 1 && toks[0].text.back() == ':') {
                // Several labels may share a line, and a label may stand alone. Its value is the
                // index of the next instruction, so one just before .end equals the code size.
                if (stack.empty()) Fail("label outside a function");
                std::string label = toks[0].text.substr(0, toks[0].text.size() - 1);
                if (!stack.back()->labels.emplace(label, stack.back()->record.code.size()).second)
                    Fail("label '" + label + "' defined twice");
                toks.erase(toks.begin());
            }
            if (toks.empty()) continue;
            const std::string& head = toks[0].text;
            if (toks[0].quoted) Fail("instruction or directive expected");
            if (head == ".function") {
                // With an open function this starts a nested one; with none open it would be a
                // second main function.
                if (stack.empty() && main) Fail("only one main function");
                stack.push_back(std::make_unique<FunctionBuilder>());
                stack.back()->startLine = lineNo;
            } else if (head == ".end") {
                if (stack.empty()) Fail(".end without .function");
                std::unique_ptr<FunctionBuilder> done = std::move(stack.back());
                stack.pop_back();
                try {
                    ResolveFixups(*done);
                } catch (const std::pair<int, std::string>& e) {
                    // Moves the report back to the line that used the label.
                    lineNo = e.first;
                    Fail(e.second);
                }
                if (stack.empty())
                    main = std::move(done);
                else
                    stack.back()->record.prototypes.push_back(std::move(done->record));
            } else if (head == ".bytes") {
                // Tested before the check for a finished main function, so .bytes is allowed after
                // it too.
                if (!stack.empty()) Fail(".bytes belongs outside functions");
                // Tokens are hexadecimal without a prefix: "1F" becomes 0x1F, which is 31.
                for (size_t i = 1; i < toks.size(); ++i)
                    rawBytes.push_back(static_cast<uint8_t>(Ranged(Number({"0x" + toks[i].text, false}, ".bytes"), 0, 255, ".bytes")));
            } else if (stack.empty()) {
                if (main) Fail("directive after the main function");
                HeaderDirective(header, toks);
            } else if (head[0] == '.') {
                FunctionDirective(*stack.back(), toks);
            } else {
                Instruction(*stack.back(), toks, lineNo);
            }
        }
        if (!stack.empty()) {
            // Reports the innermost open function at its .function line, not at the end of the
            // text.
            lineNo = stack.back()->startLine;
            Fail(".function without .end");
        }
    } catch (const AsmError& e) {
        result.line = lineNo;
        result.message = e.message;
        return result;
    } catch (const AsmSyntaxError& e) {
        result.line = lineNo;
        result.message = e.message;
        return result;
    }
    // Without a main function no header is written, so the output is just the .bytes data, which
    // may be empty.
    if (main) result.bytes = bytecode::WriteBytecode(header, main->record);
    // Raw bytes follow the bytecode wherever they stood in the text.
    result.bytes.insert(result.bytes.end(), rawBytes.begin(), rawBytes.end());
    result.ok = true;
    return result;
}

}  // namespace kal::assembly
