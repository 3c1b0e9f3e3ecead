// Reading helpers of IFF files: finding a chunk tag and ByteRun1 rows.
#pragma once

#include <cstdint>

#include "runtime/file_layer.h"

namespace kal {

// Slides a 4-byte window from the current position until it equals tag
// (true, the file is positioned just after the tag), equals "BODY" or the
// file ends. At most two passes; a pass that starts at the end of the file
// first moves to offset 12 (after "FORM", the size and the form type).
bool FindIffChunk(FileHandle* file, const char* tag);

// Fills row[0..length) from ByteRun1 data. A run reaching past the end of
// the row is consumed and cut at the row's end. False when the file ends
// before the row is full.
bool UnpackByteRun1(FileHandle* file, uint8_t* row, int32_t length);

}  // namespace kal
