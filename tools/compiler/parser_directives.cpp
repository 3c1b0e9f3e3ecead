// Directives ("@DISPLAY {...}", "@BRUSH 1, "pic.png", {...}" ...): compile-time
// settings of the applet and the objects it preloads. Their arguments are
// constant expressions.
#include <cctype>
#include <cmath>
#include <map>
#include <string_view>

#include "compiler/diagnostics.h"
#include "compiler/parser.h"
#include "compiler/token_stream.h"

namespace kal::compiler {

namespace {

// One argument: a literal, or a table of named literal fields.
struct Arg {
    // Points into DirectiveArgs::owned and stays null when the argument is a table.
    const Expr* value = nullptr;
    std::map<std::string, const Expr*> fields;  // lower-case names
    bool isTable = false;
};

// Arguments of one directive plus the checks its handler applies to them. The pointers in args
// refer to nodes held by owned, so the handlers can use them only while this object lives.
struct DirectiveArgs {
    int line;
    std::string fromPath;  // the file the directive stands in
    std::vector<ExprPtr> owned;
    std::vector<Arg> args;

    // Uses the directive's line even if the bad argument stands further down.
    [[noreturn]] void Fail(ErrorCode code, const std::string& arg = {}) const { throw CompileFailure(code, line, arg); }

    double Number(const Expr* e) const {
        if (!e || e->kind != ExprKind::Number) Fail(kErrWrongArguments);
        return e->number;
    }
    int32_t Int(const Expr* e, double lo, double hi) const {
        double n = Number(e);
        // The range is checked on the double, because casting a value that does not fit is
        // undefined. NaN fails too, being unequal to its own floor.
        if (n != std::floor(n) || n < lo || n > hi) Fail(kErrWrongArguments);
        return static_cast<int32_t>(n);
    }
    bool Flag(const Expr* e) const { return Number(e) != 0; }
    std::string Text(const Expr* e, size_t maxLength) const {
        if (!e || e->kind != ExprKind::String || e->text.size() > maxLength) Fail(kErrWrongArguments);
        if (e->text.find('\0') != std::string::npos) Fail(kErrWrongArguments);  // stored as NUL-terminated text
        return e->text;
    }
    // Colours and positions are stored as 32-bit patterns.
    int32_t Bits(const Expr* e) const {
        double n = Number(e);
        if (n != std::floor(n) || n < -2147483648.0 || n > 4294967295.0) Fail(kErrWrongArguments);
        // Both the signed and the unsigned spelling of a pattern are accepted: -1 and 4294967295
        // give the same result, -1. The step through int64_t is needed, since converting a
        // negative double to uint32_t directly is undefined.
        return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(n)));
    }
    const Arg& At(size_t i) const {
        if (i >= args.size()) Fail(kErrNotEnoughArguments);  // "Not enough arguments!"
        return args[i];
    }
    const Expr* Literal(size_t i) const {
        const Arg& a = At(i);
        if (a.isTable) Fail(kErrWrongArguments);
        return a.value;
    }
    // The fields of an optional options table at position i.
    const std::map<std::string, const Expr*>* Options(size_t i, std::initializer_list<const char*> allowed) const {
        // No table is not an error here; handlers that need one test for null.
        if (i >= args.size()) return nullptr;
        // The table has to be the last argument.
        if (i + 1 < args.size()) Fail(kErrTooManyArguments);  // too many arguments
        const Arg& a = args[i];
        if (!a.isTable) Fail(kErrWrongArguments);
        for (const auto& [name, value] : a.fields) {
            bool known = false;
            // ToArg has lowered the names, so the allowed lists must be in lower case.
            for (const char* k : allowed) known = known || name == k;
            if (!known) Fail(kErrUnknownAttribute, name);  // "Unknown attribute specified!"
        }
        return &a.fields;
    }
    void MaxArgs(size_t n) const {
        if (args.size() > n) Fail(kErrTooManyArguments);
    }
};

// Returns null both without a table and without the field, so handlers treat the two alike.
const Expr* Field(const std::map<std::string, const Expr*>* fields, const char* name) {
    if (!fields) return nullptr;
    auto it = fields->find(name);
    return it == fields->end() ? nullptr : it->second;
}

// One argument: a number or text, or a table of number and text fields
// (names without case).
Arg ToArg(const DirectiveArgs& d, const Expr& e) {
    Arg a;
    if (e.kind == ExprKind::Table) {
        a.isTable = true;
        for (const TableItem& item : e.items) {
            if (!item.key || item.key->kind != ExprKind::String) d.Fail(kErrWrongArguments);
            std::string key = item.key->text;
            // tolower needs the unsigned char cast, because a negative char is undefined input.
            for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (item.value->kind != ExprKind::Number && item.value->kind != ExprKind::String) d.Fail(kErrWrongArguments);
            // A repeated field replaces the earlier one; Width and width count as the same.
            a.fields[key] = item.value.get();
        }
    } else if (e.kind == ExprKind::Number || e.kind == ExprKind::String) {
        a.value = &e;
    } else {
        d.Fail(kErrWrongArguments);  // not a constant
    }
    return a;
}

