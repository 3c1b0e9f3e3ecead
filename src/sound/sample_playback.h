// Starting samples: up to four prepared on free channels in order and then
// started together on one frame (PlaySample).
#pragma once

#include <vector>

#include "runtime/error_codes.h"

namespace kal {

struct SampleRequest {
    int id = 0;
    int times = 1;      // passes; 0 endless
    int timeMs = -1;    // milliseconds to play instead of passes; -1 none
    int volume = -1;    // replaces the sample's volume for this play; -1 none
    int pitch = -1;     // replaces the sample's pitch for this play; -1 none
};

inline constexpr int kMaxSamplesPerPlay = 4;

// Prepares each in order, then starts every prepared channel. A failure
// (kErrSampleNotFound, kErrAudioChannel when no channel is free) ends it: the samples
// prepared before it stay prepared and start with the next PlaySample
// that succeeds.
ErrorCode PlaySamples(const std::vector<SampleRequest>& requests);

}  // namespace kal
