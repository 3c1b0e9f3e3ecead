// Fuzz target: any bytes as a font contents file and as a font file. A
// font that is read must draw and measure every character within its
// tables, in every style.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "text/disk_font.h"
#include "text/layout.h"
#include "text/render_text.h"

using namespace kal;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<FontContentsEntry> entries;
    ParseFontContents(data, size, &entries);
    Font font;
    if (ParseDiskFont(data, size, &font) != kOk) return 0;
    if (font.height > 64) return 0;  // keeps the pictures small
    TextLayout layout;
    for (int c = 1; c < 256; ++c) {
        layout.text.chars.push_back(static_cast<uint8_t>(c));
        layout.text.attr.push_back(0);
    }
    TextAttributes a;
    a.flags |= kStyleBold | kStyleItalic | kStyleUnderlined | kStyleShadow | kStyleEdge;
    layout.text.table.push_back(a);
    LayoutRequest lr;
    lr.font = &font;
    lr.wrapWidth = 200;
    lr.tabsAsSpaces = true;
    if (LayoutText(lr, &layout) != kOk) return 0;
    RenderRequest rr;
    rr.font = &font;
    rr.layout = &layout;
    rr.wrapWidth = 200;
    rr.withCells = true;
    RenderedText out;
    RenderText(rr, &out);
    for (int c = 0; c < 256; ++c) {
        const char ch = static_cast<char>(c);
        FontTextExtent(font, &ch, 1);
    }
    return 0;
}
