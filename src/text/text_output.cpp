/*
 * Turns a string into a picture and shows it, at the print cursor or at a given position. Both
 * paths apply the format tags, lay the characters out, stop early when none is visible, render,
 * and hand the picture to the display functions. Printing reads and then moves the shared cursor,
 * while block output takes just the left margin from it and leaves it where it was.
 */
#include "text/text_output.h"

#include "pictures/draw_target_select.h"
#include "imaging/position.h"
#include "text/text_state.h"

namespace kal {

namespace {

bool AnyVisible(const TextLayout& layout) {
    for (const LayoutChar& c : layout.chars)
        if (c.Visible()) return true;
    return false;
}

// Tags first, then layout: ApplyFormatTags starts from the current style and fills layout->text,
// which LayoutText needs.
ErrorCode Lay(ScriptState* L, const std::string& text, bool noTags, const LayoutRequest& request,
              TextLayout* layout) {
    if (ErrorCode e = ApplyFormatTags(L, text.data(), text.size(), Text().style, noTags, &layout->text)) return e;
    return LayoutText(request, layout);
}

}  // namespace

bool IsBlankText(const std::string& text) {
    return text.find_first_not_of(" \t\n") == std::string::npos;
}

ErrorCode PrintAtCursor(ScriptState* L, const std::string& text, bool noTags, TextEcho* echo) {
    TextState& t = Text();
    if (t.style.Has(kStyleAntiAlias)) return kErrNoAntiAlias;
    if (ErrorCode e = PrepareTargetDrawing()) return e;
    // A copy, so the positions below are worked out from the old cursor while t.cursor is being
    // changed. request.tabs points into it, so it has to live as long as the layout is in use.
    const TextCursor c = t.cursor;
    const Font& font = t.CurrentFont();
    LayoutRequest request;
    request.font = &font;
    // Layout works relative to the left margin, and both margins are inclusive. Margins 20 and 619
    // with the cursor at 50 give a start of 30 and a wrap width of 600.
    request.startX = c.x - c.leftMargin;
    request.wrapWidth = c.rightMargin - c.leftMargin + 1;
    request.leftMargin = c.leftMargin;
    request.tabs = &c.tabs;
    TextLayout layout;
    if (ErrorCode e = Lay(L, text, noTags, request, &layout)) return e;
    if (AnyVisible(layout)) {
        RenderRequest r;
        r.font = &font;
        r.layout = &layout;
        r.startX = request.startX;
        r.wrapWidth = request.wrapWidth;
        RenderedText picture;
        if (ErrorCode e = RenderText(r, &picture)) return e;
        // Back to target coordinates. minX and minY are the picture's offsets from the text
        // origin, so the text lands in place even where its picture begins elsewhere.
        const int32_t x = c.leftMargin + picture.startX + picture.minX;
        const int32_t y = c.y + picture.minY;
        const ErrorCode e = echo ? ShowTextEcho(std::move(picture), x, y, echo)
                                 : ShowTextPicture(TextLayerKind::Print, std::move(picture), x, y);
        if (e) return e;
    }
    // Behind the last character that a line break did not swallow.
    for (size_t i = layout.chars.size(); i-- > 0;) {
        const LayoutChar& last = layout.chars[i];
        if (last.ch == kLayoutDropped) continue;
        // With left margin 20, a last character at 90 and an advance of 8, the cursor goes to 118.
        // When no character remains, it stays put, and an error above returns before it moves.
        t.cursor.x = c.leftMargin + last.x + last.m.advance;
        t.cursor.y = c.y + last.y;
        break;
    }
    return kOk;
}

ErrorCode RenderBlock(ScriptState* L, const std::string& text, TextAlign alignment, int32_t wrapWidth,
                      bool withCells, RenderedText* out, bool* drawn) {
    const Font& font = Text().CurrentFont();
    LayoutRequest request;
    request.font = &font;
    request.tabsAsSpaces = true;
    request.wrapWidth = wrapWidth;
    request.leftMargin = Text().cursor.leftMargin;
    TextLayout layout;
    *drawn = false;
    if (ErrorCode e = Lay(L, text, false, request, &layout)) return e;
    // Success with *drawn false leaves the verdict to the caller: TextOutAt shows nothing,
    // CreateTextObject reports an error.
    if (!AnyVisible(layout)) return kOk;
    RenderRequest r;
    r.font = &font;
    r.layout = &layout;
    r.wrapWidth = wrapWidth;
    r.alignment = alignment;
    r.withCells = withCells;
    if (ErrorCode e = RenderText(r, out)) return e;
    *drawn = true;
    return kOk;
}

ErrorCode TextOutAt(ScriptState* L, int32_t x, int32_t y, const std::string& text, TextAlign alignment,
                    int32_t wrapWidth) {
    if (Text().style.Has(kStyleAntiAlias)) return kErrNoAntiAlias;
    if (IsBlankText(text)) return kOk;
    if (ErrorCode e = PrepareTargetDrawing()) return e;
    RenderedText picture;
    bool drawn = false;
    if (ErrorCode e = RenderBlock(L, text, alignment, wrapWidth, false, &picture, &drawn)) return e;
    if (!drawn) return kOk;
    // Needs the rendered size, so this cannot move ahead of RenderBlock.
    x = ResolveX(x, picture.width, 0);
    y = ResolveY(y, picture.height, 0);
    return ShowTextPicture(TextLayerKind::TextOut, std::move(picture), x + picture.minX, y + picture.minY);
}

}  // namespace kal
