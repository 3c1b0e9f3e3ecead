// Elementary functions on doubles and the arithmetic commands.
#include <cmath>

#include "commands/args.h"
#include "libs/math_commands.h"

namespace kal {

namespace {
// Pi divided by 180; CmdRad multiplies by it and CmdDeg divides by it.
constexpr double kRadiansPerDegree = 0.017453292519943295;

// Shared body of the one-argument commands. The lambdas passed in capture nothing, so they convert
// to a plain function pointer, and their double parameter selects the double overload of the std
// function.
int Unary(ScriptState* L, double (*f)(double)) {
    CheckArgs(L, 1, 1);
    PushNumber(L, f(CheckNumber(L, 1)));
    return 1;
}

int Binary(ScriptState* L, double (*f)(double, double)) {
    CheckArgs(L, 2, 2);
    double a = CheckNumber(L, 1);
    double b = CheckNumber(L, 2);
    PushNumber(L, f(a, b));
    return 1;
}

// Min (wantLarger false) or Max of two or more numbers; ties keep the first.
int Extreme(ScriptState* L, bool wantLarger) {
    // No upper limit is applied here; the loop below runs to the actual argument count.
    CheckArgs(L, 2, 0);
    double best = CheckNumber(L, 1);
    for (int i = 2, n = ArgCount(L); i <= n; ++i) {
        double v = CheckNumber(L, i);
        // The strict comparison keeps the earlier value on a tie. For Min of 3, 1, 2 best goes
        // from 3 to 1 and stays there. Comparisons with NaN are false, so a later NaN is skipped
        // while a leading one remains the result.
        if (wantLarger ? v > best : v < best) best = v;
    }
    PushNumber(L, best);
    return 1;
}

}  // namespace

int CmdAbs(ScriptState* L) { return Unary(L, [](double x) { return std::fabs(x); }); }
// Angles are in radians for the trigonometric commands and their inverses.
int CmdSin(ScriptState* L) { return Unary(L, [](double x) { return std::sin(x); }); }
int CmdCos(ScriptState* L) { return Unary(L, [](double x) { return std::cos(x); }); }
int CmdTan(ScriptState* L) { return Unary(L, [](double x) { return std::tan(x); }); }
// Arguments outside -1 to 1 give NaN rather than an error code; the same holds for CmdACos.
int CmdASin(ScriptState* L) { return Unary(L, [](double x) { return std::asin(x); }); }
int CmdACos(ScriptState* L) { return Unary(L, [](double x) { return std::acos(x); }); }
int CmdATan(ScriptState* L) { return Unary(L, [](double x) { return std::atan(x); }); }
// The script passes y first and x second, as atan2 does.
int CmdATan2(ScriptState* L) { return Binary(L, [](double y, double x) { return std::atan2(y, x); }); }
int CmdCeil(ScriptState* L) { return Unary(L, [](double x) { return std::ceil(x); }); }
int CmdFloor(ScriptState* L) { return Unary(L, [](double x) { return std::floor(x); }); }
int CmdSqrt(ScriptState* L) { return Unary(L, [](double x) { return std::sqrt(x); }); }
int CmdPow(ScriptState* L) { return Binary(L, [](double x, double y) { return std::pow(x, y); }); }
int CmdExp(ScriptState* L) { return Unary(L, [](double x) { return std::exp(x); }); }
int CmdLn(ScriptState* L) { return Unary(L, [](double x) { return std::log(x); }); }
// Change of base: 8 gives log10(8) / log10(2), which is 3 up to rounding.
int CmdLd(ScriptState* L) { return Unary(L, [](double x) { return std::log10(x) / std::log10(2.0); }); }
// Log is the common (base-10) logarithm; Ln and Ld cover bases e and 2.
int CmdLog(ScriptState* L) { return Unary(L, [](double x) { return std::log10(x); }); }
int CmdDeg(ScriptState* L) { return Unary(L, [](double x) { return x / kRadiansPerDegree; }); }
int CmdRad(ScriptState* L) { return Unary(L, [](double x) { return x * kRadiansPerDegree; }); }
int CmdAdd(ScriptState* L) { return Binary(L, [](double a, double b) { return a + b; }); }
int CmdSub(ScriptState* L) { return Binary(L, [](double a, double b) { return a - b; }); }
int CmdMul(ScriptState* L) { return Binary(L, [](double a, double b) { return a * b; }); }

int CmdDiv(ScriptState* L) {
    CheckArgs(L, 2, 2);
    double a = CheckNumber(L, 1);
    double b = CheckNumber(L, 2);
    // Tested before dividing, so a zero divisor, negative zero included, ends in an error code
    // instead of an infinity or NaN.
    if (b == 0) return kErrDivisionByZero;
    PushNumber(L, a / b);
    return 1;
}

int CmdMod(ScriptState* L) {
    CheckArgs(L, 2, 2);
    double a = CheckNumber(L, 1);
    double b = CheckNumber(L, 2);
    if (b == 0) return kErrDivisionByZero;
    // fmod gives the remainder the sign of the dividend: -7 and 3 yield -1, not 2.
    PushNumber(L, std::fmod(a, b));
    return 1;
}

int CmdRt(ScriptState* L) {
    CheckArgs(L, 2, 2);
    double x = CheckNumber(L, 1);
    double n = CheckNumber(L, 2);
    // Zero is tested before the sign so that it reports a division by zero, while a negative
    // degree counts as wrong usage.
    if (n == 0) return kErrDivisionByZero;
    if (n < 0) return kErrWrongUsage;
    // The n-th root as a power: x = 27 and n = 3 give about 3. A negative x yields NaN whenever
    // 1/n is not a whole number, so -8 with n = 3 has no real result here.
    PushNumber(L, std::pow(x, 1.0 / n));
    return 1;
}

int CmdMin(ScriptState* L) { return Extreme(L, false); }
int CmdMax(ScriptState* L) { return Extreme(L, true); }

}  // namespace kal
