/*
 * Carries closures from other threads to the main thread through one queue guarded by g_mutex.
 * RunOnMain blocks until its queued closure has run, while PostMainTask returns without waiting;
 * both wake the backend after queueing. ServeMainRequests drains the queue in order.
 */
#include "platform/main_requests.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/backend.h"

namespace kal {

namespace {

struct Request {
    std::function<void()> fn;
    bool* done;  // null for tasks nobody waits for
};

std::mutex g_mutex;
std::condition_variable g_doneCv;
std::deque<Request> g_requests;
std::thread::id g_mainThread;
std::atomic<bool> g_loopActive{false};

}  // namespace

void SetMainThread() { g_mainThread = std::this_thread::get_id(); }
bool OnMainThread() { return std::this_thread::get_id() == g_mainThread; }
void SetMessageLoopActive(bool active) { g_loopActive = active; }
bool MessageLoopActive() { return g_loopActive; }

void RunOnMain(const std::function<void()>& fn) {
    if (OnMainThread() || !g_loopActive) {
        fn();
        return;
    }
    bool done = false;
    std::unique_lock<std::mutex> lock(g_mutex);
    g_requests.push_back(Request{fn, &done});
    lock.unlock();
    TheBackend()->PostWake();
    lock.lock();
    // done lives in this stack frame and is tested under the lock, so a closure served before the
    // wait begins is not missed.
    g_doneCv.wait(lock, [&] { return done; });
}

void PostMainTask(std::function<void()> fn) {
    {
        std::lock_guard<std::mutex> guard(g_mutex);
        g_requests.push_back(Request{std::move(fn), nullptr});
    }
    TheBackend()->PostWake();
}

void ServeMainRequests() {
    std::unique_lock<std::mutex> lock(g_mutex);
    while (!g_requests.empty()) {
        Request r = std::move(g_requests.front());
        g_requests.pop_front();
        // Unlocked while fn runs, so fn can queue more work, which this same loop then serves.
        lock.unlock();
        r.fn();
        lock.lock();
        if (r.done) {
            *r.done = true;
            g_doneCv.notify_all();
        }
    }
}

}  // namespace kal
