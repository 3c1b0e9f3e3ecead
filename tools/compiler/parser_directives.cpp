// Directives ("@DISPLAY {...}", "@BRUSH 1, "pic.png", {...}" ...): compile-time
// settings of the applet and the objects it preloads. Their arguments are
// constant expressions.
#include <cctype>
#include <cmath>
#include <map>

#include "compiler/diagnostics.h"
#include "compiler/parser.h"
#include "compiler/token_stream.h"

namespace kal::compiler {

namespace {

// One argument: a literal, or a table of named literal fields.
struct Arg {
    const Expr* value = nullptr;
    std::map<std::string, const Expr*> fields;  // lower-case names
    bool isTable = false;
};

struct DirectiveArgs {
    int line;
    std::vector<ExprPtr> owned;
    std::vector<Arg> args;

    [[noreturn]] void Fail(int code, const std::string& arg = {}) const { throw CompileFailure(code, line, arg); }

    double Number(const Expr* e) const {
        if (!e || e->kind != ExprKind::Number) Fail(1060);
        return e->number;
    }
    int32_t Int(const Expr* e, double lo, double hi) const {
        double n = Number(e);
        if (n != std::floor(n) || n < lo || n > hi) Fail(1060);
        return static_cast<int32_t>(n);
    }
    bool Flag(const Expr* e) const { return Number(e) != 0; }
    std::string Text(const Expr* e, size_t maxLength) const {
        if (!e || e->kind != ExprKind::String || e->text.size() > maxLength) Fail(1060);
        if (e->text.find('\0') != std::string::npos) Fail(1060);  // stored as NUL-terminated text
        return e->text;
    }
    // Colours and positions are stored as 32-bit patterns.
    int32_t Bits(const Expr* e) const {
        double n = Number(e);
        if (n != std::floor(n) || n < -2147483648.0 || n > 4294967295.0) Fail(1060);
        return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(n)));
    }
    const Arg& At(size_t i) const {
        if (i >= args.size()) Fail(1014);  // "Not enough arguments!"
        return args[i];
    }
    const Expr* Literal(size_t i) const {
        const Arg& a = At(i);
        if (a.isTable) Fail(1060);
        return a.value;
    }
    // The fields of an optional options table at position i.
    const std::map<std::string, const Expr*>* Options(size_t i, std::initializer_list<const char*> allowed) const {
        if (i >= args.size()) return nullptr;
        if (i + 1 < args.size()) Fail(1192);  // too many arguments
        const Arg& a = args[i];
        if (!a.isTable) Fail(1060);
        for (const auto& [name, value] : a.fields) {
            bool known = false;
            for (const char* k : allowed) known = known || name == k;
            if (!known) Fail(1080, name);  // "Unknown attribute specified!"
        }
        return &a.fields;
    }
    void MaxArgs(size_t n) const {
        if (args.size() > n) Fail(1192);
    }
};

const Expr* Field(const std::map<std::string, const Expr*>* fields, const char* name) {
    if (!fields) return nullptr;
    auto it = fields->find(name);
    return it == fields->end() ? nullptr : it->second;
}

}  // namespace

