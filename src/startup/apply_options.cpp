// Applying the parsed command-line options to the player's settings.
#include <strings.h>

#include <cstring>

#include "runtime/memory.h"
#include "startup/options.h"

namespace kal {
namespace {

struct ExeTypeName {
    const char* name;
    int value;
};
const ExeTypeName kExeTypes[] = {
    {"CLASSIC", 0}, {"MORPHOS", 1}, {"AMIGAOS4", 2}, {"WARPOS", 3}, {"AROS", 4},
    {"APPLET", 5},  {"WIN32", 6},   {"LINUX", 7},    {"MACOS", 8},
};

int ToOptionInt(double v) {
    if (v != v) return 0;
    if (v > 9.2e18) v = 9.2e18;
    if (v < -9.2e18) v = -9.2e18;
    return static_cast<int>(static_cast<uint32_t>(static_cast<int64_t>(v)));
}

// Parses a number option into *out when it was given.
ErrorCode Number(const OptionValues* values, int option, int* out) {
    const char* text = values->slot[option];
    if (!text) return kOk;
    double v = 0;
    if (ErrorCode e = ParseOptionNumber(text, &v)) return e;
    *out = ToOptionInt(v);
    return kOk;
}

ErrorCode ApplyBackfill(PlayerState* s, const OptionValues* v) {
    const char* kind = v->slot[kOptBackfill];
    if (!kind) return kOk;
    int k;
    if (strcasecmp(kind, "COLOR") == 0) k = 1;
    else if (strcasecmp(kind, "RAINBOW") == 0 || strcasecmp(kind, "GRADIENT") == 0) k = 2;
    else if (strcasecmp(kind, "TEXTURE") == 0) k = 3;
    else if (strcasecmp(kind, "PICTURE") == 0) k = 4;
    else return kErrWrongBackfill;
    bool brush = v->slot[kOptBrush], brushFile = v->slot[kOptBrushFile];
    if (brush && brushFile) return kErrWrongBackfill;
    s->backfillKind = k;
    bool start = v->slot[kOptStartColor], end = v->slot[kOptEndColor];
    if ((k == 1 && !start) || (k == 2 && (!start || !end)) || (k >= 3 && !brush && !brushFile))
        return kErrWrongBackfill;
    if (ErrorCode e = Number(v, kOptBrush, &s->backfillBrush)) return e;
    if (brushFile) {
        size_t n = std::strlen(v->slot[kOptBrushFile]) + 1;
        FreeMem(s->backfillBrushFile);
        s->backfillBrushFile = static_cast<char*>(AllocRaw(n));
        if (!s->backfillBrushFile) return kErrOutOfMemory;
        std::memcpy(s->backfillBrushFile, v->slot[kOptBrushFile], n);
    }
    if (ErrorCode e = Number(v, kOptStartColor, &s->backfillColor)) return e;
    return Number(v, kOptEndColor, &s->backfillEndColor);
}

}  // namespace

ErrorCode ApplyOptions(PlayerState* s, const OptionValues* v) {
    auto given = [v](int option) { return v->slot[option] != nullptr; };
    if (given(kOptCompile)) s->compileRequested = 1;
    if (ErrorCode e = Number(v, kOptModeId, &s->modeId)) return e;
    if (given(kOptWindow)) s->windowed = 1;
    if (given(kOptBorderless)) s->borderless = 1;
    if (given(kOptSizeable)) s->sizeable = 1;
    if (ErrorCode e = ApplyBackfill(s, v)) return e;
    if (given(kOptHideTitleBar)) s->hideTitleBar = 1;
    if (ErrorCode e = Number(v, kOptDepth, &s->depth)) return e;
    if (given(kOptQuiet)) s->quiet = 1;
    // PUBSCREEN: accepted and ignored.
    if (ErrorCode e = Number(v, kOptMasterVolume, &s->masterVolume)) return e;
    if (given(kOptFixed)) s->fixed = 1;
    if (given(kOptNoSound)) s->noSound = 1;
    if (const char* type = v->slot[kOptExeType]) {
        bool known = false;
        for (const ExeTypeName& t : kExeTypes) {
            if (strcasecmp(t.name, type) == 0) {
                s->exeType = t.value;
                known = true;
            }
        }
        if (!known) return kErrUnknownExeType;
    }
    if (given(kOptBestFit)) s->bestFit = 1;
    if (given(kOptScalePicture)) s->scalePicture = 1;
    if (ErrorCode e = Number(v, kOptPicXPos, &s->pictureX)) return e;
    if (ErrorCode e = Number(v, kOptPicYPos, &s->pictureY)) return e;
    if (ErrorCode e = Number(v, kOptPicTrans, &s->pictureTransparency)) return e;
    if (given(kOptPrivate1)) s->exportCommands = 1;
    if (given(kOptNoHide)) s->noHide = 1;
    // FULLSCREEN, OWNSCREEN and FAKEFULLSCREEN exclude each other; a pair is
    // refused where the first of the two is applied.
    if (given(kOptOwnScreen) && (given(kOptFullScreen) || given(kOptFakeFullScreen))) return kErrWrongArguments;
    if (given(kOptOwnScreen)) s->windowed = 0;
    if (ErrorCode e = Number(v, kOptScrWidth, &s->screenWidth)) return e;
    if (ErrorCode e = Number(v, kOptScrHeight, &s->screenHeight)) return e;
    if (given(kOptHidePointer)) s->hidePointer = 1;
    if (given(kOptNoModeSwitch)) s->noModeSwitch = 1;
    if (given(kOptFakeFullScreen) && given(kOptFullScreen)) return kErrWrongArguments;
    if (given(kOptFakeFullScreen)) s->displayModeKind = 6;
    if (given(kOptFullScreen)) s->displayModeKind = 2;
    // USEQUARTZ: accepted and ignored.
    return kOk;
}

}  // namespace kal
