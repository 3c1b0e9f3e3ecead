// The error codes of the draw and graphics libraries, by the names the
// error catalogue gives them. Codes the player's flow already names
// (kErrOutOfMemory, kErrTooManyArguments) come from runtime/error_codes.h,
// kErrWrongUsage from the picture files.
#pragma once

#include "imaging/picture_file.h"
#include "runtime/error_codes.h"

namespace kal {

inline constexpr ErrorCode kErrSelectBGPicActive = 1056;
inline constexpr ErrorCode kErrLayersRequired = 1078;         // "This function requires enabled layers!"
inline constexpr ErrorCode kErrUnknownAttribute = 1080;
inline constexpr ErrorCode kErrLayerRange = 1081;
inline constexpr ErrorCode kErrLayersMustBeOff = 1161;
inline constexpr ErrorCode kErrPixelRange = 1167;             // "Specified pixel is out of range!"
inline constexpr ErrorCode kErrNoMask = 1171;                 // "This brush does not have a mask!"
inline constexpr ErrorCode kErrBrushNotFound = 1173;
inline constexpr ErrorCode kErrTextObjectNotFound = 1174;
inline constexpr ErrorCode kErrAnimNotFound = 1175;
inline constexpr ErrorCode kErrBGPicNotFound = 1176;
inline constexpr ErrorCode kErrSampleNotFound = 1177;
inline constexpr ErrorCode kErrPercentFormat = 1183;
inline constexpr ErrorCode kErrNumberFieldExpected = 1188;    // "Number expected in table argument \"%s\"!"
inline constexpr ErrorCode kErrClipRegionNotFound = 1214;
inline constexpr ErrorCode kErrSpriteNotFound = 1218;
inline constexpr ErrorCode kErrClipRegionTooLarge = 1224;
inline constexpr ErrorCode kErrMusicNotFound = 1230;
inline constexpr ErrorCode kErrLayersEnabled = 1270;          // "This function cannot be used with layers enabled!"
inline constexpr ErrorCode kErrNotSupported = 1287;
inline constexpr ErrorCode kErrDisplayMinimized = 1299;

}  // namespace kal
