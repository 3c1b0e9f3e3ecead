/*
 * Gives text tests a running headless player and turns what it shows or computes into plain values
 * to compare. SetUp starts the player, opens the libraries and then the display, and the other
 * methods rely on the script state and backend this leaves behind. Tests run snippets, read their
 * answer from a global and look at pixels in a fresh snapshot. The free functions stand apart from
 * the player: they pack glyph drawings into font file bytes and turn masks back into rows of
 * characters.
 */
#include "text_fixture.h"

#include "commands/library_list.h"
#include "startup/player_libraries.h"
#include "compiler/compiler.h"
#include "compiler/player_constants.h"
#include "platform/event_queue.h"
#include "font/disk_font_writer.h"
#include "platform/event_script.h"
#include "display/display.h"
#include "display/script_thread.h"
#include "platform/platform.h"
#include "runtime/attributes.h"
#include "runtime/error_state.h"
#include "runtime/release_stages.h"
#include "vm/state.h"

namespace kal::test {

void TextTest::SetUp() {
    StartHeadlessPlayer({displayWidth, displayHeight, displayColour, true}, this);
    // A fatal assertion in a helper leaves only that helper, so SetUp has to stop here itself
    // before it uses L.
    if (HasFatalFailure()) return;
    ASSERT_EQ(OpenPlayerLibraries(L), kOk);
    OpenHeadlessDisplay(this);
}

void TextTest::TearDown() { StopHeadlessPlayer(this); }

ErrorCode TextTest::Run(const std::string& script) { return RunSnippet(L, script, compiler::PlayerConstants()); }

std::string TextTest::Result() {
    GetGlobal(L, "result");
    const char* text = ToStringAt(L, -1);
    // Taking the length from the value keeps text with embedded NULs whole. A value without text
    // reads as "nil".
    std::string out = text ? std::string(text, StringLengthAt(L, -1)) : "nil";
    // Removes the value GetGlobal pushed, so repeated calls leave the stack level.
    Pop(L, 1);
    return out;
}

void TextTest::Inject(const std::string& events) {
    EventScript script;
    std::string error;
    ASSERT_TRUE(ParseEventScript(events, &script, &error)) << error;
    for (const ScriptedInput& in : script.inputs) backend->Inject(in.atMs, in.event);
}

uint32_t TextTest::FramePixel(int x, int y) {
    HeadlessBackend::Snapshot s = backend->Take();
    // A frame pixel has its top byte cleared, so this value cannot be mistaken for one.
    if (x < 0 || y < 0 || x >= s.width || y >= s.height) return 0xDEADBEEF;
    return s.surface[static_cast<size_t>(y) * s.width + x] & 0xFFFFFF;
}

int TextTest::InkPixels(int x, int y, int w, int h, uint32_t background) {
    HeadlessBackend::Snapshot s = backend->Take();
    int n = 0;
    // The rectangle is clipped at the right and bottom only; x and y must not be negative.
    for (int j = y; j < y + h && j < s.height; ++j)
        for (int i = x; i < x + w && i < s.width; ++i)
            n += (s.surface[static_cast<size_t>(j) * s.width + i] & 0xFFFFFF) != background;
    return n;
}

std::vector<uint8_t> FontFileBytes(const FontSpec& fontSpec) {
    FontGlyphs g;
    g.ySize = static_cast<int32_t>(fontSpec.glyphs.at(0).size());
    g.xSize = fontSpec.xSize;
    g.baseline = fontSpec.baseline;
    g.flags = fontSpec.flags;
    g.loChar = fontSpec.loChar;
    g.hiChar = fontSpec.hiChar;
    int32_t bits = 0;
    for (const auto& glyph : fontSpec.glyphs) bits += static_cast<int32_t>(glyph[0].size());
    // Bytes per row, rounded up to an even number: 9 bits give 2 bytes, 17 bits give 4.
    g.modulo = (bits + 15) / 16 * 2;
    if (g.modulo == 0) g.modulo = 2;
    g.charData.assign(static_cast<size_t>(g.modulo) * g.ySize + kCharDataSlack, 0);
    int32_t offset = 0;
    for (const auto& glyph : fontSpec.glyphs) {
        const int32_t w = static_cast<int32_t>(glyph[0].size());
        for (int32_t y = 0; y < g.ySize; ++y)
            for (int32_t x = 0; x < w; ++x)
                if (glyph[y][x] == '#')
                    g.charData[static_cast<size_t>(y) * g.modulo + ((offset + x) >> 3)] |=
                        static_cast<uint8_t>(0x80 >> ((offset + x) & 7));
        // Start column in the upper half, width in the lower: offset 4 and width 5 give
        // 0x00040005.
        g.charLoc.push_back(static_cast<uint32_t>(offset) << 16 | static_cast<uint32_t>(w));
        offset += w;
    }
    g.charSpace = fontSpec.space;
    g.charKern = fontSpec.kern;
    return fonttool::WriteFontFile(g, "test.font");
}

std::vector<uint8_t> ContentsBytes(const std::vector<std::pair<std::string, int32_t>>& entries) {
    std::vector<FontContentsEntry> list;
    for (const auto& [name, size] : entries) list.push_back({name, size, 0, 0});
    return fonttool::WriteFontContents(list);
}

std::vector<std::string> MaskRows(const Mask* mask, int32_t width, int32_t height) {
    std::vector<std::string> rows;
    for (int32_t y = 0; y < height; ++y) {
        std::string row;
        // A null mask gives rows of dots only.
        for (int32_t x = 0; x < width; ++x) row += mask && MaskBit(*mask, x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> PlaneRows(const Mask& plane) { return MaskRows(&plane, plane.width, plane.height); }

}  // namespace kal::test
