// Timing services: waits that keep the quit protocol, the frame limiter
// of animations and transitions, plain sleeps, date texts and free memory.
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace kal {

struct ScriptState;

// Script thread. Up to 100 ms: a plain sleep. Longer: a one-shot timer and
// the waiting pattern; returns 1 when a quit request ended the wait.
int WaitMs(ScriptState* L, int ms);
// Waits out the rest of one frame at the frame limit, then notes the time.
void LimitFrame();
void SleepMs(int ms);

// Frames per second of LimitFrame; 0 restores the screen's refresh rate.
void SetFrameLimit(int fps);
int FrameLimit();
// The screen's refresh rate (60 when it reports none); resets the limit.
void SetRefreshRate(int hz);
int RefreshRate();
// Notes now as the last frame time (the display window was created).
void ResetFrameTime();

// kind 0: the short date; 1: "MM-dd-yy" into first and "HH:mm:ss" into
// second; 2: "HH:mm:ss"; 3: the weekday's name. Buffers of 64 bytes, local
// time, the locale's names and short date format.
void DateText(int kind, char first[64], char second[64]);
// Available physical memory in bytes.
uint64_t FreeMemory();

}  // namespace kal
