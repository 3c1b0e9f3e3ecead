/*
 * Turns text with inline tags into plain characters, each with an index into a table of attribute
 * sets. ApplyFormatTags walks the text once: ordinary bytes are stored with the current index, and
 * a tag is parsed up to its ']' before it changes anything. TagParser only reads and moves the
 * caller's cursor, ApplyTag edits the current attributes, and AttributeTable then finds or adds
 * the matching table entry. An error returns at once, leaving in the output whatever was stored
 * before the faulty tag.
 */
#include "text/format_tags.h"

#include <cctype>
#include <cmath>
#include <string>
#include <strings.h>

#include "commands/args.h"
#include "commands/registration.h"

namespace kal {

namespace {

constexpr size_t kMaxConstantName = 65;  // a first character and up to 64 more

enum class TagKind { Bold, Italic, Underline, Color, Shadow, Edge };

// Reads tag parts at a cursor owned by the caller. After an error the cursor may already have
// moved, so it must not be used to go on parsing.
class TagParser {
public:
    TagParser(ScriptState* L, const char* text, size_t length) : L_(L), s_(text), n_(length) {}

    // Past the end this gives '\0', which is neither blank, digit nor name character, so the
    // scanning loops stop there without bounds checks of their own.
    char Peek(size_t at) const { return at < n_ ? s_[at] : '\0'; }
    static bool Blank(char c) { return c == ' ' || c == '\t'; }
    void SkipBlanks(size_t* j) const {
        while (Blank(Peek(*j))) ++*j;
    }
    bool StartsWith(size_t j, const char* word) const {
        const size_t len = std::char_traits<char>::length(word);
        // The length test comes first, which keeps the comparison inside the text; the text need
        // not be terminated.
        return j + len <= n_ && strncasecmp(s_ + j, word, len) == 0;
    }

    // The tag name at *j; kErrUnknownFormatTag when it is none of the tags.
    ErrorCode Name(size_t* j, TagKind* kind) const {
        static const struct {
            const char* word;
            TagKind kind;
        } words[] = {{"color", TagKind::Color}, {"shadow", TagKind::Shadow}, {"edge", TagKind::Edge}};
        // These words match as prefixes in any case. "[colored]" is therefore taken as color, and
        // fails later on the missing ']' and not as an unknown tag.
        for (const auto& w : words)
            if (StartsWith(*j, w.word)) {
                *kind = w.kind;
                *j += std::char_traits<char>::length(w.word);
                return kOk;
            }
        // A one-letter tag must be followed by a blank or ']', so "[bold]" and "[b=1]" are unknown
        // tags.
        const char next = Peek(*j + 1);
        if (!Blank(next) && next != ']') return kErrUnknownFormatTag;
        switch (std::tolower(static_cast<unsigned char>(Peek(*j)))) {
            case 'b': *kind = TagKind::Bold; break;
            case 'i': *kind = TagKind::Italic; break;
            case 'u': *kind = TagKind::Underline; break;
            default: return kErrUnknownFormatTag;
        }
        ++*j;
        return kOk;
    }

    // Reads digits up to the first one that does not belong to the base; at least one is required.
    // Summing in a double keeps long literals from overflowing an integer. "FF" in base 16 gives
    // 15 * 16 + 15 = 255, while "102" in base 2 stops before the 2, which then fails the caller's
    // check for ',' or ']'.
    ErrorCode Digits(size_t* j, int base, double* value) const {
        size_t start = *j;
        double v = 0;
        for (;; ++*j) {
            const int c = std::tolower(static_cast<unsigned char>(Peek(*j)));
            int d = -1;
            if (c >= '0' && c <= '9') d = c - '0';
            else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
            if (d < 0 || d >= base) break;
            v = v * base + d;
        }
        if (*j == start) return kErrSyntax;
        *value = v;
        return kOk;
    }

    // Expects a digit at the cursor, which Value has checked. The digits are copied out first, so
    // strtod sees neither the text behind them nor an exponent: "1e3" reads as 1 and stops at the
    // e.
    ErrorCode Decimal(size_t* j, double* value) const {
        const size_t start = *j;
        while (std::isdigit(static_cast<unsigned char>(Peek(*j)))) ++*j;
        if (Peek(*j) == '.')
            for (++*j; std::isdigit(static_cast<unsigned char>(Peek(*j)));) ++*j;
        *value = std::strtod(std::string(s_ + start, *j - start).c_str(), nullptr);
        return kOk;
    }

