// Printing word-wrapped text into a 1920x1080 brush through the player:
// the headless backend, every library open, the brush selected by a
// compiled script, and Print called as the script calls it.
//
//   text_bench count builtin|ttf18 CHARS [pages|one]
//        CHARS characters, the only work callgrind collects (run with
//        --collect-atstart=no): "pages" (the default) prints them as
//        paragraphs of about 480 characters with NPrint, starting a new page
//        at the top of the brush when the next paragraph would not fit, so
//        that every character is drawn where it can be seen; "one" prints
//        them with one Print, most of it below the brush's bottom edge
//   text_bench time [benchmark flags]
//        time per character of both fonts and both ways, beside one 8x8
//        masked glyph blit (ours and pixman's)
//
// The 18-pixel font is DejaVu Sans converted by the font converter.
#include <benchmark/benchmark.h>
#include <pixman.h>
#include <valgrind/callgrind.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/library_list.h"
#include "startup/player_libraries.h"
#include "compiler/compiler.h"
#include "compiler/player_constants.h"
#include "platform/event_queue.h"
#include "font/font_convert.h"
#include "imaging/blit.h"
#include "platform/headless_backend.h"
#include "display/display.h"
#include "display/script_thread.h"
#include "platform/platform.h"
#include "runtime/attributes.h"
#include "runtime/error_state.h"
#include "runtime/release_stages.h"
#include "runtime/player_state.h"
#include "vm/api.h"

namespace {

using namespace kal;

constexpr const char* kTtf = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Words of 1 to 9 letters and a space, CHARS characters in all.
std::string Words(size_t chars) {
    std::string text;
    text.reserve(chars);
    uint32_t seed = 12345;
    while (text.size() < chars) {
        seed = seed * 1103515245 + 12345;
        const size_t n = 1 + (seed >> 16) % 9;
        for (size_t i = 0; i < n && text.size() < chars; ++i) text += static_cast<char>('a' + (seed >> (i + 3)) % 26);
        if (text.size() < chars) text += ' ';
    }
    return text;
}

struct Player {
    HeadlessBackend* backend = nullptr;
    PlayerState state;
    ScriptState* L = nullptr;
    std::string fontDir;

    bool Open() {
        backend = new HeadlessBackend();
        SetBackend(backend);
        if (InitPlatform() || AllocateEventQueue()) return false;
        SetPlayerDefaults(&state);
        state.quiet = 1;
        state.displayWidth = 320;
        state.displayHeight = 200;
        state.borderless = 1;
        L = OpenState();
        if (!L || OpenPlayerLibraries(L)) return false;
        SetTop(L, 0);
        SetAttributes(L, {{kAttrQuiet, 1}});
        return OpenDisplay(L, &state) == kOk;
    }

    // The converted font's contents file, made once in a temporary folder.
    std::string TtfFont() {
        if (fontDir.empty()) {
            char dir[] = "/tmp/text-bench-XXXXXX";
            if (!mkdtemp(dir)) return "";
            fontDir = dir;
        }
        fonttool::ConvertRequest r;
        r.source = kTtf;
        r.directory = fontDir;
        r.name = "bench";
        r.options.height = 18;
        fonttool::ConvertResult out;
        std::string problem;
        if (!fonttool::ConvertFont(r, &out, &problem)) {
            std::fprintf(stderr, "%s\n", problem.c_str());
            return "";
        }
        return out.contentsPath;
    }

    // Runs the set-up script: a selected 1920x1080 brush and the font.
    bool Script(const std::string& font) {
        std::string source = "CreateBrush(1, 1920, 1080)\nSelectBrush(1)\n";
        if (font == "ttf18") {
            const std::string path = TtfFont();
            if (path.empty()) return false;
            source += "SetFont(\"" + path + "\", 18)\n";
        }
        compiler::CompileOptions options;
        options.constants = &compiler::PlayerConstants();
        compiler::CompileResult r = compiler::CompileText("bench.kls", source, options);
        if (!r.ok()) return false;
        static std::vector<uint8_t> bytes;
        bytes = compiler::ToBytecode(r.main);
        static bool given;
        given = false;
        auto reader = [](ScriptState*, void*, size_t* size) -> const char* {
            *size = given ? 0 : bytes.size();
            const bool first = !given;
            given = true;
            return first ? reinterpret_cast<const char*>(bytes.data()) : nullptr;
        };
        if (LoadChunk(L, reader, nullptr, "bench")) return false;
        return RunScript(L) == kOk;
    }

