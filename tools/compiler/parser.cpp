/*
 * Hands tokens to the grammar methods through a current token and a one-token buffer, and reports
 * a mismatch by throwing CompileFailure, which ends the parse. ParseChunk must run first: it sets
 * up the loop counter and loads the first token, which the other methods expect to find in tok_.
 * Label uses are compared with the known labels only after the whole main block is parsed, so a
 * jump may stand before its label.
 */
#include "compiler/parser.h"

#include "compiler/diagnostics.h"

namespace kal::compiler {

Parser::Parser(TokenStream& tokens, const ConstantResolver* constants, AppletDescription* applet)
    : tokens_(tokens), constants_(constants), applet_(applet) {}

void Parser::Advance() {
    // SameLine compares the new token's line with this one.
    prevLine_ = tok_.line;
    if (hasAhead_) {
        tok_ = std::move(ahead_);
        hasAhead_ = false;
    } else {
        tok_ = tokens_.Next();
    }
}

const Token& Parser::Lookahead() {
    if (!hasAhead_) {
        ahead_ = tokens_.Next();
        hasAhead_ = true;
    }
    return ahead_;
}

bool Parser::Accept(Tok k) {
    if (tok_.kind != k) return false;
    Advance();
    return true;
}

void Parser::Expect(Tok k, ErrorCode code) {
    if (tok_.kind != k) {
        if (code == kErrTokenExpected) Fail(kErrTokenExpected, TokenSpelling(k));
        Fail(code);
    }
    Advance();
}

std::string Parser::ExpectName() {
    if (tok_.kind != Tok::Name) {
        // Relies on the enumerators from And to EndSwitch lying together in Tok.
        if (tok_.kind >= Tok::And && tok_.kind <= Tok::EndSwitch) Fail(kErrKeywordNotAllowed);  // keyword used as a name
        Fail(kErrVariableExpected);  // "Variable expected!"
    }
    std::string name = tok_.text;
    Advance();
    return name;
}

void Parser::Fail(ErrorCode code, const std::string& arg, const std::string& culprit) const {
    // At the end of the text, the last line that holds a token is the one to name.
    int line = (tok_.kind == Tok::Eof && prevLine_ > 0) ? prevLine_ : tok_.line;
    throw CompileFailure(code, line, arg, culprit);
}
void Parser::FailAt(ErrorCode code, int line, const std::string& arg, const std::string& culprit) const {
    throw CompileFailure(code, line, arg, culprit);
}

void Parser::EnterLevel() {
    if (++level_ > kMaxSyntaxLevels) Fail(kErrTooManySyntaxLevels);
}

Block Parser::ParseChunk() {
    loopDepth_.assign(1, 0);
    Advance();
    Block main;
    ParseBlock(main, {});
    for (const auto& [name, line] : labelUses_) {
        if (!labels_.count(name)) FailAt(kErrLabelNotFound, line, name);
    }
    return main;
}

}  // namespace kal::compiler