// @VERSION major[, minor]
void VersionDirective(const DirectiveArgs& d, AppletDescription& applet) {
    d.MaxArgs(2);
    int major = d.Int(d.Literal(0), 0, 255);
    int minor = d.args.size() > 1 ? d.Int(d.Literal(1), 0, 255) : 0;
    // Versions up to 3.0 pass: 2.255 is accepted, 3.1 is refused. Both parts fit uint8_t after the
    // checks above.
    if (major > 3 || (major == 3 && minor > 0)) d.Fail(kErrScriptVersion, std::to_string(major) + "." + std::to_string(minor));
    applet.versionMajor = static_cast<uint8_t>(major);
    applet.versionMinor = static_cast<uint8_t>(minor);
}

// Mode = a name of kDisplayModeNames or its number.
DisplayModeKind DisplayMode(const DirectiveArgs& d, const Expr* e) {
    // The caller passes a field it has found, so e is not null. Numbers are cast unchanged, so
    // they must agree with the values of DisplayModeKind.
    if (e->kind != ExprKind::String) return static_cast<DisplayModeKind>(d.Int(e, 1, 6));
    std::optional<DisplayModeKind> mode = KindFromName(kDisplayModeNames, e->text);
    if (!mode) d.Fail(kErrWrongArguments);
    return *mode;
}

// @DISPLAY {Width = ..., Mode = ..., ...}
void DisplayDirective(const DirectiveArgs& d, AppletDescription& applet) {
    const auto* f = d.Options(0, {"width", "height", "title", "color", "x", "y", "desktop", "mode", "borderless",
                                  "fixed", "sizeable", "hidetitlebar", "hidepointer", "nomodeswitch", "screenwidth",
                                  "screenheight", "screendepth"});
    if (!f) d.Fail(kErrNotEnoughArguments);
    // Works on the stored settings and changes only the fields that are given, so a second
    // @DISPLAY keeps what the first one set and it did not mention.
    DisplaySettings& ds = applet.display;
    if (auto* e = Field(f, "width")) ds.width = static_cast<int16_t>(d.Int(e, 1, 32767));
    if (auto* e = Field(f, "height")) ds.height = static_cast<int16_t>(d.Int(e, 1, 32767));
    if (auto* e = Field(f, "title")) ds.title = d.Text(e, 255);
    if (auto* e = Field(f, "color")) ds.color = static_cast<uint32_t>(d.Bits(e));
    // Positions keep a full 32-bit pattern, while sizes must fit int16_t.
    if (auto* e = Field(f, "x")) ds.x = d.Bits(e);
    if (auto* e = Field(f, "y")) ds.y = d.Bits(e);
    if (auto* e = Field(f, "desktop")) ds.desktop = d.Flag(e);
    if (auto* e = Field(f, "mode")) ds.mode = DisplayMode(d, e);
    if (auto* e = Field(f, "borderless")) ds.borderless = d.Flag(e);
    if (auto* e = Field(f, "fixed")) ds.fixed = d.Flag(e);
    if (auto* e = Field(f, "sizeable")) ds.sizeable = d.Flag(e);
    if (auto* e = Field(f, "hidetitlebar")) ds.hideTitleBar = d.Flag(e);
    if (auto* e = Field(f, "hidepointer")) ds.hidePointer = d.Flag(e);
    if (auto* e = Field(f, "nomodeswitch")) ds.noModeSwitch = d.Flag(e);
    // Zero is allowed for the screen size, unlike for width and height above.
    if (auto* e = Field(f, "screenwidth")) ds.screenWidth = static_cast<int16_t>(d.Int(e, 0, 32767));
    if (auto* e = Field(f, "screenheight")) ds.screenHeight = static_cast<int16_t>(d.Int(e, 0, 32767));
    if (auto* e = Field(f, "screendepth")) ds.screenDepth = static_cast<uint8_t>(d.Int(e, 0, 255));
}

