#include "scene/move_path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kal {

namespace {

using Axis = MovePath::Axis;

constexpr int kWaveEntries = 79;        // one period of sin(0.08 (i + 1))
constexpr double kWaveFrequency = 0.08;
constexpr int32_t kSineAmplitude = 50;
constexpr int32_t kCurveDepth = 150;

// kBounce: the phase targets after the end, as multiples of the start
// step towards the direction of travel (the last one is the end itself).
constexpr int64_t kBounceTargets[] = {16, -8, 4, -2, 1, 0};
constexpr int32_t kBouncePhases = 6;
constexpr int64_t kDampedOvershoot = 8;
constexpr int32_t kDampedPhases = 2;

int32_t Sign(int64_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }
int64_t Distance(const Axis& a) { return a.target > a.pos ? a.target - a.pos : a.pos - a.target; }
int32_t ToInt32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

Axis MakeAxis(int32_t from, int32_t to, int64_t step) {
    Axis a;
    a.pos = from;
    a.end = a.target = to;
    a.dir = Sign(static_cast<int64_t>(to) - from);
    a.step = a.base = a.dir ? step : 0;
    return a;
}

// kSmoothOut: over the last six steps the step shrinks by a tenth of
// itself (rounded, at least 1) every frame, down to 1.
void SmoothStep(Axis& a) {
    if (!a.smoothing && Distance(a) < 6 * a.step) a.smoothing = true;
    if (!a.smoothing) return;
    const int64_t shrink = std::max<int64_t>(1, (a.step + 5) / 10);
    a.step = std::max<int64_t>(1, a.step - shrink);
}

// One frame of travel towards the axis's target; an axis with distance
// left always moves at least one pixel, so every path ends.
void StepAxis(Axis& a, bool smooth) {
    if (a.pos == a.target) return;
    if (smooth) SmoothStep(a);
    int64_t s = a.step;
    if (a.extra > 0) {
        ++s;
        --a.extra;
    }
    s = std::clamp<int64_t>(s, 1, Distance(a));
    a.pos += a.target > a.pos ? s : -s;
}

// The next phase of kBounce (1..6) or kDamped (1..2) for one axis.
void EnterPhase(Axis& a, MotionType motion, int32_t phase) {
    if (!a.dir) return;
    if (motion == MotionType::kBounce) {
        a.step = phase == kBouncePhases ? 1 : std::max<int64_t>(1, a.step / 2);
        a.target = a.end + a.dir * kBounceTargets[phase - 1] * a.base;
    } else if (phase == 1) {
        a.step = std::max<int64_t>(1, a.step * 3 / 4);
        a.target = a.end + a.dir * kDampedOvershoot * a.base;
    } else {
        a.step = std::max<int64_t>(1, a.step / 2);
        a.target = a.end;
    }
}

bool IsWave(MotionType m) {
    return m == MotionType::kSine || m == MotionType::kBigSine || m == MotionType::kLowerCurve ||
           m == MotionType::kUpperCurve;
}

}  // namespace

int32_t MoveStepForSpeed(int32_t speed) {
    switch (speed) {
        case kNormalSpeed: return 10;
        case kFastSpeed: return 15;
        case kSlowSpeed: return 5;
        default: return speed >= 1 ? speed : 0;
    }
}

MotionType MotionTypeFromValue(int32_t value) {
    return value >= 0 && value <= 7 ? static_cast<MotionType>(value) : MotionType::kLinear;
}

MoveEnds ClampMoveEnds(MoveEnds e, int32_t width, int32_t height, int32_t pictureWidth, int32_t pictureHeight) {
    auto clampX = [&](int32_t v) { return std::clamp(v, std::min(-width, pictureWidth), pictureWidth); };
    auto clampY = [&](int32_t v) { return std::clamp(v, std::min(-height, pictureHeight), pictureHeight); };
    return MoveEnds{clampX(e.x1), clampY(e.y1), clampX(e.x2), clampY(e.y2)};
}

