// The window procedure's own drag of a borderless window by its top 20
// pixels and its own resize by the bottom-right corner.
#include "support/headless_fixture.h"
#include "display/display.h"

namespace kal::test {
namespace {

class WindowDrag : public HeadlessPlatform {
protected:
    // The display is 200 by 100 with its corner at 100,100; the numbers the tests expect start
    // from these.
    void Open(bool borderless, bool sizeable, bool fixed) {
        state->displayWidth = 200;
        state->displayHeight = 100;
        state->borderless = borderless;
        state->sizeable = sizeable;
        state->fixed = fixed;
        state->displayX = 100;
        state->displayY = 100;
        ASSERT_EQ(OpenDisplay(L, state.get()), kOk);
    }
    void Press(int64_t at, InputKind kind, int x, int y) {
        InputEvent ev;
        ev.kind = kind;
        ev.button = 1;
        ev.x = x;
        ev.y = y;
        backend->Inject(at, ev);
    }
    // Runs the script until the batch at `lastMs` has been handled.
    void RunUntilDone() {
        // The focus event comes after the tests' last input at 200, so its record at the end of
        // the queue shows that the drag has been handled.
        Inject(400, InputKind::FocusGained);
        RunScriptWith(L, [](ScriptState* s) {
            EventQueue* q = TheEventQueue();
            for (;;) {
                {
                    // The guard ends with this block, so the queue is unlocked while the script
                    // waits for the next wake-up.
                    std::lock_guard<std::mutex> guard(q->lock);
                    if (q->count && q->records[q->count - 1].type == kEventActiveWindow) return kOk;
                }
                WaitForWake(s);
                // A nonzero result of the hook ends the script as well, which gives the loop a
                // second way out.
                if (LineHook(s)) return kOk;
            }
        });
    }
    std::vector<int> QueuedTypes() {
        EventQueue* q = TheEventQueue();
        std::lock_guard<std::mutex> guard(q->lock);
        std::vector<int> types;
        for (int i = 0; i < q->count; ++i) types.push_back(q->records[i].type);
        return types;
    }
};

TEST_F(WindowDrag, BorderlessWindowMovesByItsTopStrip) {
    Open(1, 0, 0);
    Press(0, InputKind::ButtonDown, 50, 10);
    Inject(100, InputKind::Motion, 80, 30);  // 30 right, 20 down
    Press(200, InputKind::ButtonUp, 80, 30);
    RunUntilDone();
    HeadlessBackend::Snapshot shot = backend->Take();
    // The window starts at 100,100 and follows the motion by 30 and 20, giving 130,120.
    EXPECT_EQ(shot.clientX, 130);
    EXPECT_EQ(shot.clientY, 120);
    EXPECT_EQ(DisplayAttribute(8), 130);
    // No button events, one move event after the drag.
    EXPECT_EQ(QueuedTypes(), (std::vector<int>{kEventMoveWindow, kEventActiveWindow}));
}

TEST_F(WindowDrag, FixedOrFramedWindowsAreNotDragged) {
    // Borderless but fixed, then framed but not fixed: either property alone rules out the drag.
    for (auto [borderless, fixed] : {std::pair{1, 1}, std::pair{0, 0}}) {
        Open(borderless, 0, fixed);
        Press(0, InputKind::ButtonDown, 50, 10);
        Inject(100, InputKind::Motion, 80, 30);
        Press(200, InputKind::ButtonUp, 80, 30);
        RunUntilDone();
        // A framed window's client area begins one frame border to the right of the window's x,
        // hence kFrame.left.
        int x0 = 100 + (borderless ? 0 : HeadlessBackend::kFrame.left);
        EXPECT_EQ(backend->Take().clientX, x0) << borderless << fixed;
        // Without a drag, press and release both reach the queue, as two records of the same type.
        EXPECT_EQ(QueuedTypes(), (std::vector<int>{kEventLeftButton, kEventLeftButton, kEventActiveWindow}));
        CloseDisplay();
        // A new queue keeps this round's records out of the next comparison.
        FreeEventQueue();
        ASSERT_EQ(AllocateEventQueue(), kOk);
    }
}

TEST_F(WindowDrag, SizeableBorderlessWindowResizesByItsCorner) {
    Open(1, 1, 0);
    // 195,95 lies 5 pixels inside the bottom-right corner of the 200 by 100 window.
    Press(0, InputKind::ButtonDown, 195, 95);
    Inject(100, InputKind::Motion, 255, 135);
    Press(200, InputKind::ButtonUp, 255, 135);
    RunUntilDone();
    // The pointer went 60 right and 40 down, so 200 by 100 becomes 260 by 140.
    EXPECT_EQ(DisplayAttribute(10), 260);
    EXPECT_EQ(DisplayAttribute(11), 140);
    HeadlessBackend::Snapshot shot = backend->Take();
    EXPECT_EQ(shot.width, 260);  // the display followed the window once
    EXPECT_EQ(shot.height, 140);
    // The resize absorbs the press and the release and leaves a single size event.
    EXPECT_EQ(QueuedTypes(), (std::vector<int>{kEventSizeWindow, kEventActiveWindow}));
}

}  // namespace
}  // namespace kal::test
