/*
 * Turns the command line into option slots and custom arguments. The arguments are first joined
 * into one heap text, which is then cut up in place: terminators are written into it and the slots
 * point at the pieces. The slots are therefore valid only until FreeOptionValues releases that
 * text, while custom arguments and the paths in the player state are copies that outlive it.
 * Number texts stay unparsed in the slots until ParseOptionNumber is called on them.
 */
#include "startup/options.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/file_layer.h"
#include "runtime/load_buffer.h"
#include "runtime/memory.h"

namespace kal {

// The number of an entry is its index in OptionValues::slot and must match its OptionNumber
// constant; the third field tells whether the next token is taken as its value.
const OptionSpec kOptionTable[kOptionCount] = {
    {"MODEID", 1, true},        {"WINDOW", 2, false},       {"BORDERLESS", 3, false},
    {"SIZEABLE", 4, false},     {"BACKFILL", 5, true},      {"HIDETITLEBAR", 6, false},
    {"BRUSH", 7, true},         {"STARTCOLOR", 8, true},    {"ENDCOLOR", 9, true},
    {"DEPTH", 10, true},        {"COMPILE", 11, true},      {"QUIET", 12, false},
    {"PUBSCREEN", 13, true},    {"BRUSHFILE", 14, true},    {"MASTERVOLUME", 15, true},
    {"FIXED", 16, false},       {"NOSOUND", 17, false},     {"EXETYPE", 18, true},
    {"BESTFIT", 19, false},     {"SCALEPICTURE", 20, false}, {"PICXPOS", 21, true},
    {"PICYPOS", 22, true},      {"PICTRANS", 23, true},     {"FULLSCREEN", 24, false},
    {"PRIVATE1", 25, false},    {"USEQUARTZ", 26, false},   {"NOHIDE", 27, false},
    {"OWNSCREEN", 28, false},   {"SCRWIDTH", 29, true},     {"SCRHEIGHT", 30, true},
    {"FAKEFULLSCREEN", 31, false}, {"HIDEPOINTER", 32, false}, {"NOMODESWITCH", 33, false},
};

namespace {

const char kSwitchMark[] = "";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// The cast matters: isalnum is undefined for negative char values, which bytes above 127 can be.
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Ignores case, so "-Quiet" and "-QUIET" name the same option.
const OptionSpec* FindOption(const char* name) {
    for (const OptionSpec& o : kOptionTable)
        if (strcasecmp(o.name, name) == 0) return &o;
    return nullptr;
}

// Cuts text that does not fit and still terminates it: with capacity 4, "abcd" is stored as "abc".
// The capacity must be at least 1.
void CopyCut(char* dst, size_t capacity, const char* src) {
    size_t n = std::strlen(src);
    if (n >= capacity) n = capacity - 1;
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}

char* HeapCopy(const char* s) {
    size_t n = std::strlen(s) + 1;
    auto* p = static_cast<char*>(AllocRaw(n));
    if (p) std::memcpy(p, s, n);
    return p;
}

// Appends a custom argument at the tail of the list; false when out of memory.
bool AppendCustom(PlayerState* state, const char* name) {
    auto* arg = static_cast<CustomArgument*>(AllocZeroed(sizeof(CustomArgument)));
    if (!arg) return false;
    arg->name = HeapCopy(name);
    if (!arg->name) {
        FreeMem(arg);
        return false;
    }
    CustomArgument** tail = &state->customArguments;
    while (*tail) tail = &(*tail)->next;
    *tail = arg;
    return true;
}

// The tail is the argument appended last, the one a following value belongs to. Null for an empty
// list.
CustomArgument* LastCustom(PlayerState* state) {
    CustomArgument* a = state->customArguments;
    while (a && a->next) a = a->next;
    return a;
}

char* JoinArguments(int argc, char** argv) {
    std::string text;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) text += ' ';
        if (argv[i][0] == '-') {
            text += argv[i];
        } else {
            text += '"';
            text += argv[i];
            text += '"';
        }
    }
    auto* buf = static_cast<char*>(AllocZeroed(kParseBufferSize));
    // Text beyond kParseBufferSize - 1 characters is cut off here.
    if (buf) CopyCut(buf, kParseBufferSize, text.c_str());
    return buf;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

char* BuildCommandText(int argc, char** argv) {
    if (argc > 0 && argv) return JoinArguments(argc, argv);
    // No vector given: take the process's own command line.
    const std::string raw = LoadBuffer("/proc/self/cmdline").Text();
    // The arguments are separated by NUL bytes. Stepping to end + 1 means that a NUL after the
    // last one adds no empty argument.
    std::vector<std::string> args;
    size_t pos = 0;
    while (pos < raw.size()) {
        size_t end = raw.find('\0', pos);
        if (end == std::string::npos) end = raw.size();
        args.push_back(raw.substr(pos, end - pos));
        pos = end + 1;
    }
    std::vector<char*> ptrs;
    // Pointers are collected only once args is complete, since a growing vector moves its strings.
    for (auto& a : args) ptrs.push_back(a.data());
    // With nothing to read, the result is an empty text, which the parser answers with
    // kErrNoScriptFile.
    if (ptrs.empty()) return static_cast<char*>(AllocZeroed(kParseBufferSize));
    return JoinArguments(int(ptrs.size()), ptrs.data());
}

// Examples: "$1F" gives 1 * 16 + 15 = 31, and "-%101" gives -5. On an error the result is 0.
ErrorCode ParseOptionNumber(const char* text, double* result) {
    *result = 0;
    bool negative = false;
    const char* p = text;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    double value = 0;
    if (*p == '$' || (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))) {
        p += (*p == '$') ? 1 : 2;
        if (HexDigit(*p) < 0) return kErrSyntax;
        for (; HexDigit(*p) >= 0; ++p) value = value * 16 + HexDigit(*p);
    } else if (*p == '%') {
        for (++p; *p == '0' || *p == '1'; ++p) value = value * 2 + (*p - '0');
    } else if (*p >= '0' && *p <= '9') {
        // strtod also takes fractions and exponents, so "1.5e2" gives 150.
        value = std::strtod(p, nullptr);
    } else {
        return kErrValueExpected;
    }
    *result = negative ? -value : value;
    return kOk;
}

