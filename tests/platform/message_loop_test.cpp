// The script thread, the message loop and the quit protocol on the
// headless backend, with a driver-like harness in place of a script.
#include <SDL_keycode.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "support/headless_fixture.h"
#include "display/display.h"
#include "platform/frame_handoff.h"
#include "platform/timing.h"

namespace kal::test {
namespace {

// Opens a 320x200 display on the headless backend before each test. A test first injects its input
// and then passes RunScriptWith a lambda that plays the script, so the input is already waiting
// when the loop starts.
class MessageLoop : public HeadlessPlatform {
protected:
    void SetUp() override {
        HeadlessPlatform::SetUp();
        state->displayWidth = 320;
        state->displayHeight = 200;
        ASSERT_EQ(OpenDisplay(L, state.get()), kOk);
    }

    // Copies the records while holding the queue's lock, so a test can look at them afterwards
    // without it. The queue itself is not emptied: a second call still finds the older records in
    // front of the new ones.
    std::vector<EventRecord> Queued() {
        EventQueue* q = TheEventQueue();
        std::lock_guard<std::mutex> guard(q->lock);
        return std::vector<EventRecord>(q->records, q->records + q->count);
    }
};

TEST_F(MessageLoop, CloseButtonEndsAScriptLoopingForeverAtItsNextLine) {
    // The delay of 30 lets the script get through some lines before the request comes, which the
    // check for more than one line relies on.
    Inject(30, InputKind::CloseRequest);
    long lines = 0;
    EXPECT_EQ(RunScriptWith(L, [&](ScriptState* s) { return LoopUntilQuit(s, &lines); }), kOk);
    EXPECT_TRUE(AbortIsRequested(L));
    EXPECT_EQ(QuitRequest, 1);
    EXPECT_GT(lines, 1);
}

TEST_F(MessageLoop, ScriptResultIsReturnedAndNothingQuits) {
    // The lambda returns the error code only if the hook gave zero, and 1 otherwise. The one
    // comparison therefore shows both that the hook asked for no quit and that RunScriptWith hands
    // back the script's own result.
    EXPECT_EQ(RunScriptWith(L, [](ScriptState* s) { return LineHook(s) ? 1 : kErrUnknownMusicFormat; }), kErrUnknownMusicFormat);
    EXPECT_EQ(QuitRequest, 0);
    EXPECT_FALSE(AbortIsRequested(L));
}

TEST_F(MessageLoop, QuitSwitches) {
    struct Case {
        const char* what;
        int escape, leftMouse, ctrlC, closeHandled;
        std::vector<std::pair<InputKind, int>> input;  // kind, key (or button)
        bool quits;
    } cases[] = {
        {"Ctrl+C by default", 0, 0, 1, 0, {{InputKind::KeyDown, SDLK_c}}, true},
        {"Ctrl+C switched off", 0, 0, 0, 0, {{InputKind::KeyDown, SDLK_c}}, false},
        {"Escape switched off", 0, 0, 1, 0, {{InputKind::KeyDown, SDLK_ESCAPE}}, false},
        {"Escape switched on", 1, 0, 1, 0, {{InputKind::KeyDown, SDLK_ESCAPE}}, true},
        {"left mouse off", 0, 0, 1, 0, {{InputKind::ButtonDown, 1}}, false},
        {"left mouse on", 0, 1, 1, 0, {{InputKind::ButtonDown, 1}}, true},
        {"close handled", 0, 0, 1, 1, {{InputKind::CloseRequest, 0}}, false},
    };
    for (const Case& c : cases) {
        // The switches and the quit request are globals that outlive a case. Without this reset
        // the first case that quits would make the later ones seem to quit too.
        QuitRequest = 0;
        LeftButtonDown = 0;
        ResetWindowState();  // a Ctrl+C once seen is never forgotten
        EscapeQuits = c.escape;
        LeftMouseQuits = c.leftMouse;
        CtrlCQuits = c.ctrlC;
        CloseHandled = c.closeHandled;
        for (auto [kind, value] : c.input) {
            InputEvent ev;
            ev.kind = kind;
            if (kind == InputKind::ButtonDown) {
                ev.button = value;
                ev.x = 100;
                ev.y = 100;
            } else {
                ev.key = value;
                // Only the C key is sent with Ctrl held; Escape goes out without modifiers.
                ev.mods = value == SDLK_c ? KMOD_LCTRL : 0;
            }
            backend->Inject(0, ev);
        }
        // The script runs until the batch with the input has been handled
        // (so none of it is left for the next case).
        std::atomic<int> quit{0};
        RunScriptWith(L, [&](ScriptState* s) {
            WaitUntilInjectedInputHandled(backend, s);
            // The hook is asked once, after the input has been handled. Asked earlier it could
            // return zero just because the input had not arrived, and the cases that expect no
            // quit would pass for the wrong reason.
            quit = LineHook(s);
            return kOk;
        });
        EXPECT_EQ(quit != 0, c.quits) << c.what;
    }
}

TEST_F(MessageLoop, CtrlCSeenWhileSwitchedOffQuitsOnceSwitchedOn) {
    CtrlCQuits = 0;
    InputEvent ev;
    ev.kind = InputKind::KeyDown;
    ev.key = SDLK_c;
    ev.mods = KMOD_LCTRL;
    backend->Inject(0, ev);
    // The second wait in the script ends only when QuitRequest is set, and this input gives the
    // loop another batch in which the remembered Ctrl+C can be noticed.
    Inject(200, InputKind::FocusGained);  // a later batch
    int first = -1, second = -1;
    RunScriptWith(L, [&](ScriptState* s) {
        // The Ctrl+C's batch is over once the next input waiting is the
        // later one and a request made since has been served.
        const int64_t ctrlC = backend->NextInjectedInput();
        while (backend->NextInjectedInput() == ctrlC) WaitForWake(s);
        // The empty function is a barrier: once it has run on the main thread, the first hook call
        // below can no longer overtake the handling of the Ctrl+C.
        RunOnMain([] {});
        first = LineHook(s);
        // Set from the script between the two hook calls, so the same key press is judged first
        // with the switch off (0) and then with it on (1).
        CtrlCQuits = 1;
        while (!QuitRequest) WaitForWake(s);
        second = LineHook(s);
        return kOk;
    });
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(MessageLoop, SwitchingCtrlCQuitOnAfterAPressQuitsWithoutFurtherInput) {
    // Here the switch goes through display attribute 18 and not straight to CtrlCQuits, and no
    // later input is injected. Setting the attribute must by itself be enough to bring the earlier
    // press into effect.
    SetDisplayAttribute(18, 0);
    InputEvent ev;
    ev.kind = InputKind::KeyDown;
    ev.key = SDLK_c;
    ev.mods = KMOD_LCTRL;
    backend->Inject(0, ev);
    int first = -1, second = 0;
    RunScriptWith(L, [&](ScriptState* s) {
        WaitUntilInjectedInputHandled(backend, s);
        first = LineHook(s);
        SetDisplayAttribute(18, 1);
        // A busy script: lines only, no waiting and no more input.
        for (int i = 0; i < 2000 && !second; ++i) {
            // At most 2000 rounds of 1 ms, so about two seconds pass before a quit that does not
            // come fails the test.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            second = LineHook(s);
        }
        return kOk;
    });
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

// Eight inputs give six records: the key with Alt and the pointer move leave none. The key codes
// follow TranslateKey, so F3 is 263, two after F1 at 261.
TEST_F(MessageLoop, WindowEventsBecomeQueuedRecordsAndKeyState) {
    InjectKey(0, InputKind::KeyDown, 'a', KMOD_LSHIFT);
    InjectKey(0, InputKind::KeyDown, SDLK_F3);
    InjectKey(0, InputKind::KeyDown, 'x', KMOD_LALT);  // the window system's, not the script's
    Inject(0, InputKind::Motion, 40, 50);
    InputEvent right;
    right.kind = InputKind::ButtonDown;
    right.button = 3;
    // The button takes its place from the motion injected before it, so its record must carry 40,
    // 50. Swapping the two injections would break that.
    right.x = right.y = kAtPointer;
    backend->Inject(0, right);
    Inject(0, InputKind::Minimised);
    Inject(0, InputKind::Restored);
    Inject(0, InputKind::CloseRequest);
    // With this set the close request becomes a record in the queue and QuitRequest stays 0.
    CloseHandled = 1;
    bool downs[3] = {};
    RunScriptWith(L, [&](ScriptState* s) {
        WaitUntilInjectedInputHandled(backend, s);
        // The key and button states are read while the script is still running, and the flags are
        // checked once it has ended.
        downs[0] = IsKeyCodeDown('A');
        downs[1] = IsKeyCodeDown(263);
        downs[2] = RightButtonDown != 0;
        return kOk;
    });
    EXPECT_TRUE(downs[0]);
    EXPECT_TRUE(downs[1]);
    EXPECT_TRUE(downs[2]);
    std::vector<EventRecord> q = Queued();
    ASSERT_EQ(q.size(), 6u);
    EXPECT_EQ(q[0].type, kEventKey);
    EXPECT_EQ(q[0].a, 1);
    EXPECT_EQ(q[0].c, 'A');
    EXPECT_EQ(q[1].c, 263);
    EXPECT_EQ(q[2].type, kEventRightButton);
    EXPECT_EQ(q[2].a, 40);
    EXPECT_EQ(q[2].b, 50);
    EXPECT_EQ(q[2].c, 1);
    EXPECT_EQ(q[3].type, kEventHideWindow);
    EXPECT_EQ(q[4].type, kEventShowWindow);
    EXPECT_EQ(q[5].type, kEventCloseWindow);
    EXPECT_EQ(QuitRequest, 0);

    // Losing the focus clears the key state.
    Inject(0, InputKind::FocusLost);
    RunScriptWith(L, [&](ScriptState* s) {
        WaitUntilInjectedInputHandled(backend, s);
        return kOk;
    });
    EXPECT_FALSE(IsKeyCodeDown('A'));
    // The six earlier records are still in the queue, so the new one is looked for at the end.
    EXPECT_EQ(Queued().back().type, kEventInactiveWindow);
}

TEST_F(MessageLoop, PointerMovesReachTheScriptThroughThePoll) {
    Inject(0, InputKind::Motion, 12, 34);
    RunScriptWith(L, [&](ScriptState* s) {
        while (!MouseMoved && !QuitRequest) WaitForWake(s);
        return kOk;
    });
    EXPECT_EQ(MouseMoved, 1);
    EXPECT_EQ(PointerX, 12);
    EXPECT_EQ(PointerY, 34);
    EXPECT_GT(MouseMoveTime, 0);
}

TEST_F(MessageLoop, UserResizeResizesTheDisplayAfterTheBatch) {
    // The user's resize is injected for a display that is marked as sizeable.
    state->sizeable = true;
    Inject(0, InputKind::Resized, 400, 300);
    int width = 0, height = 0;
    RunScriptWith(L, [&](ScriptState* s) {
        while (!ResizePending && !QuitRequest) WaitForWake(s);
        // The main thread only leaves ResizePending set; the hook call on the script's side does
        // the resize. Reading attributes 10 and 11 (width and height) before it would still give
        // 320 and 200.
        LineHook(s);
        width = DisplayAttribute(10);
        height = DisplayAttribute(11);
        return kOk;
    });
    EXPECT_EQ(width, 400);
    EXPECT_EQ(height, 300);
    EXPECT_EQ(ResizePending, 0);
    std::vector<EventRecord> q = Queued();
    // One resize leaves exactly one record, although both the window and the display change size.
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].type, kEventSizeWindow);
    HeadlessBackend::Snapshot shot = backend->Take();
    EXPECT_EQ(shot.width, 400);
    EXPECT_EQ(shot.height, 300);
}

TEST_F(MessageLoop, RepaintsAreCoalescedToOnePer10Ms) {
    Inject(0, InputKind::Exposed);
    Inject(0, InputKind::Exposed);
    long before = 0, afterFirst = 0, afterSecond = 0;
    int pendingAfterFirst = -1;
    RunScriptWith(L, [&](ScriptState* s) {
        while (!PaintPending && !QuitRequest) WaitForWake(s);
        // Restarts the 10 ms period, so that the hook call below surely falls inside it. The
        // upload count is taken before that call to have a base to compare with.
        ResetRepaintTime();
        before = GetFrameStats().uploads;
        LineHook(s);  // too soon after the last repaint
        pendingAfterFirst = PaintPending;
        afterFirst = GetFrameStats().uploads;
        // 10000 microseconds are the full 10 ms, after which the pending repaint is due at the
        // next hook call.
        ClockSleepMicros(10000);
        LineHook(s);
        // The upload happens on the other thread some time after the hook returns. Ten wakes at
        // most are allowed for it, so a missing repaint fails the count and does not hang.
        for (int i = 0; i < 10 && GetFrameStats().uploads == afterFirst; ++i)
            WaitForWake(s);  // the main thread takes the repainted frame
        afterSecond = GetFrameStats().uploads;
        return kOk;
    });
    EXPECT_EQ(pendingAfterFirst, 1);
    EXPECT_EQ(afterFirst, before);
    EXPECT_EQ(afterSecond, before + 1);  // both exposes gave one repaint
    EXPECT_EQ(PaintPending, 0);
}

TEST_F(MessageLoop, WaitingForInputThatNeverComesEndsTheScript) {
    // The capture has to start before the script runs, because the message is written during the
    // run. The script's loop has no limit of its own: it ends when the hook returns nonzero,
    // though no input was injected.
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunScriptWith(L, [](ScriptState* s) {
                  while (!LineHook(s)) WaitForWake(s);
                  return kOk;
              }),
              kOk);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("does not give"), std::string::npos);
}

}  // namespace
}  // namespace kal::test
