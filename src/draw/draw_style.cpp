/*
 * Keeps the one style record that shapes are drawn with and changes it from arguments that were
 * already read. SetFillStyle selects a fill and stores just the fields belonging to it, so the
 * settings of the other fills survive a switch. SetFormStyle gathers decoration bits, and its edge
 * and shadow helpers also store colour and size.
 */
#include "draw/draw_style.h"

#include "runtime/error_codes.h"

namespace kal {

namespace {

DrawStyle g_style;

bool DecorationSizeOk(int32_t n) { return n >= kMinDecorationSize && n <= kMaxDecorationSize; }

// Both checks come before the first store, so a refused call changes nothing. With argc 1 the edge
// is switched on with its earlier colour and size.
ErrorCode SetEdge(const FormStyleArgs& a) {
    if (a.argc > 3) return kErrTooManyArguments;
    if (a.argc >= 3 && !DecorationSizeOk(a.size)) return kErrWrongUsage;
    if (a.argc >= 2) g_style.edgeColour = a.colour;
    if (a.argc >= 3) g_style.edgeSize = a.size;
    g_style.formStyle |= kFormEdge;
    return kOk;
}

ErrorCode SetShadow(const FormStyleArgs& a) {
    if (a.argc >= 4) g_style.shadowDirection = a.direction;
    if (a.argc >= 3 && !DecorationSizeOk(a.size)) return kErrWrongUsage;
    if (a.argc >= 2) g_style.shadowColour = a.colour;
    if (a.argc >= 3) g_style.shadowDistance = a.size;
    // Added to the set, so edge and shadow can be on together: 1 | 64 | 32 gives 97.
    g_style.formStyle |= kFormShadow;
    return kOk;
}

}  // namespace

DrawStyle& CurrentDrawStyle() { return g_style; }
void ResetDrawStyle() { g_style = DrawStyle{}; }

ErrorCode SetFillStyle(const FillStyleArgs& a) {
    switch (a.style) {
        case static_cast<int32_t>(FillStyle::None):
            g_style.fill = FillStyle::None;
            g_style.outlineThickness = a.hasThickness && a.thickness > 1 ? a.thickness : 1;
            return kOk;
        case static_cast<int32_t>(FillStyle::Colour):
            g_style.fill = FillStyle::Colour;
            return kOk;
        case static_cast<int32_t>(FillStyle::Gradient):
            g_style.fill = FillStyle::Gradient;
            g_style.gradientType = a.gradientType;
            g_style.gradientStart = a.gradientStart;
            g_style.gradientEnd = a.gradientEnd;
            g_style.gradientAngle = a.gradientAngle;
            return kOk;
        case static_cast<int32_t>(FillStyle::Texture):
            g_style.fill = FillStyle::Texture;
            g_style.textureBrush = a.textureBrush;
            return kOk;
        default:
            return kErrWrongUsage;
    }
}

ErrorCode SetFormStyle(const FormStyleArgs& a) {
    // A bit test, not a comparison: style 17 also resets the set to 1 and drops the anti-alias
    // bit.
    if (a.style & kFormNormal) {
        g_style.formStyle = kFormNormal;
        return kOk;
    }
    if (a.style == kFormEdge) return SetEdge(a);
    if (a.style == kFormShadow) return SetShadow(a);
    if (a.argc > 1) return kErrTooManyArguments;
    g_style.formStyle |= a.style;
    return kOk;
}

}  // namespace kal
