/*
 * Implements the script's drawing commands. Each one checks the argument count, reads its
 * arguments by stack position, and hands them to the drawing or style code, whose error code it
 * returns. The shape and line commands also pass the current draw style, while plotting, reading a
 * pixel and clearing do not. CmdPolygon does the most work here, because it reads tables and needs
 * the polygon's size before it can resolve percentages.
 */
#include "draw/draw_commands.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "commands/args.h"
#include "draw/arc.h"
#include "draw/box.h"
#include "runtime/error_codes.h"
#include "draw/draw_style.h"
#include "draw/line.h"
#include "draw/pixels.h"
#include "draw/polygon.h"
#include "draw/shape_renderer.h"
#include "runtime/error_state.h"
#include "vm/convert.h"

namespace kal {

namespace {

// A colour left out counts as 0, which is opaque black.
uint32_t Colour(ScriptState* L, int n) { return static_cast<uint32_t>(OptInteger(L, n, 0)); }

// A number in a polygon's options that may be a percentage of base.
int32_t FieldPercent(ScriptState* L, int index, int32_t base, int argument) {
    // A numeric string such as "50" is taken as a plain number further down; only other strings
    // are parsed as percentages.
    if (TypeAt(L, index) == kTypeString && !IsNumberAt(L, index)) {
        const char* s = ToStringAt(L, index);
        double x = 0;
        const char* end = ReadDecimal(s, &x);
        // end == s means that no number was read at all.
        if (end == s || *end != '%' || x < 0) {
            SetErrorArgNumber(argument);
            RaiseError(L, kErrPercentFormat);
        }
        // "50%" with a base of 200 gives 100.
        return NumberToInteger(x * base / 100);
    }
    return NumberToInteger(CheckFieldNumber(L, index, "scale"));
}

// The sixth argument of Polygon: a rotation, or {rotate, scale = {w, h}}.
void ReadPolygonOptions(ScriptState* L, int32_t width, int32_t height, int32_t* rotation, PolygonScale* scale) {
    // Anything but a table is read as the rotation, and a missing argument gives 0.
    if (ArgType(L, 6) != kTypeTable) {
        *rotation = OptInteger(L, 6, 0);
        return;
    }
    PushString(L, "rotate");
    GetTable(L, 6);
    // Without a "rotate" entry the caller's rotation stays as it was.
    if (TypeAt(L, -1) != kTypeNil) *rotation = NumberToInteger(CheckFieldNumber(L, -1, "rotate"));
    Pop(L, 1);
    PushString(L, "scale");
    GetTable(L, 6);
    // Any other type for "scale" is passed over, and scale->set keeps the caller's value.
    if (TypeAt(L, -1) == kTypeTable) {
        // The absolute index stays right while entries are pushed and popped above the table.
        const int t = GetTop(L);
        // Entry 0 is the width and entry 1 the height, each resolved against the polygon's own
        // size in that direction.
        RawGetIndex(L, t, 0);
        scale->width = FieldPercent(L, -1, width, 6);
        Pop(L, 1);
        RawGetIndex(L, t, 1);
        scale->height = FieldPercent(L, -1, height, 6);
        Pop(L, 1);
        scale->set = true;
    }
    Pop(L, 1);
}

// The polygon's coordinates: 2 x count numbers from index 0; a missing or
// non-number entry is 1188 with the text "polygon".
std::vector<double> ReadPoints(ScriptState* L, int32_t count) {
    std::vector<double> c;
    c.reserve(2 * static_cast<size_t>(count));
    // A count of 3 reads entries 0 to 5, with x at the even and y at the odd ones. The caller must
    // have limited count already, since it also sets the size of the reservation.
    for (int32_t i = 0; i < 2 * count; ++i) {
        RawGetIndex(L, 3, i);
        if (TypeAt(L, -1) == kTypeNil) {
            SetErrorArgText("polygon");
            RaiseError(L, kErrNumberFieldExpected);
        }
        c.push_back(CheckFieldNumber(L, -1, "polygon"));
        Pop(L, 1);
    }
    return c;
}

}  // namespace

int CmdBox(ScriptState* L) {
    CheckArgs(L, 4, 7);
    BoxRequest r;
    r.x = CheckInteger(L, 1), r.y = CheckInteger(L, 2);
    r.width = CheckInteger(L, 3), r.height = CheckInteger(L, 4);
    r.colour = Colour(L, 5);
    r.roundness = OptInteger(L, 6, 0);
    r.rotation = OptInteger(L, 7, 0);
    // The size is tested after every argument has been read, so a bad argument further on is
    // reported first.
    if (r.width <= 0 || r.height <= 0) return kErrWrongUsage;
    return DrawBox(r, CurrentDrawStyle());
}

int CmdCircle(ScriptState* L) {
    CheckArgs(L, 3, 4);
    ShapeRequest r;
    r.x = CheckInteger(L, 1), r.y = CheckInteger(L, 2);
    const int32_t radius = CheckInteger(L, 3);
    r.colour = Colour(L, 4);
    if (radius < 1) return kErrWrongUsage;
    r.geometry.kind = ShapeKind::Circle;
    // Both radii are set alike, as the geometry has no separate radius for circles.
    r.geometry.rx = r.geometry.ry = radius;
    return DrawShape(r, CurrentDrawStyle());
}

int CmdEllipse(ScriptState* L) {
    CheckArgs(L, 4, 6);
    ShapeRequest r;
    r.x = CheckInteger(L, 1), r.y = CheckInteger(L, 2);
    r.geometry.rx = CheckInteger(L, 3), r.geometry.ry = CheckInteger(L, 4);
    r.colour = Colour(L, 5);
    r.geometry.rotation = OptInteger(L, 6, 0);
    if (r.geometry.rx <= 0 || r.geometry.ry <= 0) return kErrWrongUsage;
    r.geometry.kind = ShapeKind::Ellipse;
    return DrawShape(r, CurrentDrawStyle());
}

int CmdArc(ScriptState* L) {
    CheckArgs(L, 6, 9);
    ArcRequest a;
    a.x = CheckInteger(L, 1), a.y = CheckInteger(L, 2);
    a.rx = CheckInteger(L, 3), a.ry = CheckInteger(L, 4);
    a.start = CheckInteger(L, 5), a.end = CheckInteger(L, 6);
    a.colour = Colour(L, 7);
    // Arcs run clockwise unless the eighth argument is 0.
    a.clockwise = OptInteger(L, 8, 1) != 0;
    a.rotation = OptInteger(L, 9, 0);
    return DrawArc(a, CurrentDrawStyle());
}

int CmdPolygon(ScriptState* L) {
    CheckArgs(L, 4, 6);
    const int32_t x = CheckInteger(L, 1), y = CheckInteger(L, 2);
    CheckTable(L, 3);
    const int32_t count = CheckInteger(L, 4);
    const uint32_t colour = Colour(L, 5);
    // This has to come before ReadPoints: it bounds the allocation and guarantees that points[0]
    // and points[1] exist for the bounds below.
    if (count < 2 || count > kMaxPolygonPoints) return kErrWrongUsage;
    const std::vector<double> points = ReadPoints(L, count);
    // The scale's percentages refer to the polygon's own size.
    double minX = points[0], maxX = points[0], minY = points[1], maxY = points[1];
    for (int32_t i = 0; i < count; ++i) {
        minX = std::min(minX, points[2 * i]), maxX = std::max(maxX, points[2 * i]);
        minY = std::min(minY, points[2 * i + 1]), maxY = std::max(maxY, points[2 * i + 1]);
    }
    int32_t rotation = 0;
    PolygonScale scale;
    // The + 1 counts both end pixels: x from 10 to 19 gives a width of 10, so a scale of "50%"
    // becomes 5.
    ReadPolygonOptions(L, NumberToInteger(std::nearbyint(maxX) - std::nearbyint(minX) + 1),
                       NumberToInteger(std::nearbyint(maxY) - std::nearbyint(minY) + 1), &rotation, &scale);
    ShapeRequest r;
    // BuildPolygon fills in the whole request, including position and colour, and nothing is drawn
    // if it fails.
    if (ErrorCode e = BuildPolygon(points, x, y, colour, rotation, scale, &r)) return e;
    return DrawShape(r, CurrentDrawStyle());
}

int CmdLine(ScriptState* L) {
    CheckArgs(L, 4, 6);
    LineRequest r;
    r.x1 = CheckInteger(L, 1), r.y1 = CheckInteger(L, 2);
    r.x2 = CheckInteger(L, 3), r.y2 = CheckInteger(L, 4);
    r.colour = Colour(L, 5);
    r.thickness = OptInteger(L, 6, 1);
    return DrawLine(r, CurrentDrawStyle());
}

int CmdPlot(ScriptState* L) {
    CheckArgs(L, 2, 3);
    const int32_t x = CheckInteger(L, 1), y = CheckInteger(L, 2);
    return PlotPoint(x, y, Colour(L, 3));
}

int CmdReadPixel(ScriptState* L) {
    CheckArgs(L, 2, 2);
    const int32_t x = CheckInteger(L, 1), y = CheckInteger(L, 2);
    uint32_t value = 0;
    // On failure nothing has been pushed, and the error code is returned in place of the 1 below.
    if (ErrorCode e = ReadPoint(x, y, &value)) return e;
    PushNumber(L, value);
    return 1;
}

int CmdCls(ScriptState* L) {
    CheckArgs(L, 0, 1);
    return ClearTarget(Colour(L, 1));
}

// The second argument is a thickness, a gradient type or a brush number depending on the style, so
// it is read into three fields, each with its own default. hasThickness tells a thickness of 1
// that was given from one that was filled in.
int CmdSetFillStyle(ScriptState* L) {
    CheckArgs(L, 1, 5);
    FillStyleArgs a;
    a.style = CheckInteger(L, 1);
    a.hasThickness = ArgCount(L) >= 2;
    a.thickness = OptInteger(L, 2, 1);
    a.gradientType = OptInteger(L, 2, kGradientLinear);
    a.gradientStart = static_cast<uint32_t>(OptInteger(L, 3, 0));
    a.gradientEnd = static_cast<uint32_t>(OptInteger(L, 4, 0));
    a.gradientAngle = OptInteger(L, 5, 0);
    a.textureBrush = OptInteger(L, 2, 0);
    return SetFillStyle(a);
}

int CmdSetFormStyle(ScriptState* L) {
    CheckArgs(L, 1, 4);
    FormStyleArgs a;
    a.style = CheckInteger(L, 1);
    // The count goes along because an argument left out and a 0 look the same in the fields below.
    a.argc = ArgCount(L);
    a.colour = static_cast<uint32_t>(OptInteger(L, 2, 0));
    a.size = OptInteger(L, 3, 0);
    a.direction = OptInteger(L, 4, 0);
    return SetFormStyle(a);
}

}  // namespace kal