ErrorCode ParseCommandLine(int argc, char** argv, PlayerState* state, OptionValues* values) {
    // Stored before parsing, so InitPlayer can use the program as the script even when no file was
    // named.
    CopyCut(state->programPath, sizeof state->programPath, ProgramPath().c_str());
    char* text = BuildCommandText(argc, argv);
    if (!text) return kErrOutOfMemory;
    return ParseCommandText(text, state, values);
}

// Walks the text once, with two pieces of state: the option still owed a value, and whether the
// last dash word was a custom argument that may take one. Custom arguments added before an error
// stay in the list for FreeCustomArguments.
ErrorCode ParseCommandText(char* text, PlayerState* state, OptionValues* values) {
    values->parseBuffer = text;
    int awaitedOption = 0;
    bool customAwaited = false;
    char* p = text;
    for (;;) {
        while (IsBlank(*p)) ++p;
        if (!*p) break;
        if (*p == '-') {
            if (awaitedOption) return kErrWrongArguments;
            char* name = ++p;
            while (IsNameChar(*p)) ++p;
            // The character that ends the name is overwritten, whatever it is, so "-DEPTH=24"
            // splits into the name DEPTH and the token 24. At the end of the text p stays on the
            // terminator.
            if (*p) *p++ = '\0';
            while (IsBlank(*p)) ++p;
            if (const OptionSpec* o = FindOption(name)) {
                if (o->takesValue) awaitedOption = o->number;
                else values->slot[o->number] = kSwitchMark;
                // A known option ends the wait: in "-foo -QUIET app.kla" the last word is the file
                // name, whereas in "-foo app.kla" it is the value of foo.
                customAwaited = false;
            } else {
                if (!AppendCustom(state, name)) return kErrOutOfMemory;
                customAwaited = true;
            }
            continue;
        }
        char* token;
        // Inside quotes, blanks and a leading dash belong to the token.
        if (*p == '"') {
            token = ++p;
            char* close = std::strchr(p, '"');
            if (!close) return kErrWrongArguments;
            *close = '\0';
            p = close + 1;
        } else {
            token = p;
            while (*p && !IsBlank(*p)) ++p;
            if (*p) *p++ = '\0';
        }
        // A token goes first to a waiting option, then to a waiting custom argument, and otherwise
        // becomes the file name. A second file name is an error.
        if (awaitedOption) {
            values->slot[awaitedOption] = token;
            awaitedOption = 0;
        } else if (customAwaited) {
            CustomArgument* last = LastCustom(state);
            last->value = HeapCopy(token);
            if (!last->value) return kErrOutOfMemory;
            customAwaited = false;
        } else if (!values->slot[0]) {
            values->slot[0] = token;
        } else {
            return kErrWrongArguments;
        }
    }
    if (awaitedOption) return kErrWrongArguments;
    if (values->slot[kOptCompile]) CopyCut(state->compileTarget, sizeof state->compileTarget, values->slot[kOptCompile]);
    if (!values->slot[0]) return kErrNoScriptFile;
    CopyCut(state->scriptPath, sizeof state->scriptPath, values->slot[0]);
    return kOk;
}

void FreeOptionValues(OptionValues* values) {
    FreeMem(values->parseBuffer);
    values->parseBuffer = nullptr;
}

void FreeCustomArguments(PlayerState* state) {
    while (CustomArgument* a = state->customArguments) {
        // Unlinks the head before freeing it, so the list stays valid throughout and ends up null.
        state->customArguments = a->next;
        FreeMem(a->name);
        FreeMem(a->value);
        FreeMem(a);
    }
}

}  // namespace kal