void Parser::ParseDirective() {
    std::string name = tok_.text;
    std::string fromPath = tokens_.currentPath();
    DirectiveArgs d;
    d.line = tok_.line;
    Advance();
    if (SameLine() && StartsExpression()) {
        d.owned = ParseExprList();
        for (const ExprPtr& e : d.owned) {
            Arg a;
            if (e->kind == ExprKind::Table) {
                a.isTable = true;
                for (const TableItem& item : e->items) {
                    if (!item.key || item.key->kind != ExprKind::String) d.Fail(1060);
                    std::string key = item.key->text;
                    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                    if (item.value->kind != ExprKind::Number && item.value->kind != ExprKind::String) d.Fail(1060);
                    a.fields[key] = item.value.get();
                }
            } else if (e->kind == ExprKind::Number || e->kind == ExprKind::String) {
                a.value = e.get();
            } else {
                d.Fail(1060);  // not a constant
            }
            d.args.push_back(std::move(a));
        }
    }

    if (name == "VERSION") {
        d.MaxArgs(2);
        int major = d.Int(d.Literal(0), 0, 255);
        int minor = d.args.size() > 1 ? d.Int(d.Literal(1), 0, 255) : 0;
        if (major > 3 || (major == 3 && minor > 0)) d.Fail(1053, std::to_string(major) + "." + std::to_string(minor));
        applet_->versionMajor = static_cast<uint8_t>(major);
        applet_->versionMinor = static_cast<uint8_t>(minor);
        return;
    }
    if (name == "DISPLAY") {
        const auto* f = d.Options(0, {"width", "height", "title", "color", "x", "y", "desktop", "mode", "borderless",
                                      "fixed", "sizeable", "hidetitlebar", "hidepointer", "nomodeswitch",
                                      "screenwidth", "screenheight", "screendepth"});
        if (!f) d.Fail(1014);
        DisplaySettings& ds = applet_->display;
        if (auto* e = Field(f, "width")) ds.width = static_cast<int16_t>(d.Int(e, 1, 32767));
        if (auto* e = Field(f, "height")) ds.height = static_cast<int16_t>(d.Int(e, 1, 32767));
        if (auto* e = Field(f, "title")) ds.title = d.Text(e, 255);
        if (auto* e = Field(f, "color")) ds.color = static_cast<uint32_t>(d.Bits(e));
        if (auto* e = Field(f, "x")) ds.x = d.Bits(e);
        if (auto* e = Field(f, "y")) ds.y = d.Bits(e);
        if (auto* e = Field(f, "desktop")) ds.desktop = d.Flag(e);
        if (auto* e = Field(f, "mode")) {
            if (e->kind == ExprKind::String) {
                ds.mode = KindFromName(kDisplayModeNames, e->text);
                if (!ds.mode) d.Fail(1060);
            } else {
                ds.mode = static_cast<DisplayModeKind>(d.Int(e, 1, 6));
            }
        }
        if (auto* e = Field(f, "borderless")) ds.borderless = d.Flag(e);
        if (auto* e = Field(f, "fixed")) ds.fixed = d.Flag(e);
        if (auto* e = Field(f, "sizeable")) ds.sizeable = d.Flag(e);
        if (auto* e = Field(f, "hidetitlebar")) ds.hideTitleBar = d.Flag(e);
        if (auto* e = Field(f, "hidepointer")) ds.hidePointer = d.Flag(e);
        if (auto* e = Field(f, "nomodeswitch")) ds.noModeSwitch = d.Flag(e);
        if (auto* e = Field(f, "screenwidth")) ds.screenWidth = static_cast<int16_t>(d.Int(e, 0, 32767));
        if (auto* e = Field(f, "screenheight")) ds.screenHeight = static_cast<int16_t>(d.Int(e, 0, 32767));
        if (auto* e = Field(f, "screendepth")) ds.screenDepth = static_cast<uint8_t>(d.Int(e, 0, 255));
        return;
    }
    if (name == "BACKFILL") {
        const auto* f = d.Options(0, {"type", "color", "startcolor", "endcolor", "brush", "x", "y"});
        if (!f) d.Fail(1014);
        const Expr* type = Field(f, "type");
        std::optional<BackfillKind> kind = KindFromName(kBackfillNames, type ? d.Text(type, 32) : "");
        const Expr* start = Field(f, "startcolor") ? Field(f, "startcolor") : Field(f, "color");
        auto color = [&](const Expr* e) { return e ? d.Bits(e) : 0; };
        auto brush = [&]() {
            const Expr* b = Field(f, "brush");
            if (!b) d.Fail(1242);  // "Wrong backfill configuration!"
            return d.Int(b, 0, 2147483647.0);
        };
        BackfillSettings& b = applet_->backfill;
        if (kind == BackfillKind::Color) {
            if (!start) d.Fail(1242);
            b = {*kind, {color(start)}};
        } else if (kind == BackfillKind::Gradient) {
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
            d.Fail(1242);
        }
        return;
    }
    if (name == "APPINFO") {
        const auto* f = d.Options(0, {"name", "version", "author", "copyright", "description"});
        if (!f) d.Fail(1014);
        static const char* keys[] = {"name", "version", "author", "copyright", "description"};
        for (int i = 0; i < 5; ++i) {
            if (const Expr* e = Field(f, keys[i])) {
                applet_->info[i] = d.Text(e, 255);
                applet_->infoSet[i] = true;
            }
        }
        return;
    }

    static const std::map<std::string, DeclarationType> kinds = {
        {"BGPIC", DeclarationType::BGPic}, {"BRUSH", DeclarationType::Brush}, {"ANIM", DeclarationType::Anim},
        {"MUSIC", DeclarationType::Music}, {"SAMPLE", DeclarationType::Sample}, {"BUTTON", DeclarationType::Button},
        {"KEYDOWN", DeclarationType::Key}, {"SPRITE", DeclarationType::Sprite}, {"FILE", DeclarationType::File},
    };
    auto kind = kinds.find(name);
    if (kind == kinds.end()) d.Fail(1220, name);  // "Unknown preprocessor command @%s!"

    DeclarationEntry decl;
    applet::Declaration& r = decl.record;
    r.type = kind->second;
    r.line = static_cast<uint32_t>(d.line);
    const Expr* idExpr = d.Literal(0);
    double id = d.Number(idExpr);
    if (id < 0 || id != std::floor(id) || id > 2147483647.0) d.Fail(1069);
    r.id = static_cast<uint32_t>(id);
    for (const DeclarationEntry& other : applet_->declarations) {
        if (other.record.type == r.type && other.record.id == r.id) d.Fail(1061);
    }

    if (r.type == DeclarationType::Button) {
        d.MaxArgs(5);
        for (int i = 0; i < 4; ++i) r.button[i] = static_cast<int16_t>(d.Int(d.Literal(1 + i), -32768, 32767));
        applet_->declarations.push_back(std::move(decl));
        return;
    }
    if (r.type == DeclarationType::Key) {
        d.MaxArgs(2);
        decl.name = d.Text(d.Literal(1), 255);
        if (decl.name.empty()) d.Fail(1060);
        applet_->declarations.push_back(std::move(decl));
        return;
    }

    decl.name = d.Text(d.Literal(1), 1023);
    if (decl.name.empty()) d.Fail(1060);
    decl.path = RelativeTo(fromPath, decl.name);
    const std::map<std::string, const Expr*>* f = nullptr;
    switch (r.type) {
    case DeclarationType::BGPic: f = d.Options(2, {"link", "transparency"}); break;
    case DeclarationType::Brush:
        f = d.Options(2, {"link", "transparency", "loadalpha", "width", "height", "x", "y", "globalalpha"});
        break;
    case DeclarationType::Anim: f = d.Options(2, {"link", "transparency", "loadalpha", "fromdisk"}); break;
    case DeclarationType::Sprite:
        f = d.Options(2, {"link", "transparency", "loadalpha", "width", "height", "frames", "fpr", "x", "y"});
        break;
    default: f = d.Options(2, {"link"}); break;
    }
    decl.link = Field(f, "link") ? d.Flag(Field(f, "link")) != 0 : true;
    if (const Expr* e = Field(f, "transparency")) r.transparency = d.Bits(e);
    if (const Expr* e = Field(f, "loadalpha")) r.loadAlpha = d.Flag(e);
    auto s16 = [&](const char* key, int16_t fallback) {
        const Expr* e = Field(f, key);
        return e ? static_cast<int16_t>(d.Int(e, -32768, 32767)) : fallback;
    };
    if (r.type == DeclarationType::Brush) {
        r.brush[0] = s16("width", 0);
        r.brush[1] = s16("height", 0);
        r.brush[2] = s16("x", 0);
        r.brush[3] = s16("y", 0);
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
    applet_->declarations.push_back(std::move(decl));
}

}  // namespace kal::compiler
