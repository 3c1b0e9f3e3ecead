// A player on the headless backend with all eighteen libraries open and a
// borderless display of any size (a few pixels are enough), running
// compiled script snippets, with pictures made pixel by pixel and every
// frame a transition draws recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless_backend.h"
#include "runtime/player_state.h"
#include "vm/api.h"

namespace kal::test {

// One recorded frame: width x height pixels 0x00RRGGBB.
struct Frame {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    int64_t computeNanos = 0;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

using PixelFn = std::function<uint32_t(int x, int y)>;

// The frames the transitions drew, as the frame observer reports them.
struct FrameLog {
    bool keepAll = true;  // false: only the number of frames and the last one
    long seen = 0;
    std::vector<Frame> frames;
};

// A frame in letters, one row per line: 'o' a pixel of the old picture at
// its own place, 'n' one of the new picture at its own place, '?' anything
// else. Moving pictures: with byColumn a pixel of the old (new) picture
// from column c of the same row reads 'a' + c ('A' + c); otherwise one
// from row r of the same column reads 'a' + r ('A' + r).
enum class Spell { Place, ByColumn, ByRow };
std::string SpellFrame(const Frame& f, Spell how = Spell::Place);

class TransitionTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Opens a w x h display showing the old pattern (BGPic 1), with the
    // new pattern as BGPic 2 of the same size.
    void Open(int w, int h);

    // Compiles the snippet with the player's constants and runs it as the
    // player does; the script's error code. Frames drawn by transitions
    // are recorded (cleared first).
    ErrorCode Run(const std::string& script);
    ErrorCode OnScriptThread(const std::function<ErrorCode(ScriptState*)>& fn);

    // Pictures made pixel by pixel (colours 0xRRGGBB); a mask from
    // visible(x, y) when given.
    void MakeBGPic(int id, int w, int h, const PixelFn& colour);
    void MakeBrush(int id, int w, int h, const PixelFn& colour,
                   const std::function<bool(int, int)>& visible = nullptr);
    void MakeAlphaBrush(int id, int w, int h, const PixelFn& colour, const std::function<uint8_t(int, int)>& alpha);

    // DisplayBGPic(1), then DisplayTransitionFX(2, effect, speed,
    // parameter): its frames spelt (SpellFrame).
    std::vector<std::string> Spelt(const std::string& effect, const std::string& speed,
                                   const std::string& parameter = "#RANDOMPARAMETER", Spell how = Spell::Place);
    // The number of frames of that transition (only the last one is kept).
    long CountFrames(const std::string& effect, const std::string& speed, const std::string& parameter = "1");

    // Input delivered atMs after the window opened.
    void Inject(int64_t atMs, InputKind kind, int x = 0, int y = 0) {
        InputEvent ev;
        ev.kind = kind;
        ev.x = x;
        ev.y = y;
        backend->Inject(atMs, ev);
    }

    // What the window shows now, as a frame.
    Frame Window();
    // Every frame recorded during the last Run (or OnScriptThread).
    const std::vector<Frame>& Frames() const { return log.frames; }
    long FrameCount() const { return log.seen; }

    int displayWidth = 8, displayHeight = 4;
    uint32_t displayColour = 0;
    HeadlessBackend* backend = nullptr;
    std::unique_ptr<PlayerState> state;
    ScriptState* L = nullptr;
    FrameLog log;
};

// Test picture patterns: every pixel of both differs, and the tag byte
// tells which picture a pixel comes from.
inline uint32_t OldPixel(int x, int y) { return 0x100000u | static_cast<uint32_t>(y) << 8 | static_cast<uint32_t>(x); }
inline uint32_t NewPixel(int x, int y) { return 0x200000u | static_cast<uint32_t>(y) << 8 | static_cast<uint32_t>(x); }

// Lines of a spelt frame, each followed by a line feed.
std::string Rows(std::initializer_list<const char*> rows);
// A frame of w x h of one letter.
std::string Filled(int w, int h, char c);

}  // namespace kal::test
