// A fake scene for drawing tests: a target picture with an optional clip
// region, sprites, layers, a display background and a compose buffer, all
// installed through the scene hooks and removed again afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/draw_target.h"
#include "imaging/window_hooks.h"
#include "test_pictures.h"

namespace kal::test {

// Stands in for the scene and the window while a drawing test runs: SetUp installs hooks that
// answer from the fixture's fields, and the test sets those fields and reads back log. The hooks
// are lambdas without captures, so they reach the running fixture through the static current,
// which is set before they are installed and cleared after they are removed. They read the fields
// at each call, so a test can change them at any point after SetUp. Redraw and present calls draw
// nothing; each appends one line of text to log, in call order.
class SceneFixture : public ::testing::Test {
protected:
    static inline SceneFixture* current = nullptr;

    int32_t targetW = 200, targetH = 150;
    bool hasClip = false;
    ClipRegionView clip;
    bool sprite = false;  // a sprite covers everything
    bool layers = false;
    BitmapPtr background, compose;
    std::vector<std::string> log;

    void SetUp() override {
        current = this;
        SceneHooks s;
        s.targetPicture = [](TargetPictureView* out) {
            out->width = current->targetW;
            out->height = current->targetH;
            out->clip = current->hasClip ? &current->clip : nullptr;
            return true;
        };
        s.spritesIntersect = [](int32_t, int32_t, int32_t, int32_t) { return current->sprite; };
        s.layersEnabled = [] { return current->layers; };
        s.displayBackground = [] { return current->background.get(); };
        s.composeBuffer = [] { return current->compose.get(); };
        s.redrawRect = [](int32_t x, int32_t y, int32_t w, int32_t h, int32_t mode) {
            current->log.push_back("redraw " + std::to_string(mode) + " " + Rect(x, y, w, h));
        };
        SetSceneHooks(&s);
        WindowHooks wh;
        wh.present = [](const Bitmap* b, int32_t sx, int32_t sy, int32_t dx, int32_t dy, int32_t w, int32_t h) {
            // The compose buffer is compared first, so a null bitmap is logged as "compose" while
            // no compose buffer is set.
            std::string from = b == current->compose.get() ? "compose" : b == current->background.get() ? "background" : "other";
            current->log.push_back("present " + from + " " + std::to_string(sx) + "," + std::to_string(sy) +
                                   " " + Rect(dx, dy, w, h));
        };
        SetWindowHooks(&wh);
        // The render target lives outside the fixture, so it is reset here and in TearDown to keep
        // one test's target from reaching the next.
        CurrentRenderTarget() = RenderTargetState{};
    }
    void TearDown() override {
        SetSceneHooks(nullptr);
        SetWindowHooks(nullptr);
        CurrentRenderTarget() = RenderTargetState{};
        current = nullptr;
    }
    static std::string Rect(int32_t x, int32_t y, int32_t w, int32_t h) {
        return std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" + std::to_string(h);
    }
};

}  // namespace kal::test
