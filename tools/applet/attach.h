// Makes a stand-alone program: a copy of the player with an applet appended
// and the offset in its marker block patched to point at the applet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kal::applet {

// Offset of the marker block inside a program image, or -1 when the image
// holds no marker (or more than one, which would make the patch ambiguous).
int64_t FindMarker(const std::vector<uint8_t>& program);

// Writes program + applet to outPath (executable), the marker patched with
// the applet's offset; the program is the player without its symbols and
// debug information (through binutils' strip, where it is installed).
// Returns an empty string on success, else the reason.
std::string AttachApplet(const std::string& playerPath, const std::vector<uint8_t>& applet,
                         const std::string& outPath);

}  // namespace kal::applet
