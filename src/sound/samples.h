// Samples: sounds held completely in memory, numbered by the script, each
// with its own volume, pitch and pan (their registry's miss is
// kErrSampleNotFound). Loading decodes the whole file (audio_source.h)
// into the mixer's 16-bit form.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/error_codes.h"
#include "runtime/object_registry.h"
#include "sound/sample_pcm.h"

namespace kal {

struct Sample {
    int id = 0;
    Sample* next = nullptr;
    SamplePcm pcm;
    int bits = 16;
    int bytesPerFrame = 0;
    int rate = 0;          // the file's frames per second
    int volume = 64;       // 0..64
    int pitch = 0;         // playback rate in Hz
    int formatCode = -1;   // of the file (audio_source.h)
    uint32_t length = 0;   // bytes in the file's format
    int pan = 128;         // 0..255
};

ObjectRegistry<Sample>& Samples();

// The whole file decoded; an existing sample with the id is freed first.
// Errors.argText = file. kErrCannotReadFile missing, kErrCannotLoadSample no
// decoder reads it, kErrStreamAsSample a stream of unknown length,
// kErrSampleBits not 8 or 16 bits, kErrSampleToSoundCard a rate the device
// does not play or no frames at all, kErrOutOfMemory.
ErrorCode LoadSampleFile(int id, const char* file);
// A mono 8-bit sample of the given values (-128..127; others wrap as
// bytes) at frequency Hz. kErrSampleToSoundCard for a rate the device does
// not play.
ErrorCode CreateSampleFromValues(int id, const std::vector<int>& values, int frequency);
// True when the file decodes as a sample of known size and format.
bool FileIsSample(const char* file);
// Stops every channel playing it, then frees it; kErrSampleNotFound.
ErrorCode FreeSampleById(int id);
void ReleaseAllSamples();

// Format as a script constant: #MONO8 0, #STEREO8 2, #MONO16 1, #STEREO16 3.
int SampleFormatConstant(const Sample& s);
// bytes / bytes per frame / pitch x 1000.
int SampleLengthMs(const Sample& s);

}  // namespace kal
