// What the mixer plays as music besides decoded streams: a source that
// renders 48000 Hz stereo frames on the mixer's own thread. The tracker
// module replayer implements ModulePlayer and OpenModulePlayer; the sound
// library (OpenMusic, PlayMusic, the song position commands) and the mixer
// use nothing else of it.
//
// Threads: Render runs on the audio thread (inside the mixer's device
// callback) while a channel plays the source; everything else runs on the
// script thread. The replayer guards its state with its own lock (the
// module lock): Render, SetSongPosition and Restart take it; the two
// position queries read single words without it.
//
// Volume is the mixer's business: a source renders at its own full level
// (a module with its output volume factor 256) and the mixer applies the
// music's volume and clips the sum of all channels.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/error_codes.h"

namespace kal {

inline constexpr int kMusicSourceRate = 48000;
// The mixer never asks for more frames than this in one Render call.
inline constexpr int kMusicSourceMaxFrames = 4096;

class MusicSource {
public:
    virtual ~MusicSource() = default;
    // Writes up to `frames` stereo frames to out (left then right, 16-bit
    // signed) and returns how many it wrote. Fewer than asked means the
    // music ended after those; the mixer then frees the channel. A module
    // plays endlessly and always writes all of them.
    virtual int Render(int16_t* out, int frames) = 0;
};

class ModulePlayer : public MusicSource {
public:
    // The song position (index into the order table) and the row (0..63)
    // being played now.
    virtual int SongPosition() const = 0;
    virtual int PatternPosition() const = 0;
    // Playback continues at row 0 of that song position. Any int may come
    // from a script: a position outside the song must not make the player
    // read outside its data.
    virtual void SetSongPosition(int position) = 0;
    // Unpacks the module again, so that the next Render starts from the
    // beginning (PlayMusic of a module that is not being resumed).
    virtual void Restart() = 0;
};

// Unpacks a module file whose bytes the caller read whole (it has "M.K."
// at byte 1080); the player keeps the bytes for Restart. Returns kOk and
// the player, or the code for a module it refuses (the caller reports it).
ErrorCode OpenModulePlayer(std::vector<uint8_t> file, std::unique_ptr<ModulePlayer>* player);

}  // namespace kal