    // Takes at most kMaxConstantName characters and leaves the rest unread. An empty name or a
    // null state counts as not found, and a constant holding text is refused, since tags take
    // numbers only.
    ErrorCode Constant(size_t* j, double* value) const {
        std::string name;
        auto nameChar = [](char c, bool first) {
            const bool letter = std::isalpha(static_cast<unsigned char>(c)) || c == '_';
            return first ? letter : letter || std::isdigit(static_cast<unsigned char>(c)) || c == '$' || c == '!';
        };
        while (name.size() < kMaxConstantName && nameChar(Peek(*j), name.empty())) name += Peek((*j)++);
        const char* text = nullptr;
        double number = 0;
        if (name.empty() || !L_ || !FindConstant(L_, name.c_str(), &text, &number)) return kErrConstantNotFound;
        if (text) return kErrValueExpected;
        *value = number;
        return kOk;
    }

    // One value: a constant or a number.
    ErrorCode Value(size_t* j, int32_t* out) const {
        SkipBlanks(j);
        double v = 0;
        ErrorCode e = kOk;
        if (Peek(*j) == '#') {
            ++*j;
            e = Constant(j, &v);
        } else {
            // A minus sign goes with literals only: "-$10" is -16, but "-#NAME" ends in
            // kErrValueExpected. Fractions are cut toward zero below, so -2.7 becomes -2.
            const bool negative = Peek(*j) == '-';
            if (negative) ++*j;
            const char c = Peek(*j);
            if (c == '$' || c == '%') {
                ++*j;
                e = Digits(j, c == '$' ? 16 : 2, &v);
            } else if (c == '0' && (Peek(*j + 1) == 'x' || Peek(*j + 1) == 'X')) {
                *j += 2;
                e = Digits(j, 16, &v);
            } else if (std::isdigit(static_cast<unsigned char>(c))) {
                e = Decimal(j, &v);
            } else {
                e = kErrValueExpected;  // a quoted text too
            }
            if (negative) v = -v;
        }
        if (e) return e;
        *out = NumberToInteger(std::trunc(v));
        SkipBlanks(j);
        return kOk;
    }