// @BACKFILL {Type = "Color" | "Gradient" | "Rainbow" | "Texture" | "Picture", ...}
void BackfillDirective(const DirectiveArgs& d, AppletDescription& applet) {
    const auto* f = d.Options(0, {"type", "color", "startcolor", "endcolor", "brush", "x", "y"});
    if (!f) d.Fail(kErrNotEnoughArguments);
    const Expr* type = Field(f, "type");
    std::optional<BackfillKind> kind = KindFromName(kBackfillNames, type ? d.Text(type, 32) : "");
    // startcolor wins if both names are given.
    const Expr* start = Field(f, "startcolor") ? Field(f, "startcolor") : Field(f, "color");
    auto color = [&](const Expr* e) { return e ? d.Bits(e) : 0; };
    // Called only for the kinds that need a brush, so Color and Gradient do not ask for one.
    auto brush = [&]() {
        const Expr* b = Field(f, "brush");
        if (!b) d.Fail(kErrWrongBackfill);  // "Wrong backfill configuration!"
        return d.Int(b, 0, 2147483647.0);
    };
    // A branch that succeeds assigns the whole struct, so a later @BACKFILL replaces an earlier
    // one instead of merging with it.
    BackfillSettings& b = applet.backfill;
    // An unknown type leaves kind empty, which equals none of these values and ends in the final
    // error.
    if (kind == BackfillKind::Color) {
        if (!start) d.Fail(kErrWrongBackfill);
        b = {*kind, {color(start)}};
    } else if (kind == BackfillKind::Gradient) {
        // Missing colours become 0 here, whereas Color insists on one.
        b = {*kind, {color(start), color(Field(f, "endcolor"))}};
    } else if (kind == BackfillKind::Texture) {
        b = {*kind, {brush()}};
    } else if (kind == BackfillKind::Picture) {
        int32_t br = brush();
        const Expr* x = Field(f, "x");
        const Expr* y = Field(f, "y");
        b = {*kind,
             {br, x ? d.Bits(x) : kPosCenter, y ? d.Bits(y) : kPosCenter, color(start), color(Field(f, "endcolor"))}};
    } else {
        d.Fail(kErrWrongBackfill);
    }
}

// @APPINFO {Name = ..., Version = ..., Author = ..., Copyright = ..., Description = ...}
void AppInfoDirective(const DirectiveArgs& d, AppletDescription& applet) {
    // The order matters: the index of a key is also its slot in info and infoSet, and the loop
    // bound below must follow the length.
    static const char* keys[] = {"name", "version", "author", "copyright", "description"};
    const auto* f = d.Options(0, {keys[0], keys[1], keys[2], keys[3], keys[4]});
    if (!f) d.Fail(kErrNotEnoughArguments);
    for (int i = 0; i < 5; ++i) {
        if (const Expr* e = Field(f, keys[i])) {
            applet.info[i] = d.Text(e, 255);
            // Tells an empty text from a field that was not given.
            applet.infoSet[i] = true;
        }
    }
}

// The object number of a declaration; one number per type and script.
uint32_t DeclarationId(const DirectiveArgs& d, DeclarationType type, const AppletDescription& applet) {
    // Checked as a double before the cast; 0 is a valid number.
    double id = d.Number(d.Literal(0));
    if (id < 0 || id != std::floor(id) || id > 2147483647.0) d.Fail(kErrObjectIdNotPositive);
    for (const DeclarationEntry& other : applet.declarations) {
        // Brush 1 and Sprite 1 can stand side by side, but a second Brush 1 fails. The new entry
        // must not be in the list yet.
        if (other.record.type == type && other.record.id == static_cast<uint32_t>(id)) d.Fail(kErrDoubleDeclaration);
    }
    return static_cast<uint32_t>(id);
}

// The options table a declaration of this type accepts after its file name.
const std::map<std::string, const Expr*>* DeclarationOptions(const DirectiveArgs& d, DeclarationType type) {
    // Position 2 comes after the object number and the file name. Types without a case of their
    // own accept only link.
    switch (type) {
    case DeclarationType::BGPic: return d.Options(2, {"link", "transparency"});
    case DeclarationType::Brush:
        return d.Options(2, {"link", "transparency", "loadalpha", "width", "height", "x", "y", "globalalpha"});
    case DeclarationType::Anim: return d.Options(2, {"link", "transparency", "loadalpha", "fromdisk"});
    case DeclarationType::Sprite:
        return d.Options(2, {"link", "transparency", "loadalpha", "width", "height", "frames", "fpr", "x", "y"});
    default: return d.Options(2, {"link"});
    }
}

