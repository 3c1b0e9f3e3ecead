// GetAttribute's answers for the kinds of object the pictures and graphics
// code owns: background pictures, brushes, the display and clip regions;
// and for samples and music, which the sound library answers over the
// attribute bus.
#pragma once

namespace kal {

// Installs them in the object attribute table (graphics library opening).
void InstallPictureAttributeHandlers();

}  // namespace kal
