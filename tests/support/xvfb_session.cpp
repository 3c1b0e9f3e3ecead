/*
 * Starts an Xvfb server of its own and inspects or drives the windows on it. The constructor
 * learns the display number, keeps it in display_ and exports DISPLAY, so programs the test starts
 * later open on this server. The queries open and close a connection per call, while
 * ShowColouredWindow keeps one in ownDisplay_, because the server normally destroys a client's
 * windows when its connection closes. The destructor closes that connection before it ends the
 * server.
 */
#include "support/xvfb_session.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace kal::test {

namespace {

// The window's title: its UTF-8 name where it has one, else WM_NAME.
std::string WindowTitle(::Display* d, Window w) {
    std::string title;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length 1024 counts 32-bit units, so up to 4096 bytes of the title are read. A missing or
    // empty _NET_WM_NAME falls through to WM_NAME.
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(d, "UTF8_STRING", False), &type, &format, &count, &after,
                           &data) == Success && data) {
        if (format == 8) title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
        if (!title.empty()) return title;
    }
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

// A window can go away between listing it and reading it (a player
// starting or closing its windows): the search ignores BadWindow and hands
// every other error to the handler installed before it.
XErrorHandler g_previousErrorHandler = nullptr;
int IgnoreVanishedWindows(::Display* d, XErrorEvent* e) {
    if (e->error_code == BadWindow) return 0;
    return g_previousErrorHandler ? g_previousErrorHandler(d, e) : 0;
}

// Searches depth first, a window before its children. IsViewable needs the window and its
// ancestors mapped, so a window that exists but is not shown yet does not count.
unsigned long Search(::Display* d, Window w, const std::string& title) {
    XWindowAttributes a;
    if (WindowTitle(d, w) == title && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) return w;
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) return 0;
    unsigned long found = 0;
    for (unsigned i = 0; i < n && !found; ++i) found = Search(d, children[i], title);
    if (children) XFree(children);
    return found;
}

}  // namespace

XvfbSession::XvfbSession(int width, int height) {
    // Xvfb picks a free display itself and writes its number to the pipe.
    int fds[2];
    if (pipe(fds) != 0) return;
    std::string fd = std::to_string(fds[1]);
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                          "-nolisten", "tcp", "-noreset", nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The child keeps fds[1] under the number passed after -displayfd and drops the reading end.
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", 1, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", 1, 0);
    pid_t pid;
    int rc = posix_spawnp(&pid, "Xvfb", &fa, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&fa);
    // With the parent's write end closed, the read loop below ends when Xvfb exits without naming
    // a display; otherwise it would wait for ever.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return;
    }
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    // Xvfb gave no display number, so it is ended and reaped here, and pid_ is not assigned.
    if (number.empty()) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return;
    }
    pid_ = pid;
    display_ = ":" + number;
    setenv("DISPLAY", display_.c_str(), 1);
}

unsigned long XvfbSession::ShowColouredWindow(int x, int y, int width, int height, uint32_t rgb) {
    if (!ownDisplay_) ownDisplay_ = XOpenDisplay(display_.c_str());
    auto* d = static_cast<::Display*>(ownDisplay_);
    if (!d) return 0;
    XSetWindowAttributes a{};
    a.background_pixel = rgb;
    // Keeps a window manager from moving or framing the window.
    a.override_redirect = True;
    Window w = XCreateWindow(d, DefaultRootWindow(d), x, y, width, height, 0, CopyFromParent, InputOutput,
                             CopyFromParent, CWBackPixel | CWOverrideRedirect, &a);
    XMapWindow(d, w);
    // Waits until the server has handled the requests, so that another connection can see the
    // window at once.
    XSync(d, False);
    return w;
}

XvfbSession::~XvfbSession() {
    if (ownDisplay_) XCloseDisplay(static_cast<::Display*>(ownDisplay_));
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

unsigned long XvfbSession::FindWindow(const std::string& title, int timeoutMs) {
    ::Display* d = XOpenDisplay(display_.c_str());
    if (!d) return 0;
    unsigned long found = 0;
    // Counts only the sleeps, not the time the searches take: a timeout of 100 allows three
    // searches, at 0, 50 and 100, and 0 still allows one.
    for (int waited = 0; !found && waited <= timeoutMs; waited += 50) {
        g_previousErrorHandler = XSetErrorHandler(IgnoreVanishedWindows);
        found = Search(d, DefaultRootWindow(d), title);
        // The round trip brings in errors still on their way while the handler that ignores
        // BadWindow is in place.
        XSync(d, False);
        XSetErrorHandler(g_previousErrorHandler);
        if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    XCloseDisplay(d);
    return found;
}

bool XvfbSession::WindowRect(unsigned long window, int* x, int* y, int* width, int* height) {
    ::Display* d = XOpenDisplay(display_.c_str());
    if (!d) return false;
    g_previousErrorHandler = XSetErrorHandler(IgnoreVanishedWindows);
    XWindowAttributes a;
    Window child = 0;
    // A window's own x and y are relative to its parent, which may be a window manager's frame, so
    // its corner (0, 0) is translated to root coordinates.
    bool ok = XGetWindowAttributes(d, window, &a) &&
              XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, x, y, &child);
    if (ok) {
        *width = a.width;
        *height = a.height;
    }
    XSync(d, False);
    XSetErrorHandler(g_previousErrorHandler);
    XCloseDisplay(d);
    return ok;
}

uint32_t XvfbSession::ScreenPixel(int x, int y) {
    ::Display* d = XOpenDisplay(display_.c_str());
    if (!d) return 0xFFFFFFFF;
    XImage* img = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
    // Colours are cut to 24 bits, so 0xFFFFFFFF cannot be a pixel and marks a failure; white is
    // 0x00FFFFFF.
    uint32_t c = img ? static_cast<uint32_t>(XGetPixel(img, 0, 0)) & 0xFFFFFF : 0xFFFFFFFF;
    if (img) XDestroyImage(img);
    XCloseDisplay(d);
    return c;
}

bool XvfbSession::RequestClose(unsigned long window) {
    ::Display* d = XOpenDisplay(display_.c_str());
    if (!d) return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the message goes to the client that created the window. True means
    // only that it was sent; the window may stay open.
    bool ok = XSendEvent(d, window, False, NoEventMask, &e) != 0;
    XFlush(d);
    XCloseDisplay(d);
    return ok;
}

bool XvfbSession::Screenshot(const std::string& path) {
    std::string cmd = "DISPLAY=" + display_ + " import -window root '" + path + "' 2>/dev/null";
    return std::system(cmd.c_str()) == 0;
}

bool XvfbSession::XDoTool(const std::string& arguments) {
    // The shell splits arguments into words, so a caller has to quote text that contains spaces.
    std::string cmd = "DISPLAY=" + display_ + " xdotool " + arguments + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

}  // namespace kal::test