    // On success there is at least one value, which ApplyTag relies on when it reads v[0]. A comma
    // must be followed by another value, so "1,]" is an error.
    ErrorCode Values(size_t* j, std::vector<int32_t>* out) const {
        for (;;) {
            int32_t v = 0;
            if (ErrorCode e = Value(j, &v)) return e;
            out->push_back(v);
            if (Peek(*j) != ',') return kOk;
            ++*j;
        }
    }

private:
    ScriptState* L_;
    const char* s_;
    size_t n_;
};

// The attribute sets the text uses. A set that one of the last few tags
// already made is reused, so that toggling tags does not grow the table;
// further duplicates are harmless (runs compare attributes by value).
class AttributeTable {
public:
    AttributeTable(StyledText* out, const TextAttributes& start) : out_(out), current_(start) { Intern(); }
    // Edits made through this reference reach later characters only after Changed(); until then
    // Index() still names the old set.
    TextAttributes& Current() { return current_; }
    void Changed() { Intern(); }
    uint32_t Index() const { return index_; }

private:
    // Looks through the last 16 sets before adding one. In "[b]x[/b]y" with an empty table, the
    // start set gets index 0, bold gets 1, and the closing tag finds 0 again.
    void Intern() {
        auto& t = out_->table;
        constexpr size_t kRecent = 16;
        for (size_t i = t.size() > kRecent ? t.size() - kRecent : 0; i < t.size(); ++i)
            if (t[i] == current_) {
                index_ = static_cast<uint32_t>(i);
                return;
            }
        t.push_back(current_);
        index_ = static_cast<uint32_t>(t.size() - 1);
    }
    StyledText* out_;
    TextAttributes current_;
    uint32_t index_ = 0;
};

ErrorCode ApplyTag(TagKind kind, bool closing, bool hasValues, const std::vector<int32_t>& v,
                   std::vector<uint32_t>* colours, TextAttributes* a) {
    // Styles are flags and are not counted: after "[b][b]" a single "[/b]" ends bold.
    auto toggle = [&](int32_t flag) { a->flags = closing ? (a->flags & ~flag) : (a->flags | flag); };
    switch (kind) {
        case TagKind::Bold: toggle(kStyleBold); return kOk;
        case TagKind::Italic: toggle(kStyleItalic); return kOk;
        case TagKind::Underline: toggle(kStyleUnderlined); return kOk;
        // Colours do nest. Each opening tag saves the colour it replaces and each closing tag
        // restores the latest one saved, so after A, then B, one "[/color]" brings back A. The
        // stack lives for one ApplyFormatTags call, so a closing tag cannot reach a colour set by
        // an earlier call.
        case TagKind::Color:
            if (closing) {
                if (colours->empty()) return kErrFormatTagSyntax;
                a->colour = colours->back();
                colours->pop_back();
                return kOk;
            }
            if (!hasValues) return kErrFormatTagArguments;
            colours->push_back(a->colour);
            a->colour = static_cast<uint32_t>(v[0]);
            return kOk;
        case TagKind::Shadow:
            // The range is checked before anything is changed. Values left out keep their current
            // setting: "[shadow=5]" sets the colour and leaves distance and direction alone. A
            // closing tag has no values and clears just the flag.
            if (v.size() > 1 && (v[1] < kMinShadowDistance || v[1] > kMaxShadowDistance)) return kErrWrongUsage;
            toggle(kStyleShadow);
            if (v.size() > 0) a->shadowColour = static_cast<uint32_t>(v[0]);
            if (v.size() > 1) a->shadowDistance = v[1];
            if (v.size() > 2) a->shadowDirection = v[2];
            return kOk;
        case TagKind::Edge:
            if (v.size() > 1 && (v[1] < kMinEdgeSize || v[1] > kMaxEdgeSize)) return kErrWrongUsage;
            toggle(kStyleEdge);
            if (v.size() > 0) a->edgeColour = static_cast<uint32_t>(v[0]);
            if (v.size() > 1) a->edgeSize = v[1];
            return kOk;
    }
    return kOk;
}

}  // namespace

ErrorCode ApplyFormatTags(ScriptState* L, const char* text, size_t length, const TextAttributes& start, bool noTags,
                          StyledText* out) {
    // A byte of text yields at most one character, so length is enough for both arrays.
    out->chars.reserve(length);
    out->attr.reserve(length);
    AttributeTable attrs(out, start);
    std::vector<uint32_t> colours;
    const TagParser p(L, text, length);
    // Both arrays grow together, which keeps attr[i] belonging to chars[i].
    auto put = [&](char c) {
        out->chars.push_back(static_cast<uint8_t>(c));
        out->attr.push_back(attrs.Index());
    };
    for (size_t i = 0; i < length;) {
        const char c = text[i];
        if (noTags || (c != '[' && c != ']')) {
            put(c);
            ++i;
            continue;
        }
        // Doubled brackets are tested before tags, so "[[b]]" prints as "[b]", while "[[b]" fails
        // on its single ']'.
        if (p.Peek(i + 1) == c) {  // "[[" or "]]"
            put(c);
            i += 2;
            continue;
        }
        if (c == ']') return kErrFormatTagSyntax;
        size_t j = i + 1;
        p.SkipBlanks(&j);
        const bool closing = p.Peek(j) == '/';
        if (closing) {
            ++j;
            p.SkipBlanks(&j);
        }
        TagKind kind;
        if (ErrorCode e = p.Name(&j, &kind)) return e;
        p.SkipBlanks(&j);
        std::vector<int32_t> values;
        // A closing tag takes no values: in "[/color=1]" the '=' is left standing and the check
        // for ']' rejects it.
        const bool hasValues = !closing && p.Peek(j) == '=';
        if (hasValues) {
            ++j;
            if (ErrorCode e = p.Values(&j, &values)) return e;
        }
        p.SkipBlanks(&j);
        if (p.Peek(j) != ']') return kErrClosingSquareBracketExpected;
        if (ErrorCode e = ApplyTag(kind, closing, hasValues, values, &colours, &attrs.Current())) return e;
        // Has to come before the next character is stored, or that character would get the index
        // from before the tag.
        attrs.Changed();
        i = j + 1;
    }
    return kOk;
}

}  // namespace kal
