// kalimbra anim: picture files (PNG, JPEG, BMP, ILBM, or animated GIFs,
// which ImageMagick's convert splits into their frames) become one IFF
// ANIM file that LoadAnim and PlayAnim play.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "anim/anim_encoder.h"
#include "anim/quantise.h"

namespace kal::animtool {

struct MakeRequest {
    std::vector<std::string> pictures;  // in frame order
    std::string output;
    int32_t planes = 8;                 // 1..8
    EncodeOptions encode;
};

struct MakeResult {
    int32_t width = 0, height = 0;
    size_t frames = 0;
    size_t colours = 0;       // palette entries in use
    bool quantised = false;
    size_t bytes = 0;         // size of the file written
};

// Reads the pictures (a GIF adds all its frames) into frames of one size.
bool ReadFrames(const std::vector<std::string>& pictures, RgbFrames* out, std::string* problem);
// Reads, quantises, encodes and writes the file.
bool MakeAnim(const MakeRequest& request, MakeResult* result, std::string* problem);

}  // namespace kal::animtool
