// Loading a disk font by name and size. The contents file is looked for
// under its own name, under "Fonts/" and under ":Fonts/" (the Fonts folder
// next to the player program); the font file it lists for the size under
// the contents file's folder, its own name, "Fonts/" and ":Fonts/". At
// every name a file linked into the applet under that name comes first.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/error_codes.h"
#include "text/font.h"

namespace kal {

// A loaded font (never the built-in one). kOk; kErrComposedMessage with the composed
// message "Cannot open font NAME with size SIZE!" in ErrorArgText when a
// file is missing or not a valid font or the size is not listed; kErrOutOfMemory.
ErrorCode LoadDiskFont(const char* name, int32_t size, std::unique_ptr<Font>* out);

// The whole file, read through a linked copy or the file layer; false when
// neither has it (or it is larger than any font file can be).
bool ReadFontFile(const std::string& name, std::vector<uint8_t>* bytes);

}  // namespace kal
