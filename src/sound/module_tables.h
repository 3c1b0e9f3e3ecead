// The published Protracker tables the replayer works from: periods for
// every finetune and note, the vibrato/tremolo sine, and the speeds of the
// invert loop effect.
#pragma once

#include <cstdint>

namespace kal {

inline constexpr int kFinetunes = 16;      // 0..7, then -8..-1 as 8..15
inline constexpr int kPeriodNotes = 36;    // three octaves, C-1 to B-3
inline constexpr int kMinPeriod = 113;
inline constexpr int kMaxPeriod = 856;

// kPeriodTable[finetune][note]; finetune 0 runs from 856 down to 113.
extern const uint16_t kPeriodTable[kFinetunes][kPeriodNotes];
// Half a sine wave in 32 steps, 0 up to 255 and back.
extern const uint8_t kVibratoSine[32];
// Invert loop counter increments by speed (EFx).
extern const uint8_t kInvertLoopSpeeds[16];

// The note index of a pattern period in the finetune 0 row: the first note
// whose period is not above it (35 when the period is below every note).
int PeriodNote(int period);

}  // namespace kal
