// The command line: one applet file name and named options. Names that are
// not in the option table reach the script as custom arguments.
#pragma once

#include "runtime/error_codes.h"
#include "runtime/player_state.h"

namespace kal {

inline constexpr int kOptionCount = 33;
inline constexpr int kParseBufferSize = 4096;

enum OptionNumber : int {
    kOptModeId = 1, kOptWindow, kOptBorderless, kOptSizeable, kOptBackfill, kOptHideTitleBar,
    kOptBrush, kOptStartColor, kOptEndColor, kOptDepth, kOptCompile, kOptQuiet, kOptPubScreen,
    kOptBrushFile, kOptMasterVolume, kOptFixed, kOptNoSound, kOptExeType, kOptBestFit,
    kOptScalePicture, kOptPicXPos, kOptPicYPos, kOptPicTrans, kOptFullScreen, kOptPrivate1,
    kOptUseQuartz, kOptNoHide, kOptOwnScreen, kOptScrWidth, kOptScrHeight, kOptFakeFullScreen,
    kOptHidePointer, kOptNoModeSwitch,
};

struct OptionSpec {
    const char* name;
    int number;
    bool takesValue;
};
extern const OptionSpec kOptionTable[kOptionCount];

// Slot 0: the file name; slot n: the value text of option n, or a non-null
// mark for a switch that was given. Texts point into the parse buffer.
struct OptionValues {
    const char* slot[kOptionCount + 1] = {};
    char* parseBuffer = nullptr;  // owned; free with FreeOptionValues
};

// The text the parser reads: with argc == 0 the raw command line of the
// process (from /proc/self/cmdline, joined the same way); otherwise
// arguments 1..argc-1 joined with single blanks, each argument that does not
// begin with '-' enclosed in double quotes.
char* BuildCommandText(int argc, char** argv);

// Fills values and the custom arguments of state; also stores programPath,
// scriptPath (slot 0) and compileTarget (slot 11). Codes 0, kErrOutOfMemory, kErrNoScriptFile, kErrWrongArguments.
// The parse buffer is handed to values even on failure.
ErrorCode ParseCommandLine(int argc, char** argv, PlayerState* state, OptionValues* values);
// The same on an already built text (takes ownership of text).
ErrorCode ParseCommandText(char* text, PlayerState* state, OptionValues* values);
void FreeOptionValues(OptionValues* values);

ErrorCode ApplyOptions(PlayerState* state, const OptionValues* values);

// '-'? then '$'hex | '%'binary | "0x"hex | decimal number starting with a digit.
ErrorCode ParseOptionNumber(const char* text, double* result);

void FreeCustomArguments(PlayerState* state);

}  // namespace kal
