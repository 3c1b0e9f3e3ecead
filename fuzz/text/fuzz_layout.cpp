// Fuzz target: any text through the format tags, the layout and the
// rendering with the built-in font. The first two bytes choose the wrap
// width, alignment and whether tabs are spaces.
#include <cstddef>
#include <cstdint>

#include "text/builtin_font.h"
#include "text/render_text.h"

using namespace kal;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 4096) return 0;
    static Font font;
    if (font.glyphs.charLoc.empty() && MakeBuiltinFont(&font) != kOk) return 0;
    const int32_t wrap = data[0] * 2 - 100;  // -100 .. 410: none, narrow, wide
    const TextAlign align = (data[1] & 3) == 1 ? TextAlign::Center : (data[1] & 3) == 2 ? TextAlign::Right : TextAlign::Left;
    const bool tabsAsSpaces = data[1] & 4;
    TextLayout layout;
    if (ApplyFormatTags(nullptr, reinterpret_cast<const char*>(data + 2), size - 2, TextAttributes{}, data[1] & 8,
                        &layout.text) != kOk)
        return 0;
    const std::vector<int32_t> tabs = {16, 40, 100};
    LayoutRequest lr;
    lr.font = &font;
    lr.startX = data[1] >> 4;
    lr.wrapWidth = wrap;
    lr.tabsAsSpaces = tabsAsSpaces;
    lr.leftMargin = 4;
    lr.tabs = &tabs;
    if (LayoutText(lr, &layout) != kOk) return 0;
    bool drawn = false;
    for (const LayoutChar& c : layout.chars) drawn |= c.Drawn();
    if (!drawn) return 0;
    RenderRequest rr;
    rr.font = &font;
    rr.layout = &layout;
    rr.startX = lr.startX;
    rr.wrapWidth = wrap;
    rr.alignment = align;
    rr.withCells = data[1] & 16;
    RenderedText out;
    RenderText(rr, &out);
    return 0;
}
