// The player's settings and run-time record: one per program, created by
// PlayerMain, reachable from commands through the registry key "clargs".
#pragma once

#include <cstdint>

namespace kal {

// An option of the command line that is not in the option table; the
// script reads these with GetCommandLine.
struct CustomArgument {
    CustomArgument* next = nullptr;
    char* name = nullptr;   // heap copy, without the leading '-'
    char* value = nullptr;  // heap copy, or null
};

inline constexpr int kNoPosition = -100000;  // "not given" for window and picture positions
inline constexpr uint32_t kNoApplet = 0xDEADC0DE;

struct PlayerState {
    char scriptPath[1024];
    char programPath[1024];
    char compileTarget[1024];
    int modeId;
    int windowed;
    int displayModeKind;   // 0 as configured, 1 window, 2 full screen, 3 ask, 4 manual, 5 own screen, 6 fake full screen
    int borderless;
    int sizeable;
    int fixed;
    int backfillKind;      // 0 none, 1 colour, 2 gradient, 3 texture, 4 picture
    int backfillColor;
    int backfillEndColor;
    int pictureX;
    int pictureY;
    int hideTitleBar;
    int backfillBrush;
    int appletBorderless;
    int appletSizeable;
    int appletFixed;
    int appletBackfillKind;
    int appletBackfillColor;
    int appletBackfillEndColor;
    int appletPictureX;
    int appletPictureY;
    int appletHideTitleBar;
    int appletBackfillBrush;
    int appletScreenWidth;
    int appletScreenHeight;
    int appletScreenDepth;
    int appletHidePointer;
    int appletDisplayMode;
    int appletNoModeSwitch;
    int bestFit;
    int scalePicture;
    int pictureTransparency;
    char* backfillBrushFile;
    int depth;
    char title[256];
    int desktopDisplay;
    int quiet;
    int noSound;
    int masterVolume;
    int displayWidth;
    int displayHeight;
    int displayColor;
    int displayX;
    int displayY;
    int isApplet;
    int compileRequested;
    int exeType;
    uint8_t* bytecode;
    uint32_t bytecodeSize;
    char errorText[2048];
    uint32_t appletOffset;
    char infoText[5][256];
    int exportCommands;
    int noHide;
    int screenWidth;
    int screenHeight;
    int hidePointer;
    int noModeSwitch;
    CustomArgument* customArguments;
};

// The defaults InitPlayer sets before the command line is applied.
void SetPlayerDefaults(PlayerState* s);

}  // namespace kal
