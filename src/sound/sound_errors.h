// The error codes the sound library returns, by name. The texts are the
// catalogue's (runtime/error_messages.cpp).
#pragma once

#include "runtime/error_codes.h"

namespace kal {

inline constexpr ErrorCode kErrSoundShortRead = 1009;        // "Could not read all characters from file!..."
inline constexpr ErrorCode kErrSoundUsage = 1055;            // "Wrong usage/parameters for this command!..."
inline constexpr ErrorCode kErrSoundFileFormat = 1065;       // "Cannot load sample %s !..." (no decoder reads it)
inline constexpr ErrorCode kErrSampleNotFound = 1177;        // "Could not find sample %ld!"
inline constexpr ErrorCode kErrSoundPercent = 1183;          // "Invalid percent format in argument %ld!"
inline constexpr ErrorCode kErrSoundTableNumber = 1188;      // "Number expected in table argument \"%s\"!"
inline constexpr ErrorCode kErrSampleToDevice = 1195;        // "Error loading sample to sound card!"
inline constexpr ErrorCode kErrMusicNotFound = 1230;         // "Could not find music %ld!"
inline constexpr ErrorCode kErrMusicNotPlaying = 1231;       // "Music %ld is not currently playing!"
inline constexpr ErrorCode kErrSeekOutOfRange = 1232;        // "Specified seek position is out of range!"
inline constexpr ErrorCode kErrUnknownMusicFormat = 1234;    // "Unknown music format!"
inline constexpr ErrorCode kErrMusicFunction = 1235;         // "Music format does not support this function!"
inline constexpr ErrorCode kErrMusicNotPaused = 1263;        // "This music is not in pause state!"
inline constexpr ErrorCode kErrCannotOpenAudio = 1266;       // "Cannot open audio device!"
inline constexpr ErrorCode kErrStreamAsSample = 1278;        // "Cannot load audio stream as a sample!"
inline constexpr ErrorCode kErrSoundThread = 1286;           // "Error setting up thread!"
inline constexpr ErrorCode kErrNoAudioChannel = 1288;        // "Could not allocate audio channel for this sound!"
inline constexpr ErrorCode kErrSampleBits = 1298;            // "Kalimbra currently only supports 8 or 16 bit sounds!"

}  // namespace kal
