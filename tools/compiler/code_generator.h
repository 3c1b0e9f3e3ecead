// Walks the syntax tree and writes the function records.
//
// Registers of the main function: code that a gosub reaches runs in the
// frame of the code that jumped, so each stretch of top-level code that
// starts at a label (a "zone") gets registers of its own, stacked above
// those of the zones before it; a jump from a loop in one zone to a label of
// another leaves the loop's registers alone. The generator therefore runs
// twice on scripts with labels: the first run measures each zone's register
// height, the second places the zones. Locals that pad a zone's start are
// named "(gosub zone)". When the zones do not fit in the registers, the
// later ones share the registers of the first label's zone.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "bytecode/function_record.h"
#include "compiler/ast.h"
#include "compiler/func_state.h"

namespace kal::compiler {

struct GeneratedCode {
    bytecode::FunctionRecord main;
    std::vector<std::pair<std::string, uint32_t>> labels;  // name -> instruction index in main
};

GeneratedCode GenerateCode(const Block& main, const std::string& sourceName);

class CodeGenerator {
public:
    explicit CodeGenerator(const std::vector<int>* zoneHeights) : plannedHeights_(zoneHeights) {}
    GeneratedCode Run(const Block& main, const std::string& sourceName);
    const std::vector<int>& zoneHeights() const { return heights_; }

private:
    // expressions (gen_expr.cpp)
    void Gen(const Expr& e, ExpDesc& v);
    void GenName(const std::string& name, ExpDesc& v);
    void GenIndex(const Expr& e, ExpDesc& v);
    void GenCall(const Expr& e, ExpDesc& v);
    void GenBinary(const Expr& e, ExpDesc& v);
    void GenTable(const Expr& e, ExpDesc& v);
    void GenFunction(const FunctionBody& body, ExpDesc& v);
    int GenExprList(const std::vector<ExprPtr>& list, ExpDesc& last);
    void AdjustAssign(int nvars, int nexps, ExpDesc& e);

    // statements (gen_stmt.cpp)
    void GenStatements(const Block& block);
    void GenScopedBlock(const Block& block);
    void GenStatement(const Stmt& s);
    void GenAssign(const Stmt& s);
    void GenLocal(const Stmt& s);
    void GenLocalFunction(const Stmt& s);
    void GenFunctionStatement(const Stmt& s);
    void GenIf(const Stmt& s);
    void GenWhile(const Stmt& s);
    void GenRepeat(const Stmt& s);
    void GenNumFor(const Stmt& s);
    void GenGenFor(const Stmt& s);
    void GenLoopJump(const Stmt& s);
    void GenReturn(const Stmt& s);
    void GenLabelJump(const Stmt& s);
    void GenSwitch(const Stmt& s);
    int GenCondition(const Expr& e);
    void EnterBlock(BlockScope& bl, bool isLoop);
    void LeaveBlock();
    void StartZone(const Stmt& label);

    FuncState* fs_ = nullptr;
    const std::vector<int>* plannedHeights_;
    std::vector<int> heights_;
    std::vector<int> zoneStarts_;
    GeneratedCode out_;
    std::vector<std::pair<int, std::string>> labelJumps_;  // pc of the JUMP, label
};

}  // namespace kal::compiler