    // A command called as a script calls it.
    static ErrorCode Call(ScriptState* L, const char* command, const std::string& text) {
        GetGlobal(L, command);
        PushLString(L, text.data(), text.size());
        return CallFunction(L, 1, 0);
    }
    static ErrorCode Locate(ScriptState* L, int x, int y) {
        GetGlobal(L, "locate");
        PushNumber(L, x);
        PushNumber(L, y);
        return CallFunction(L, 2, 0);
    }

    // The whole text with one Print from the top of the brush.
    static ErrorCode PrintOne(ScriptState* L, const std::string& text) {
        if (ErrorCode e = Locate(L, 0, 0)) return e;
        return Call(L, "print", text);
    }

    // The text as paragraphs, each with NPrint, a page holding `perPage`.
    static ErrorCode PrintPages(ScriptState* L, const std::vector<std::string>& paragraphs, size_t perPage) {
        for (size_t i = 0; i < paragraphs.size(); ++i) {
            if (i % perPage == 0)
                if (ErrorCode e = Locate(L, 0, 0)) return e;
            if (ErrorCode e = Call(L, "nprint", paragraphs[i])) return e;
        }
        return kOk;
    }

    void Close() {
        RunReleaseStages(ReleaseStage::DrawScratch, ReleaseStage::Count);
        CloseState(L);
        ShutdownPlatform();
        SetBackend(nullptr);
        if (!fontDir.empty()) std::filesystem::remove_all(fontDir);
    }
};

// The text cut into paragraphs of about kParagraph characters at spaces.
constexpr size_t kParagraph = 480;
std::vector<std::string> Paragraphs(const std::string& text) {
    std::vector<std::string> out;
    for (size_t at = 0; at < text.size();) {
        size_t end = std::min(text.size(), at + kParagraph);
        if (end < text.size()) {
            const size_t space = text.rfind(' ', end);
            if (space != std::string::npos && space > at) end = space;
        }
        out.push_back(text.substr(at, end - at));
        at = end + (end < text.size() && text[end] == ' ' ? 1 : 0);
    }
    return out;
}

// Paragraphs a 1080-pixel page holds: three lines each (480 characters
// take at most three lines of 1920 pixels in either font).
size_t ParagraphsPerPage(const std::string& font) { return 1080 / (3 * (font == "ttf18" ? 18 : 8)); }

int Count(const std::string& font, size_t chars, const std::string& how) {
    Player p;
    if (!p.Open() || !p.Script(font)) return 1;
    const std::string text = Words(chars);
    const std::vector<std::string> paragraphs = Paragraphs(text);
    const ErrorCode e = RunScriptWith(p.L, [&](ScriptState* L) {
        CALLGRIND_TOGGLE_COLLECT;
        const ErrorCode code =
            how == "one" ? Player::PrintOne(L, text) : Player::PrintPages(L, paragraphs, ParagraphsPerPage(font));
        CALLGRIND_TOGGLE_COLLECT;
        return code;
    });
    std::printf("%s: %zu characters printed (%d)\n", font.c_str(), chars, e);
    p.Close();
    return e ? 1 : 0;
}

ScriptState* g_L = nullptr;
std::string g_ttfPath;

// SetFont as the script calls it.
ErrorCode SelectFontFor(ScriptState* L, const std::string& font) {
    GetGlobal(L, "setfont");
    PushString(L, font == "ttf18" ? g_ttfPath.c_str() : "topaz.font");
    PushNumber(L, font == "ttf18" ? 18 : 8);
    return CallFunction(L, 2, 0);
}

void BM_Print(benchmark::State& state, const std::string& font, const std::string& text, bool pages) {
    if (SelectFontFor(g_L, font)) state.SkipWithError("SetFont failed");
    const std::vector<std::string> paragraphs = Paragraphs(text);
    for (auto _ : state) {
        const ErrorCode e = pages ? Player::PrintPages(g_L, paragraphs, ParagraphsPerPage(font)) : Player::PrintOne(g_L, text);
        if (e) state.SkipWithError("Print failed");
    }
    // Seconds per character (shown as 45.6n for nanoseconds).
    state.counters["per_char"] = benchmark::Counter(static_cast<double>(state.iterations()) * text.size(),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One 8x8 glyph through its mask into the brush-sized bitmap.
void BM_GlyphBlit8x8(benchmark::State& state) {
    Bitmap* src = AllocBitmap(8, 8);
    Mask* mask = AllocMask(8, 8, true);
    Bitmap* dst = AllocBitmap(1920, 1080);
    for (int y = 0; y < 8; ++y) mask->data[y * mask->bytesPerRow] = static_cast<uint8_t>(0x3C ^ y);
    int x = 0;
    for (auto _ : state) {
        BltMask(src, 0, 0, dst, x, 100, 8, 8, mask);
        x = (x + 8) % 1912;
    }
    FreeBitmap(src);
    FreeMask(mask);
    FreeBitmap(dst);
}

// The peer: pixman compositing a solid colour through an 8x8 one-bit mask.
void BM_PixmanGlyph8x8(benchmark::State& state) {
    std::vector<uint32_t> dstPixels(1920 * 1080);
    uint32_t bits[8] = {};
    for (int y = 0; y < 8; ++y) bits[y] = static_cast<uint32_t>(0x3C ^ y);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, 1920, 1080, dstPixels.data(), 1920 * 4);
    pixman_image_t* mask = pixman_image_create_bits(PIXMAN_a1, 8, 8, bits, 4);
    pixman_color_t white = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    pixman_image_t* solid = pixman_image_create_solid_fill(&white);
    int x = 0;
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, solid, mask, dst, 0, 0, 0, 0, x, 100, 8, 8);
        x = (x + 8) % 1912;
    }
    pixman_image_unref(solid);
    pixman_image_unref(mask);
    pixman_image_unref(dst);
}

