// Applying the parsed command-line options to the player's settings.
#include <cstring>
#include <optional>

#include "runtime/memory.h"
#include "startup/options.h"

namespace kal {
namespace {

// Converts by way of int64 and uint32, so a value past the int range keeps its low 32 bits instead
// of hitting an undefined conversion: 4294967295 becomes -1. Fractions are cut, so 2.9 becomes 2.
// NaN gives 0, and the limits at 9.2e18 keep the value inside int64.
int ToOptionInt(double v) {
    if (v != v) return 0;
    if (v > 9.2e18) v = 9.2e18;
    if (v < -9.2e18) v = -9.2e18;
    return static_cast<int>(static_cast<uint32_t>(static_cast<int64_t>(v)));
}

// Parses a number option into *out when it was given.
ErrorCode Number(const OptionValues* values, int option, int* out) {
    // An option that was not given leaves *out at the value it already had, and so does text that
    // fails to parse.
    const char* text = values->slot[option];
    if (!text) return kOk;
    double v = 0;
    if (ErrorCode e = ParseOptionNumber(text, &v)) return e;
    *out = ToOptionInt(v);
    return kOk;
}

// Without BACKFILL nothing is touched, so BRUSH, BRUSHFILE and the two colours count only beside
// it. Color needs STARTCOLOR, Gradient needs both colours, and Texture or Picture needs either
// BRUSH or BRUSHFILE; giving both of those is refused whatever the kind. The kind is stored before
// the colour and brush needs are checked, so a refused call can leave it changed.
ErrorCode ApplyBackfill(PlayerState* s, const OptionValues* v) {
    const char* kind = v->slot[kOptBackfill];
    if (!kind) return kOk;
    std::optional<BackfillKind> k = KindFromName(kBackfillNames, kind);
    if (!k) return kErrWrongBackfill;
    bool brush = v->slot[kOptBrush], brushFile = v->slot[kOptBrushFile];
    if (brush && brushFile) return kErrWrongBackfill;
    s->backfillKind = *k;
    bool start = v->slot[kOptStartColor], end = v->slot[kOptEndColor];
    bool needsBrush = *k == BackfillKind::Texture || *k == BackfillKind::Picture;
    if ((*k == BackfillKind::Color && !start) || (*k == BackfillKind::Gradient && (!start || !end)) ||
        (needsBrush && !brush && !brushFile))
        return kErrWrongBackfill;
    if (ErrorCode e = Number(v, kOptBrush, &s->backfillBrush)) return e;
    if (brushFile) {
        // The slot text lies in the parse buffer, which InitPlayer frees right after ApplyOptions,
        // so the settings need their own copy. ShutdownPlayer frees that copy.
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

// Works down the options in a fixed order and returns at the first error, with the settings
// applied up to then left in place. Options that were not given keep the defaults set earlier by
// InitPlayer.
ErrorCode ApplyOptions(PlayerState* s, const OptionValues* v) {
    auto given = [v](int option) { return v->slot[option] != nullptr; };
    if (given(kOptCompile)) s->compileRequested = true;
    if (ErrorCode e = Number(v, kOptModeId, &s->modeId)) return e;
    if (given(kOptWindow)) s->windowed = true;
    if (given(kOptBorderless)) s->borderless = true;
    if (given(kOptSizeable)) s->sizeable = true;
    if (ErrorCode e = ApplyBackfill(s, v)) return e;
    if (given(kOptHideTitleBar)) s->hideTitleBar = true;
    if (ErrorCode e = Number(v, kOptDepth, &s->depth)) return e;
    if (given(kOptQuiet)) s->quiet = true;
    // PUBSCREEN: accepted and ignored.
    if (ErrorCode e = Number(v, kOptMasterVolume, &s->masterVolume)) return e;
    if (given(kOptFixed)) s->fixed = true;
    if (given(kOptNoSound)) s->noSound = true;
    if (const char* type = v->slot[kOptExeType]) {
        std::optional<ExeType> known = KindFromName(kExeTypeNames, type);
        if (!known) return kErrUnknownExeType;
        s->exeType = *known;
    }
    if (given(kOptBestFit)) s->bestFit = true;
    if (given(kOptScalePicture)) s->scalePicture = true;
    if (ErrorCode e = Number(v, kOptPicXPos, &s->pictureX)) return e;
    if (ErrorCode e = Number(v, kOptPicYPos, &s->pictureY)) return e;
    if (ErrorCode e = Number(v, kOptPicTrans, &s->pictureTransparency)) return e;
    // Makes PlayerMain write the command list and end without opening an applet.
    if (given(kOptPrivate1)) s->exportCommands = true;
    if (given(kOptNoHide)) s->noHide = true;
    // FULLSCREEN, OWNSCREEN and FAKEFULLSCREEN exclude each other; a pair is
    // refused where the first of the two is applied.
    if (given(kOptOwnScreen) && (given(kOptFullScreen) || given(kOptFakeFullScreen))) return kErrWrongArguments;
    // Comes after WINDOW above, so OWNSCREEN wins when both are given.
    if (given(kOptOwnScreen)) s->windowed = false;
    if (ErrorCode e = Number(v, kOptScrWidth, &s->screenWidth)) return e;
    if (ErrorCode e = Number(v, kOptScrHeight, &s->screenHeight)) return e;
    if (given(kOptHidePointer)) s->hidePointer = true;
    if (given(kOptNoModeSwitch)) s->noModeSwitch = true;
    if (given(kOptFakeFullScreen) && given(kOptFullScreen)) return kErrWrongArguments;
    // With neither switch given, the display mode keeps its earlier value.
    if (given(kOptFakeFullScreen)) s->displayModeKind = DisplayModeKind::FakeFullScreen;
    if (given(kOptFullScreen)) s->displayModeKind = DisplayModeKind::FullScreen;
    // USEQUARTZ: accepted and ignored.
    return kOk;
}

}  // namespace kal