MovePath::MovePath(const MovePlan& plan) : plan_(plan) {
    const MoveEnds& e = plan.ends;
    const int64_t step = std::max(plan.step, 1);
    const int64_t dx = static_cast<int64_t>(e.x2) - e.x1, dy = static_cast<int64_t>(e.y2) - e.y1;
    x_ = MakeAxis(e.x1, e.x2, step);
    y_ = MakeAxis(e.y1, e.y2, step);
    if (dx == 0 && dy == 0) {
        arrived_ = true;
        return;
    }
    if (dx != 0 && dy != 0) {
        // Diagonal: the other axis covers its distance in the main axis's frames.
        const bool mainIsY = plan.height >= plan.width;
        Axis& other = mainIsY ? x_ : y_;
        const int64_t mainDistance = std::abs(mainIsY ? dy : dx), otherDistance = std::abs(mainIsY ? dx : dy);
        const int64_t frames = (mainDistance + step - 1) / step;
        other.step = otherDistance / frames;
        other.extra = otherDistance % frames;
        other.base = other.step + (other.extra > 0 ? 1 : 0);
    }
    if (dy == 0 && IsWave(plan.motion)) {
        wave_ = true;
        frames_ = (std::abs(dx) + step - 1) / step;
        waveStep_ = static_cast<int32_t>(std::max<int64_t>(step / 4, 1));
        // The wave reaches the table's start in the frame x arrives.
        waveIndex_ = static_cast<int32_t>(((-(frames_ % kWaveEntries) * waveStep_) % kWaveEntries + kWaveEntries) %
                                          kWaveEntries);
    }
}

bool MovePath::Next(int32_t* x, int32_t* y) {
    if (arrived_) return false;
    return wave_ ? NextWave(x, y) : NextPhased(x, y);
}

bool MovePath::NextPhased(int32_t* x, int32_t* y) {
    const MotionType m = plan_.motion;
    if (x_.pos == x_.target && y_.pos == y_.target) {
        // Both axes reached this phase's target: the next phase, or the end.
        const int32_t phases = m == MotionType::kBounce ? kBouncePhases : (m == MotionType::kDamped ? kDampedPhases : 0);
        if (phase_ >= phases) {
            arrived_ = true;
            return false;
        }
        ++phase_;
        EnterPhase(x_, m, phase_);
        EnterPhase(y_, m, phase_);
    }
    const bool smooth = m == MotionType::kSmoothOut;
    StepAxis(x_, smooth);
    StepAxis(y_, smooth);
    ++frame_;
    *x = ToInt32(x_.pos);
    *y = ToInt32(y_.pos);
    return true;
}

bool MovePath::NextWave(int32_t* x, int32_t* y) {
    if (x_.pos == x_.end) {
        arrived_ = true;
        return false;
    }
    StepAxis(x_, false);
    ++frame_;
    if (x_.pos == x_.end) {
        *x = plan_.ends.x2;
        *y = plan_.ends.y2;
        return true;
    }
    const double y1 = plan_.ends.y1;
    double wave = 0;
    if (plan_.motion == MotionType::kSine || plan_.motion == MotionType::kBigSine) {
        const double amplitude = plan_.motion == MotionType::kSine ? kSineAmplitude : plan_.pictureHeight / 2;
        waveIndex_ = (waveIndex_ + waveStep_) % kWaveEntries;
        wave = std::sin(kWaveFrequency * (waveIndex_ + 1)) * amplitude;
    } else {
        const double span = static_cast<double>(std::abs(static_cast<int64_t>(plan_.ends.x2) - plan_.ends.x1));
        const double t = static_cast<double>(frame_) * std::max(plan_.step, 1);
        wave = std::sin((t + 1) * std::numbers::pi / span) * kCurveDepth;
        if (plan_.motion == MotionType::kUpperCurve) wave = -wave;
    }
    *x = ToInt32(x_.pos);
    *y = ToInt32(static_cast<int64_t>(y1 + wave));
    return true;
}

}  // namespace kal