int Time(int argc, char** argv) {
    const std::string small = Words(100000), large = Words(200000);
    benchmark::Initialize(&argc, argv);
    Player p;
    if (!p.Open() || !p.Script("builtin")) return 1;
    g_ttfPath = p.TtfFont();
    if (g_ttfPath.empty()) return 1;
    g_L = p.L;
    for (bool pages : {true, false})
        for (const char* font : {"builtin", "ttf18"})
            for (const std::string* text : {&small, &large}) {
                const std::string name = std::string(pages ? "Pages/" : "OnePrint/") + font + "/" + std::to_string(text->size());
                benchmark::RegisterBenchmark(name.c_str(), BM_Print, std::string(font), *text, pages)
                    ->Unit(benchmark::kMillisecond);
            }
    benchmark::RegisterBenchmark("GlyphBlit8x8/ours", BM_GlyphBlit8x8);
    benchmark::RegisterBenchmark("GlyphBlit8x8/pixman", BM_PixmanGlyph8x8);
    RunScriptWith(p.L, [](ScriptState*) {
        benchmark::RunSpecifiedBenchmarks();
        return kOk;
    });
    p.Close();
    benchmark::Shutdown();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "count") == 0)
        return Count(argv[2], std::strtoul(argv[3], nullptr, 10), argc == 5 ? argv[4] : "pages");
    if (argc >= 2 && std::strcmp(argv[1], "time") == 0) return Time(argc - 1, argv + 1);
    std::fprintf(stderr, "usage: text_bench count builtin|ttf18 CHARS [pages|one] | text_bench time [benchmark flags]\n");
    return 2;
}
