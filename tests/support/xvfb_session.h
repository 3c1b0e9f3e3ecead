// A private X server for tests of the SDL backend: starts Xvfb on a free
// display, points DISPLAY at it, and reads the screen and sends window
// manager messages the way a person's desktop would.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace kal::test {

class XvfbSession {
public:
    // width x height x 24; Ok() is false when Xvfb cannot be started.
    XvfbSession(int width, int height);
    ~XvfbSession();
    bool Ok() const { return pid_ > 0; }
    const std::string& Display() const { return display_; }

    // The id of the first mapped window with that title, 0 when none
    // appears within timeoutMs.
    unsigned long FindWindow(const std::string& title, int timeoutMs);
    // The window's position on the screen and its size; false when it
    // cannot be read.
    bool WindowRect(unsigned long window, int* x, int* y, int* width, int* height);
    // The colour 0xRRGGBB of the screen at (x, y).
    uint32_t ScreenPixel(int x, int y);
    // Asks the window to close, as its close button does.
    bool RequestClose(unsigned long window);
    // Saves the screen as PNG (with ImageMagick's import, for a person to look at).
    bool Screenshot(const std::string& path);
    // Maps a plain window of that colour (the desktop's content, or a
    // window to give the focus to); it stays until the session ends.
    // Returns its id, 0 when it cannot.
    unsigned long ShowColouredWindow(int x, int y, int width, int height, uint32_t rgb);
    // Runs xdotool with the arguments; true when it succeeded.
    bool XDoTool(const std::string& arguments);

private:
    pid_t pid_ = -1;
    void* ownDisplay_ = nullptr;  // holds the coloured windows
    std::string display_;
};

}  // namespace kal::test
