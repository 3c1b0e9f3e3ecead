// The drawing style every shape is made with: how shapes are filled
// (SetFillStyle) and decorated (SetFormStyle). One process-wide record,
// changed and read on the script thread only.
#pragma once

#include <cstdint>

#include "runtime/error_codes.h"

namespace kal {

enum class FillStyle : int32_t { None = 0, Colour = 1, Gradient = 2, Texture = 3 };

// Bits of formStyle (NORMAL resets the set to itself).
enum FormStyleBits : int32_t {
    kFormNormal = 1,
    kFormAntiAlias = 16,
    kFormShadow = 32,
    kFormEdge = 64,
};

enum class ShadowDirection : int32_t {
    North = 0,
    NorthEast = 1,
    East = 2,
    SouthEast = 3,
    South = 4,
    SouthWest = 5,
    West = 6,
    NorthWest = 7,
};

// Edge sizes and shadow distances.
inline constexpr int32_t kMinDecorationSize = 1;
inline constexpr int32_t kMaxDecorationSize = 64;
// The gradient type #LINEAR (stored; only the angle shapes a gradient).
inline constexpr int32_t kGradientLinear = 2;

struct DrawStyle {
    FillStyle fill = FillStyle::None;
    int32_t outlineThickness = 1;
    int32_t gradientType = kGradientLinear;
    uint32_t gradientStart = 255;
    uint32_t gradientEnd = 0;
    int32_t gradientAngle = 0;
    int32_t textureBrush = 0;
    int32_t formStyle = kFormNormal;
    int32_t edgeSize = 2;
    uint32_t edgeColour = 0x0093DD;  // with a transparency byte
    int32_t shadowDistance = 4;
    int32_t shadowDirection = static_cast<int32_t>(ShadowDirection::SouthEast);  // stored unchecked
    uint32_t shadowColour = 0;

    bool AntiAlias() const { return (formStyle & kFormAntiAlias) != 0; }
    // Edge and shadow only decorate filled shapes.
    bool HasEdge() const { return fill != FillStyle::None && (formStyle & kFormEdge); }
    bool HasShadow() const { return fill != FillStyle::None && (formStyle & kFormShadow); }
};

DrawStyle& CurrentDrawStyle();
// Back to the initial values (library start, tests).
void ResetDrawStyle();

// SetFillStyle with its arguments read: style, and for FILLNONE the
// thickness (count = how many arguments came after the style). Values
// below 1 keep the outline at least one pixel wide. 1055 for another style.
struct FillStyleArgs {
    int32_t style = 0;
    int32_t thickness = 1;
    bool hasThickness = false;
    int32_t gradientType = kGradientLinear;
    uint32_t gradientStart = 0, gradientEnd = 0;
    int32_t gradientAngle = 0;
    int32_t textureBrush = 0;
};
ErrorCode SetFillStyle(const FillStyleArgs& args);

// SetFormStyle: argc counts every argument including the style. 1055 for a
// size or distance outside 1..64 (edge: nothing stored; shadow: the
// direction is stored before the distance is checked), 1192 when a style
// other than EDGE and SHADOW gets more than the style itself.
struct FormStyleArgs {
    int32_t style = kFormNormal;
    int argc = 1;
    uint32_t colour = 0;
    int32_t size = 0;       // edge size or shadow distance
    int32_t direction = 0;  // shadow direction
};
ErrorCode SetFormStyle(const FormStyleArgs& args);

}  // namespace kal