// A declaration of a file: its name, whether it is linked, and the options
// of its type.
void FileDeclaration(const DirectiveArgs& d, DeclarationEntry& decl) {
    applet::Declaration& r = decl.record;
    decl.name = d.Text(d.Literal(1), 1023);
    if (decl.name.empty()) d.Fail(kErrWrongArguments);
    decl.path = RelativeTo(d.fromPath, decl.name);
    const std::map<std::string, const Expr*>* f = DeclarationOptions(d, r.type);
    decl.link = Field(f, "link") ? d.Flag(Field(f, "link")) : true;
    // No test of the type is needed here: DeclarationOptions has already refused the options that
    // do not fit it.
    if (const Expr* e = Field(f, "transparency")) r.transparency = d.Bits(e);
    if (const Expr* e = Field(f, "loadalpha")) r.loadAlpha = d.Flag(e);
    // The fallback applies to a missing field only; a given value out of int16_t range fails.
    auto s16 = [&](const char* key, int16_t fallback) {
        const Expr* e = Field(f, key);
        return e ? static_cast<int16_t>(d.Int(e, -32768, 32767)) : fallback;
    };
    if (r.type == DeclarationType::Brush) {
        // The meaning of a slot lies in its index alone, so readers of the record depend on this
        // order.
        r.brush[0] = s16("width", 0);
        r.brush[1] = s16("height", 0);
        r.brush[2] = s16("x", 0);
        r.brush[3] = s16("y", 0);
        // -1 is stored when no globalalpha is given, as 0 is a value a script can set.
        r.brush[4] = s16("globalalpha", -1);
    } else if (r.type == DeclarationType::Sprite) {
        r.sprite[0] = s16("width", 0);
        r.sprite[1] = s16("height", 0);
        r.sprite[2] = s16("frames", 1);  // LoadSprite's own default: one frame
        r.sprite[3] = s16("fpr", 0);
        r.sprite[4] = s16("x", 0);
        r.sprite[5] = s16("y", 0);
    } else if (r.type == DeclarationType::Anim) {
        if (const Expr* e = Field(f, "fromdisk")) r.animFromDisk = d.Flag(e);
    }
}

// @BGPIC, @BRUSH, ... id, file[, {options}]; @BUTTON id, x1, y1, x2, y2;
// @KEYDOWN id, key.
template <DeclarationType kType>
void DeclarationDirective(const DirectiveArgs& d, AppletDescription& applet) {
    DeclarationEntry decl;
    applet::Declaration& r = decl.record;
    r.type = kType;
    r.line = static_cast<uint32_t>(d.line);
    r.id = DeclarationId(d, kType, applet);
    if (kType == DeclarationType::Button) {
        // The object number and four coordinates; 1 + i steps over the number.
        d.MaxArgs(5);
        for (int i = 0; i < 4; ++i) r.button[i] = static_cast<int16_t>(d.Int(d.Literal(1 + i), -32768, 32767));
    } else if (kType == DeclarationType::Key) {
        d.MaxArgs(2);
        decl.name = d.Text(d.Literal(1), 255);
        if (decl.name.empty()) d.Fail(kErrWrongArguments);
    } else {
        FileDeclaration(d, decl);
    }
    applet.declarations.push_back(std::move(decl));
}

using DirectiveFn = void (*)(const DirectiveArgs&, AppletDescription&);

struct Directive {
    std::string_view name;
    DirectiveFn parse;
};

// Matched exactly, so the directive name has to arrive in upper case.
const Directive kDirectives[] = {
    {"VERSION", VersionDirective},
    {"DISPLAY", DisplayDirective},
    {"BACKFILL", BackfillDirective},
    {"APPINFO", AppInfoDirective},
    {"BGPIC", DeclarationDirective<DeclarationType::BGPic>},
    {"BRUSH", DeclarationDirective<DeclarationType::Brush>},
    {"ANIM", DeclarationDirective<DeclarationType::Anim>},
    {"MUSIC", DeclarationDirective<DeclarationType::Music>},
    {"SAMPLE", DeclarationDirective<DeclarationType::Sample>},
    {"BUTTON", DeclarationDirective<DeclarationType::Button>},
    {"KEYDOWN", DeclarationDirective<DeclarationType::Key>},
    {"SPRITE", DeclarationDirective<DeclarationType::Sprite>},
    {"FILE", DeclarationDirective<DeclarationType::File>},
};

DirectiveFn FindDirective(std::string_view name) {
    for (const Directive& directive : kDirectives)
        if (directive.name == name) return directive.parse;
    return nullptr;
}

}  // namespace

// The arguments are read (and checked to be constants) before the name is
// looked up.
void Parser::ParseDirective() {
    // Name and line are saved before Advance overwrites tok_.
    std::string name = tok_.text;
    DirectiveArgs d;
    d.fromPath = tokens_.currentPath();
    d.line = tok_.line;
    Advance();
    // Arguments must begin on the directive's own line; otherwise the directive has none and its
    // handler decides whether that is an error.
    if (SameLine() && StartsExpression()) {
        d.owned = ParseExprList();
        // The pointers stay valid because owned is complete before they are taken and the nodes
        // live on the heap.
        for (const ExprPtr& e : d.owned) d.args.push_back(ToArg(d, *e));
    }
    DirectiveFn parse = FindDirective(name);
    if (!parse) d.Fail(kErrUnknownDirective, name);  // "Unknown preprocessor command @%s!"
    parse(d, *applet_);
}

}  // namespace kal::compiler
