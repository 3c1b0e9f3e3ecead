// The player's settings and run-time record: one per program, created by
// PlayerMain, reachable from commands through the registry key "clargs".
#pragma once

#include <cstdint>
#include <type_traits>

#include "format/settings_kinds.h"

namespace kal {

// An option of the command line that is not in the option table; the
// script reads these with GetCommandLine.
struct CustomArgument {
    CustomArgument* next = nullptr;
    char* name = nullptr;   // heap copy, without the leading '-'
    char* value = nullptr;  // heap copy, or null
};

// Allocated zero-filled by PlayerMain (so every member is trivial and zero
// is a valid value of each); SetPlayerDefaults then sets the defaults.
struct PlayerState {
    char scriptPath[1024];
    char programPath[1024];
    char compileTarget[1024];
    int modeId;
    bool windowed;
    DisplayModeKind displayModeKind;
    bool borderless;
    bool sizeable;
    bool fixed;
    BackfillKind backfillKind;
    int backfillColor;
    int backfillEndColor;
    int pictureX;
    int pictureY;
    bool hideTitleBar;
    int backfillBrush;
    // The applet's settings (sections 16..25); they override the command
    // line when the display opens.
    SwitchOverride appletBorderless;
    SwitchOverride appletSizeable;
    SwitchOverride appletFixed;
    BackfillKind appletBackfillKind;  // None: not given
    int appletBackfillColor;
    int appletBackfillEndColor;
    int appletPictureX;
    int appletPictureY;
    SwitchOverride appletHideTitleBar;
    int appletBackfillBrush;
    int appletScreenWidth;   // -1: not given
    int appletScreenHeight;
    int appletScreenDepth;
    SwitchOverride appletHidePointer;
    DisplayModeKind appletDisplayMode;  // AsConfigured: not given
    SwitchOverride appletNoModeSwitch;
    bool bestFit;
    bool scalePicture;
    int pictureTransparency;
    char* backfillBrushFile;
    int depth;
    char title[256];
    bool desktopDisplay;
    bool quiet;
    bool noSound;
    int masterVolume;
    int displayWidth;
    int displayHeight;
    int displayColor;
    int displayX;
    int displayY;
    bool isApplet;
    bool compileRequested;
    ExeType exeType;
    uint8_t* bytecode;
    uint32_t bytecodeSize;
    char errorText[2048];
    uint32_t appletOffset;
    char infoText[5][256];
    bool exportCommands;
    bool noHide;
    int screenWidth;
    int screenHeight;
    bool hidePointer;
    bool noModeSwitch;
    CustomArgument* customArguments;
};
static_assert(std::is_trivially_default_constructible_v<PlayerState>, "PlayerMain allocates it zero-filled");

// The defaults InitPlayer sets before the command line is applied.
void SetPlayerDefaults(PlayerState* s);

}  // namespace kal
