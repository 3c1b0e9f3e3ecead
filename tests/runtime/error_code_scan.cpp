/*
 * Finds error codes written as plain numbers, and error names defined outside the catalogue, by
 * looking at tokens rather than parsing C++. A Lexer turns the text into tokens and macros, and
 * Source adds the bracket structure. FileScan first notes the file's structs and vectors, then
 * visits the tokens and asks whether the surroundings of a four-digit number mark it as a code: a
 * return, a comparison, an argument or a table field. Parameter positions come from
 * LearnSignatures, which has to see the declarations before Scan runs.
 */
#include "error_code_scan.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <set>

#include "runtime/error_codes.h"

namespace kal::test {
namespace {

// String covers character literals too; both lose their contents, so nothing inside quotes can
// look like code.
enum class Kind { Ident, Number, String, Punct };

struct Token {
    Kind kind;
    std::string text;
    int line;
};

struct Macro {
    std::string name;
    std::string value;
    int line;
};

// The cast is needed because the ctype functions are undefined for negative char values, such as
// bytes of UTF-8 text where char is signed.
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

bool IsCodeNumber(const std::string& text) {
    // Exactly four digits: a suffix, a digit separator or a hex prefix rules the number out, and
    // stoi cannot overflow.
    if (text.size() != 4 || !std::all_of(text.begin(), text.end(), IsDigit)) return false;
    int n = std::stoi(text);
    return n >= kFirstErrorCode && n <= kLastErrorCode;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
bool EndsWith(const std::string& s, const char* suffix) {
    size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}
bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// kErrSomething: a catalogue-style name.
bool IsCatalogueName(const std::string& s) {
    // The length test guards s[4]. kErrMine passes; kErr and kErrors do not.
    return s.size() > 4 && StartsWith(s, "kErr") && std::isupper(static_cast<unsigned char>(s[4]));
}

// A variable that holds an error code by its name.
bool IsCodeVariable(const std::string& s) {
    static const std::set<std::string> kNames = {"code", "e", "err", "error", "rc", "status", "result", "outcome"};
    // exitCode passes by its ending; the length test keeps a bare Code out.
    return kNames.count(s) || (s.size() > 4 && (EndsWith(s, "Code") || EndsWith(s, "Error")));
}

// A function whose name says that it reports an error.
bool IsErrorFunction(const std::string& s) {
    // A part may stand anywhere in the name, so Fail also matches FailAt and CompileFailure.
    for (const char* part : {"Error", "Fail", "Throw", "Raise", "NotFound", "Message"})
        if (Contains(s, part)) return true;
    return false;
}

// A call whose result the tests compare with an error code.
bool IsCodeResultCall(const std::string& s) {
    // These parts matter only beside a candidate number in a comparison macro, where a name such
    // as RunScript marks the other side as a code.
    for (const char* part : {"Run", "Load", "Script", "Call", "Command", "Open", "Init", "Check", "Apply", "Fail",
                             "Error", "Fill", "Flip", "Tint", "Replace", "Rotate", "Scale", "Save", "Free", "Create",
                             "Show", "Parse", "Compile", "Build", "Format", "NotFound"})
        if (Contains(s, part)) return true;
    return IsCodeVariable(s);
}

bool IsKeyword(const std::string& s) {
    // Words that can precede a parenthesis without naming a call or a type.
    static const std::set<std::string> kWords = {"if", "while", "for", "switch", "return", "sizeof", "catch",
                                                 "alignof", "decltype", "static_assert", "throw", "case"};
    return kWords.count(s) != 0;
}

bool IsComparisonMacro(const std::string& s) {
    return s == "EXPECT_EQ" || s == "ASSERT_EQ" || s == "EXPECT_NE" || s == "ASSERT_NE";
}

// "#define NAME value" (object-like macros only).
void ReadDefine(const std::string& directive, int line, std::vector<Macro>* macros) {
    // The search starts after the #, so blanks between it and define are allowed.
    size_t i = directive.find_first_not_of(" \t", 1);
    if (i == std::string::npos || directive.compare(i, 6, "define") != 0) return;
    i = directive.find_first_not_of(" \t", i + 6);
    if (i == std::string::npos || !IsIdentStart(directive[i])) return;
    size_t end = i;
    while (end < directive.size() && IsIdentChar(directive[end])) ++end;
    // A parenthesis right after the name marks a function-like macro; after a blank it belongs to
    // the value.
    if (end < directive.size() && directive[end] == '(') return;
    std::string value = directive.substr(end);
    size_t a = value.find_first_not_of(" \t"), b = value.find_last_not_of(" \t");
    // a is npos when the value is missing or blank, and substr would throw on it.
    value = a == std::string::npos ? "" : value.substr(a, b - a + 1);
    macros->push_back({directive.substr(i, end - i), value, line});
}

// Tried before the pairs below, so that <<= is not split into << and =.
const char* const kPunct3[] = {"<<=", ">>=", "->*", "..."};
const char* const kPunct2[] = {"::", "->", "==", "!=", "<=", ">=", "&&", "||", "<<", ">>", "++", "--",
                               "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", ".*"};

// Splits source text into tokens, dropping comments and handing directives to ReadDefine. It keeps
// a reference to the text, which must outlive it.
class Lexer {
public:
    explicit Lexer(const std::string& s) : s_(s) {}

    void Run(std::vector<Token>* tokens, std::vector<Macro>* macros) {
        while (i_ < s_.size()) {
            char c = s_[i_];
            if (c == '\n') {
                ++line_;
                ++i_;
                lineStart_ = true;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++i_;
            } else if (s_.compare(i_, 2, "//") == 0) {
                while (i_ < s_.size() && s_[i_] != '\n') ++i_;
            } else if (s_.compare(i_, 2, "/*") == 0) {
                size_t end = s_.find("*/", i_ + 2);
                Skip(end == std::string::npos ? s_.size() : end + 2);
            } else if (c == '#' && lineStart_) {
                Directive(macros);
            } else {
                // Blanks and comments leave lineStart_ set, so an indented # still opens a
                // directive, while a # after a token does not.
                lineStart_ = false;
                tokens->push_back(Next());
            }
        }
    }

private:
    // Moves to end, counting the lines passed.
    void Skip(size_t end) {
        // The lines inside a skipped comment or raw string still count, or later tokens would
        // carry line numbers that are too low.
        line_ += int(std::count(s_.begin() + long(i_), s_.begin() + long(end), '\n'));
        i_ = end;
    }

    void Directive(std::vector<Macro>* macros) {
        int line = line_;
        std::string text;
        while (i_ < s_.size() && s_[i_] != '\n') {
            // A backslash at the line end joins the next line to the directive. The final newline
            // stays for Run, which counts it and sets lineStart_.
            if (s_[i_] == '\\' && i_ + 1 < s_.size() && s_[i_ + 1] == '\n') {
                text += ' ';
                i_ += 2;
                ++line_;
            } else {
                text += s_[i_++];
            }
        }
        ReadDefine(text, line, macros);
    }

    Token Next() {
        size_t start = i_;
        int line = line_;
        char c = s_[i_];
        // A raw string ends at its own delimiter, so quotes and newlines inside it are skipped:
        // R"(return 1173;)" looks for )" and gives one empty String.
        if (c == 'R' && i_ + 1 < s_.size() && s_[i_ + 1] == '"' && (i_ == 0 || !IsIdentChar(s_[i_ - 1]))) {
            size_t open = s_.find('(', i_ + 2);
            if (open != std::string::npos) {
                std::string end = ")" + s_.substr(i_ + 2, open - i_ - 2) + "\"";
                size_t close = s_.find(end, open);
                Skip(close == std::string::npos ? s_.size() : close + end.size());
                return {Kind::String, "\"\"", line};
            }
        }
        if (c == '"' || c == '\'') {
            size_t j = i_ + 1;
            while (j < s_.size() && s_[j] != c && s_[j] != '\n') j += s_[j] == '\\' ? 2 : 1;
            // An escape at the end of the text can carry j past it, hence the min. The loop also
            // stops at a newline, which limits an unclosed literal to its line.
            i_ = std::min(j + 1, s_.size());
            return {Kind::String, "\"\"", line};
        }
        if (IsIdentStart(c)) {
            while (i_ < s_.size() && IsIdentChar(s_[i_])) ++i_;
            return {Kind::Ident, s_.substr(start, i_ - start), line};
        }
        if (IsDigit(c) || (c == '.' && i_ + 1 < s_.size() && IsDigit(s_[i_ + 1]))) {
            while (i_ < s_.size()) {
                char d = s_[i_];
                // A sign belongs to the number only after an exponent letter, as in 1e-5. The
                // first character is a digit or a point, so s_[i_ - 1] is not read before the
                // number has begun.
                bool exponent = (d == '+' || d == '-') && std::strchr("eEpP", s_[i_ - 1]);
                // Suffixes and digit separators stay in the token, so 1'024 is one number and
                // leaves no stray 024.
                if (!IsIdentChar(d) && d != '.' && d != '\'' && !exponent) break;
                ++i_;
            }
            return {Kind::Number, s_.substr(start, i_ - start), line};
        }
        for (const char* p : kPunct3)
            if (s_.compare(i_, 3, p) == 0) return Punct(3, line);
        for (const char* p : kPunct2)
            if (s_.compare(i_, 2, p) == 0) return Punct(2, line);
        // Any other character becomes a token of its own, so Run advances on each pass.
        return Punct(1, line);
    }

    Token Punct(size_t n, int line) {
        Token t{Kind::Punct, s_.substr(i_, n), line};
        i_ += n;
        return t;
    }

    const std::string& s_;
    size_t i_ = 0;
    int line_ = 1;
    bool lineStart_ = true;
};

// The tokens with their bracket structure: match[i] is the partner of a
// bracket, parent[i] the innermost open bracket around token i (-1: none).
struct Source {
    std::vector<Token> tokens;
    std::vector<Macro> macros;
    std::vector<int> match, parent;

    explicit Source(const std::string& text) {
        Lexer(text).Run(&tokens, &macros);
        match.assign(tokens.size(), -1);
        parent.assign(tokens.size(), -1);
        std::vector<int> open;
        for (int i = 0; i < int(tokens.size()); ++i) {
            const std::string& t = tokens[i].text;
            bool closes = tokens[i].kind == Kind::Punct && (t == ")" || t == "]" || t == "}");
            // A closer takes the innermost open bracket without comparing kinds; with none open
            // its match stays -1.
            if (closes && !open.empty()) {
                match[i] = open.back();
                match[open.back()] = i;
                open.pop_back();
            }
            // Set after the pop and before the push, so both brackets of a pair have the bracket
            // around them as parent. In f(a) the a has parent 1, while both parentheses have -1.
            parent[i] = open.empty() ? -1 : open.back();
            if (tokens[i].kind == Kind::Punct && (t == "(" || t == "[" || t == "{")) open.push_back(i);
        }
    }

    int Size() const { return int(tokens.size()); }
    // An index outside the tokens gives an empty text, so callers can look at i - 1 or i + 3
    // without range checks.
    const std::string& Text(int i) const {
        static const std::string kNone;
        return i >= 0 && i < Size() ? tokens[i].text : kNone;
    }
    bool Is(int i, const char* text) const { return Text(i) == text; }
    bool IsIdent(int i) const { return i >= 0 && i < Size() && tokens[i].kind == Kind::Ident; }
    // A bracket that is not closed reaches to the end of the tokens. open itself must be a valid
    // index.
    int End(int open) const { return match[open] < 0 ? Size() : match[open]; }

    // The comma-separated elements directly inside the bracket at open, as
    // [first, last) ranges.
    std::vector<std::pair<int, int>> Elements(int open) const {
        std::vector<std::pair<int, int>> out;
        int first = open + 1, end = End(open);
        for (int i = first; i < end; ++i) {
            // Commas in nested brackets have another parent, so {1, {2, 3}, 4} has three elements.
            if (parent[i] == open && Is(i, ",")) {
                out.push_back({first, i});
                first = i + 1;
            }
        }
        // A trailing comma adds no element, and an empty bracket has none.
        if (first < end) out.push_back({first, end});
        return out;
    }

    // Which element of its bracket token i stands in; -1 outside brackets.
    int ElementIndex(int i) const {
        int open = parent[i];
        if (open < 0) return -1;
        // Counts the commas before i at its own level, so 1217 in {1, 2, 1217} has index 2.
        int index = 0;
        for (int j = open + 1; j < i; ++j)
            if (parent[j] == open && Is(j, ",")) ++index;
        return index;
    }

    // Whether token i is the value of its element: the element itself or a
    // branch of a ?: at the element's level.
    bool IsElementValue(int i) const {
        int open = parent[i];
        if (open < 0) return false;
        for (const auto& [first, last] : Elements(open)) {
            if (i < first || i >= last) continue;
            if (last - first == 1) return true;
            bool conditional = false;
            for (int j = first; j < last; ++j) conditional = conditional || (parent[j] == open && Is(j, "?"));
            bool branch = Is(i - 1, "?") || Is(i - 1, ":");
            // The branch must be the bare token: in c ? 1228 : 1082 both numbers qualify, in c ?
            // 1000 * n : 0 the 1000 does not.
            return conditional && branch && (i + 1 == last || Is(i + 1, ":"));
        }
        return false;
    }

    // The identifier naming the call whose parentheses open at open.
    std::string Callee(int open) const {
        if (!Is(open, "(")) return {};
        int j = open - 1;
        if (Is(j, ">")) {  // a template argument list: Name<...>(
            // Walks back over nested angle brackets to the matching <, then one token further to
            // the name.
            int depth = 0;
            for (; j >= 0; --j) {
                if (Is(j, ">")) ++depth;
                if (Is(j, "<") && --depth == 0) break;
            }
            --j;
        }
        // Keywords give an empty name, so if (...) and switch (...) are not taken for calls.
        return IsIdent(j) && !IsKeyword(Text(j)) ? Text(j) : std::string();
    }

    // The type of a declaration with constructor arguments: Type name( or
    // Type<...> name(.
    std::string DeclaredType(int open) const {
        // The token before the parenthesis is the variable, so the type ends one before that: in
        // ObjectRegistry<S> brushes( the walk starts at the > and ends at ObjectRegistry.
        int j = open - 2;
        if (!IsIdent(open - 1)) return {};
        if (Is(j, ">")) {
            for (int depth = 0; j >= 0; --j) {
                if (Is(j, ">")) ++depth;
                if (Is(j, "<") && --depth == 0) break;
            }
            --j;
        }
        return IsIdent(j) && !IsKeyword(Text(j)) ? Text(j) : std::string();
    }
};

// The element [first, last) reads as an error code: a code variable, or the
// result of a call that runs, loads or checks something.
bool ElementHoldsCode(const Source& src, int first, int last) {
    if (last <= first) return false;
    // The last token decides: r.error->code ends in a code variable, and Run("x") ends in a
    // parenthesis that leads back to Run.
    int tail = last - 1;
    if (src.IsIdent(tail)) return IsCodeVariable(src.Text(tail)) || IsCatalogueName(src.Text(tail));
    if (src.Is(tail, ")") && src.match[tail] >= first) return IsCodeResultCall(src.Callee(src.match[tail]));
    return false;
}

struct StructInfo {
    std::vector<int> codeFields;  // indices of the ErrorCode members
};

class FileScan {
public:
    FileScan(const std::string& file, const std::string& text,
             const std::multimap<std::string, int>& signatures)
        : file_(file), src_(text), signatures_(signatures) {
        // Both tables are filled before Run, as Field looks up the struct and vector types there.
        ReadStructs();
        ReadVectors();
    }

    std::vector<ErrorCodeFinding> Run() {
        for (const Macro& m : src_.macros) {
            // A kErr name is reported whatever its value, while other names need both ERR and a
            // number in the code range, so BUFFER_SIZE 1024 passes.
            bool errorName = IsCatalogueName(m.name) || Contains(m.name, "ERR");
            if (IsCatalogueName(m.name) || (errorName && IsCodeNumber(m.value)))
                Add(m.line, "local definition", "#define " + m.name + " " + m.value);
        }
        for (int i = 0; i < src_.Size(); ++i) {
            if (src_.IsIdent(i)) Definition(i);
            if (src_.tokens[i].kind == Kind::Number && IsCodeNumber(src_.Text(i))) Number(i);
        }
        // The findings are moved out, so an object serves for one run.
        return std::move(findings_);
    }

private:
    void Add(int line, const char* rule, const std::string& what) {
        if (!reported_.insert({line, what}).second) return;
        findings_.push_back({file_, line, rule, what});
    }

    void Definition(int i) {
        const std::string& t = src_.Text(i);
        // The = alone is enough, without a type, so enumerators such as kErrMine = 1200 are caught
        // as well.
        if (IsCatalogueName(t) && src_.Is(i + 1, "=")) {
            Add(src_.tokens[i].line, "local definition", t + " = ...");
            return;
        }
        // ErrorCode name = 1173; ErrorCode name{1173}; ErrorCode name(1173);
        if (t == "ErrorCode" && src_.IsIdent(i + 1) &&
            (src_.Is(i + 2, "=") || src_.Is(i + 2, "{") || src_.Is(i + 2, "(")) &&
            IsCodeNumber(src_.Text(i + 3)))
            Add(src_.tokens[i].line, "local definition", "ErrorCode " + src_.Text(i + 1) + " = " + src_.Text(i + 3));
    }

    void Number(int i) {
        if (const char* why = CodeContext(i)) Add(src_.tokens[i].line, "bare code", src_.Text(i) + " (" + why + ")");
    }

    // Why the number at i is an error code, or null when nothing says so.
    const char* CodeContext(int i) {
        // A number in the code range after case counts, whatever the switch tests.
        if (src_.Is(i - 1, "case")) return "case label";
        bool compared = src_.Is(i - 1, "=") || src_.Is(i - 1, "==") || src_.Is(i - 1, "!=");
        if (compared && src_.IsIdent(i - 2) && IsCodeVariable(src_.Text(i - 2))) return "assigned or compared";
        if ((src_.Is(i + 1, "==") || src_.Is(i + 1, "!=")) && src_.IsIdent(i + 2) && IsCodeVariable(src_.Text(i + 2)))
            return "compared";
        if (const char* why = Statement(i)) return why;
        int open = src_.parent[i];
        // The number has to be the whole value of its element, so us / 1000 as an argument is left
        // alone.
        if (open < 0 || !src_.IsElementValue(i)) return nullptr;
        if (src_.Is(open, "(")) return Argument(i, open);
        if (src_.Is(open, "{")) return Field(i, open);
        // Square brackets end here: an array size such as text[1024] is no code.
        return nullptr;
    }

    // return 1173; return c ? 1228 : 1082; e = 1173; code = c ? 1173 : 0;
    const char* Statement(int i) {
        int level = src_.parent[i];
        // Only file level and the direct contents of braces can hold a statement; a number in
        // parentheses is left for Argument.
        if (level >= 0 && !src_.Is(level, "{")) return nullptr;
        int j = i - 1;
        std::vector<int> top;
        // Collects the statement's tokens at this level back to the previous semicolon or brace;
        // the contents of nested brackets are stepped over.
        for (; j > level; --j) {
            if (src_.parent[j] != level) continue;
            if (src_.Is(j, ";") || src_.Is(j, "}") || src_.Is(j, "{")) break;
            top.push_back(j);
        }
        std::reverse(top.begin(), top.end());
        // The number must end the statement or a branch, which leaves out return 1000 * n.
        bool end = src_.Is(i + 1, ";") || src_.Is(i + 1, ":");
        if (!end) return nullptr;
        bool conditional = false;
        for (int k : top) conditional = conditional || src_.Is(k, "?");
        // A colon counts only with a ? before it, so one after a label does not make a branch.
        bool value = src_.Is(i - 1, "?") || (src_.Is(i - 1, ":") && conditional);
        auto ret = std::find_if(top.begin(), top.end(), [&](int k) { return src_.Is(k, "return"); });
        if (ret != top.end() && (src_.Is(i - 1, "return") || value)) return "returned";
        auto assign = std::find_if(top.begin(), top.end(), [&](int k) { return src_.Is(k, "="); });
        // Plain e = 1173 was caught in CodeContext, so this handles only branches, as in code = c
        // ? 1173 : 0.
        if (assign != top.end() && assign != top.begin() && value && src_.IsIdent(*(assign - 1)) &&
            IsCodeVariable(src_.Text(*(assign - 1))))
            return "assigned";
        return nullptr;
    }

    const char* Argument(int i, int open) {
        std::string callee = src_.Callee(open);
        if (callee.empty()) return nullptr;
        // Position does not matter here: FailAt(1072, line, name) and RaiseError(L, 1133) both
        // count.
        if (IsErrorFunction(callee)) return "argument of an error function";
        int index = src_.ElementIndex(i);
        // The name before the parenthesis is a function in a call but a variable in a declaration,
        // where the type carries the signature.
        for (const std::string& name : {callee, src_.DeclaredType(open)}) {
            auto range = signatures_.equal_range(name);
            // Overloads share a name, and one with an ErrorCode at this index is enough.
            for (auto it = range.first; it != range.second; ++it)
                if (it->second == index) return "ErrorCode parameter";
        }
        if (IsComparisonMacro(callee)) {
            // The number counts only if another argument holds a code: Run("x") does, shot.width
            // does not.
            for (const auto& [first, last] : src_.Elements(open))
                if ((i < first || i >= last) && ElementHoldsCode(src_, first, last)) return "compared in a test";
        }
        return nullptr;
    }

    // A field of a table row.
    const char* Field(int i, int row) {
        int index = src_.ElementIndex(i);
        // A known struct without a code at this index does not settle it; the neighbouring rows
        // are still compared.
        if (const StructInfo* s = RowStruct(row)) {
            if (std::count(s->codeFields.begin(), s->codeFields.end(), index)) return "ErrorCode field";
        }
        int table = src_.parent[row];
        if (table < 0 || !(src_.Is(table, "{") || src_.Is(table, "("))) return nullptr;
        // Looks at the same column of the other rows: in {{"a", kErrWrongUsage}, {"b", 1173}} the
        // name in column 1 makes 1173 a code.
        for (const auto& [first, last] : src_.Elements(table)) {
            int open = src_.Is(first, "{") ? first : (src_.IsIdent(first) && src_.Is(first + 1, "{")) ? first + 1 : -1;
            if (open < 0 || open == row) continue;
            auto fields = src_.Elements(open);
            // Rows may be shorter where trailing fields are left out.
            if (index >= int(fields.size())) continue;
            auto [a, b] = fields[size_t(index)];
            for (int k = a; k < b; ++k)
                if (src_.parent[k] == open && (IsCatalogueName(src_.Text(k)) || src_.Is(k, "kOk"))) return "beside kErr names";
        }
        return nullptr;
    }

    // The struct a row initialises: Name{...}, the element type of the
    // table it stands in, or of the vector it is pushed onto.
    const StructInfo* RowStruct(int row) {
        if (src_.IsIdent(row - 1)) {
            if (const StructInfo* s = Struct(src_.Text(row - 1), row)) return s;
        }
        int table = src_.parent[row];
        if (table < 0) return DeclaredStruct(row);
        if (src_.Is(table, "(")) {
            std::string callee = src_.Callee(table);
            // For v.push_back({...}) the tokens before the parenthesis are push_back, the point
            // and v, so the vector's name is at table - 3.
            if ((callee == "push_back" || callee == "emplace_back") && src_.Is(table - 2, ".")) {
                const std::string* type = Latest(vectors_, src_.Text(table - 3), table);
                if (type) return Struct(*type, table);
            }
            return nullptr;
        }
        return DeclaredStruct(table);
    }

    // The struct type of the declaration whose initialiser opens at open:
    // Type name[] = {, std::vector<Type> name = {, } name[] = { (after an
    // unnamed struct).
    const StructInfo* DeclaredStruct(int open) {
        int j = open - 1;
        if (src_.Is(j, "=")) --j;
        if (src_.Is(j, "]")) j = src_.match[j] - 1;
        if (!src_.IsIdent(j)) return nullptr;
        // In a declaration like struct { ... } cases[] the token before the name is the closing
        // brace of the body, and that brace is the key.
        auto inlined = inlineStructs_.find(j - 1);
        if (inlined != inlineStructs_.end()) return &inlined->second;
        --j;
        // For std::vector<Type> name this lands on Type.
        if (src_.Is(j, ">")) --j;
        return src_.IsIdent(j) ? Struct(src_.Text(j), open) : nullptr;
    }

    // Of the entries named name, the one declared last before token at
    // (a function may declare its own struct Case); else the first.
    template <class T>
    static const T* Latest(const std::multimap<std::string, std::pair<int, T>>& map, const std::string& name, int at) {
        const T* found = nullptr;
        // Equal keys keep the order of insertion, and both maps are filled from the front of the
        // file, so positions rise. With struct Case at tokens 10 and 500, a row at 300 uses the
        // first and a row at 600 the second.
        auto range = map.equal_range(name);
        for (auto it = range.first; it != range.second; ++it) {
            if (it->second.first < at || !found) found = &it->second.second;
            if (it->second.first >= at) break;
        }
        return found;
    }

    const StructInfo* Struct(const std::string& name, int at) { return Latest(structs_, name, at); }

    // struct Name { ... }; and struct { ... } table[] = ...
    void ReadStructs() {
        for (int i = 0; i + 1 < src_.Size(); ++i) {
            if (!src_.Is(i, "struct")) continue;
            // A forward declaration or a struct with a base has no brace at either place and is
            // skipped.
            int open = src_.Is(i + 1, "{") ? i + 1 : (src_.IsIdent(i + 1) && src_.Is(i + 2, "{")) ? i + 2 : -1;
            if (open < 0) continue;
            StructInfo info = Members(open);
            if (open == i + 2) structs_.insert({src_.Text(i + 1), {open, info}});
            int close = src_.End(open);
            // A name after the closing brace means that the same statement declares a variable of
            // this struct, such as cases[].
            if (src_.IsIdent(close + 1)) inlineStructs_[close] = info;
        }
    }

    // The data members of the struct body at open, in order.
    StructInfo Members(int open) {
        static const std::set<std::string> kNotMembers = {"enum", "struct", "class", "using", "static",
                                                          "friend", "typedef", "template"};
        StructInfo info;
        int field = 0, start = open + 1, end = src_.End(open);
        for (int i = start; i < end; ++i) {
            if (src_.parent[i] != open) continue;
            bool access = src_.Is(i, ":") && (src_.Is(i - 1, "public") || src_.Is(i - 1, "private") ||
                                             src_.Is(i - 1, "protected"));
            // An access label has no semicolon, so the next member starts after it.
            if (access) start = i + 1;
            if (!src_.Is(i, ";")) continue;
            // method stands for anything that takes no field index, including nested types and
            // static members.
            bool method = kNotMembers.count(src_.Text(start)) != 0;
            int declarators = 1, angles = 0;
            for (int k = start; k < i; ++k) {
                if (src_.parent[k] != open) continue;
                method = method || src_.Is(k, "(");
                if (src_.Is(k, "<") && src_.IsIdent(k - 1)) ++angles;
                if (src_.Is(k, ">") && angles > 0) --angles;
                // >> is one token but closes two lists.
                if (src_.Is(k, ">>")) angles = std::max(0, angles - 2);
                // int w, h; is two fields, while the comma in std::map<int, int> m; is not counted
                // because angles is 1 there.
                declarators += src_.Is(k, ",") && angles == 0 ? 1 : 0;
            }
            bool isCode = src_.Is(start, "ErrorCode") || (src_.Is(start, "kal") && src_.Is(start + 2, "ErrorCode"));
            // With int w, h; ErrorCode code; the indices are 0, 1 and 2, so codeFields is {2},
            // which fits the row {1, 2, 1217}.
            for (int d = 0; !method && d < declarators; ++d, ++field)
                if (isCode) info.codeFields.push_back(field);
            start = i + 1;
        }
        return info;
    }

    // std::vector<Type> name
    void ReadVectors() {
        for (int i = 0; i + 4 < src_.Size(); ++i) {
            // Matches a single unqualified element type, the form in which structs_ keeps its
            // names.
            if (src_.Is(i, "vector") && src_.Is(i + 1, "<") && src_.IsIdent(i + 2) && src_.Is(i + 3, ">") &&
                src_.IsIdent(i + 4))
                vectors_.insert({src_.Text(i + 4), {i, src_.Text(i + 2)}});
        }
    }

    std::string file_;
    Source src_;
    // Belongs to the scanner, which must outlive this object.
    const std::multimap<std::string, int>& signatures_;
    std::multimap<std::string, std::pair<int, StructInfo>> structs_;  // name -> (body, members), in order
    std::map<int, StructInfo> inlineStructs_;      // struct {...} table: by the body's closing brace
    std::multimap<std::string, std::pair<int, std::string>> vectors_;  // variable -> (declaration, element type)
    std::set<std::pair<int, std::string>> reported_;
    std::vector<ErrorCodeFinding> findings_;
};

}  // namespace

void ErrorCodeScanner::LearnSignatures(const std::string& source) {
    Source src(source);
    for (int open = 1; open < src.Size(); ++open) {
        if (!src.Is(open, "(") || !src.IsIdent(open - 1) || IsKeyword(src.Text(open - 1))) continue;
        int index = 0;
        for (const auto& [first, last] : src.Elements(open)) {
            int k = src.Is(first, "const") ? first + 1 : first;
            if (src.Is(k, "kal") && src.Is(k + 1, "::")) k += 2;
            // The type must be followed by a parameter name. bool Expect(Tok kind, ErrorCode code)
            // records Expect with index 1; const and kal:: before the type are stepped over.
            if (src.Is(k, "ErrorCode") && k + 1 < last && src.IsIdent(k + 1))
                signatures_.insert({src.Text(open - 1), index});
            ++index;
        }
    }
}

std::vector<ErrorCodeFinding> ErrorCodeScanner::Scan(const std::string& file, const std::string& source) const {
    // Uses the signatures learned so far and adds none from this source, so the order in which
    // files are scanned does not change the result.
    return FileScan(file, source, signatures_).Run();
}

}  // namespace kal::test
