/*
 * Holds the single text state that printing, layout and text objects read: style, cursor, margins,
 * tab stops and the current font. StartText has to succeed before text is used, because the
 * current font falls back to the built-in one it makes. It also connects the state to the
 * attribute bus and registers the shutdown release, which undoes the graphics finder and resets
 * the state.
 */
#include "text/text_state.h"

#include <algorithm>
#include <strings.h>

#include "pictures/brush_ops.h"
#include "imaging/draw_target.h"
#include "runtime/attributes.h"
#include "runtime/release_stages.h"
#include "text/builtin_font.h"
#include "text/font_loader.h"
#include "text/text_display.h"
#include "text/text_objects.h"

namespace kal {

namespace {

bool g_releaseRegistered = false;

// ConvertToBrush and GetBrushLink copy text objects through this.
bool TextObjectGraphics(int32_t id, ObjectGraphics* out) {
    const TextObject* t = FindTextObject(id);
    if (!t) return false;
    out->bitmap = t->bitmap.get();
    out->mask = t->mask.get();
    out->alpha = t->alpha.get();
    return true;
}

// Tags 5..8: the cursor and the margins.
int SetCursorAttribute(int tag, intptr_t value) {
    TextCursor& c = Text().cursor;
    const auto v = static_cast<int32_t>(value);
    switch (tag) {
        case kAttrTextCursorX: c.x = v; return 1;
        case kAttrTextCursorY: c.y = v; return 1;
        case kAttrTextLeftMargin: c.leftMargin = v; return 1;
        case kAttrTextRightMargin: c.rightMargin = v; return 1;
        default: return 0;
    }
}

int GetCursorAttribute(int tag, void* address) {
    const TextCursor& c = Text().cursor;
    int* out = static_cast<int*>(address);
    switch (tag) {
        case kAttrTextCursorX: *out = c.x; return 1;
        case kAttrTextCursorY: *out = c.y; return 1;
        case kAttrTextLeftMargin: *out = c.leftMargin; return 1;
        case kAttrTextRightMargin: *out = c.rightMargin; return 1;
        default: return 0;
    }
}

void ReleaseText() {
    // Cleared so that a later StartText registers the release again.
    g_releaseRegistered = false;
    SetObjectGraphicsFinder(static_cast<int32_t>(TextLayerKind::TextObject), nullptr);
    StopText();
}

}  // namespace

TextAlign AlignmentFrom(int32_t value) {
    switch (value) {
        case static_cast<int32_t>(TextAlign::Center): return TextAlign::Center;
        case static_cast<int32_t>(TextAlign::Right): return TextAlign::Right;
        default: return TextAlign::Left;
    }
}

TextState& Text() {
    static TextState state;
    return state;
}

ErrorCode StartText() {
    TextState& t = Text();
    if (!t.started) {
        // Out of memory is passed on as it is; other failures become the default font error.
        // started stays false, so the next call tries again.
        if (ErrorCode e = MakeBuiltinFont(&t.builtin)) return e == kErrOutOfMemory ? e : kErrDefaultFont;
        t.started = true;
    }
    SetObjectGraphicsFinder(static_cast<int32_t>(TextLayerKind::TextObject), TextObjectGraphics);
    if (!g_releaseRegistered) {
        g_releaseRegistered = true;
        RegisterRelease(ReleaseStage::TextObjectsAndFonts, ReleaseText);
    }
    if (ErrorCode e = RegisterAttributeSetter(SetCursorAttribute)) return e;
    return RegisterAttributeGetter(GetCursorAttribute);
}

void StopText() {
    FreeAllTextObjects();
    TextState& t = Text();
    // With the loaded font gone, CurrentFont() falls back to the built-in one, which is emptied
    // below until StartText makes it anew.
    t.loaded.reset();
    t.style = TextAttributes{};
    t.cursor = TextCursor{};
    t.builtin = Font{};
    t.started = false;
}

ErrorCode SelectFont(const char* name, int32_t size) {
    TextState& t = Text();
    t.style.flags = kStyleNormal;
    const Font& current = t.CurrentFont();
    // Font names match regardless of letter case. This comparison must come before the reset,
    // which can destroy the font that current refers to.
    if (size == current.size && strcasecmp(name, current.name.c_str()) == 0) return kOk;
    t.loaded.reset();
    if (IsBuiltinFontRequest(name, size)) return kOk;
    return LoadDiskFont(name, size, &t.loaded);
}

ErrorCode SetTextMargins(int32_t left, int32_t right) {
    if (left >= right) return kErrWrongUsage;
    left = std::max(left, 0);
    TargetPictureView target;
    // The right margin is an inclusive column: on a target 640 wide, 100 and 700 become 100 and
    // 639, and the cursor goes to (100, 0). Without a target picture right is kept as given.
    if (GetTargetPicture(&target)) right = std::min(right, target.width - 1);
    TextCursor& c = Text().cursor;
    c.leftMargin = left;
    c.rightMargin = right;
    c.x = left;
    c.y = 0;
    return kOk;
}

void LocateCursor(int32_t x, int32_t y) {
    TextCursor& c = Text().cursor;
    // Both margins count as inside. With margins 20 and 619, x 619 is kept and 620 becomes 20; y
    // is taken unchanged.
    c.x = (x < c.leftMargin || x > c.rightMargin) ? c.leftMargin : x;
    c.y = y;
}

ErrorCode AddTabStop(int32_t position) {
    if (position < 0) return kErrNegativeCoords;
    std::vector<int32_t>& tabs = Text().cursor.tabs;
    if (tabs.size() >= kMaxTabStops) return kErrInternalLimit;
    // Inserting at the upper bound keeps the list ascending without a sort: 60 goes between 40 and
    // 80. Equal stops are kept, and they count towards the limit.
    tabs.insert(std::upper_bound(tabs.begin(), tabs.end(), position), position);
    return kOk;
}

}  // namespace kal
