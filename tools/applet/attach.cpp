#include "applet/attach.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "format/applet_marker.h"
#include "runtime/load_buffer.h"

namespace kal::applet {

int64_t FindMarker(const std::vector<uint8_t>& program) {
    const size_t makerLen = sizeof kMarkerMaker;  // text and its NUL
    int64_t found = -1;
    if (program.size() < size_t(kMarkerSize)) return -1;
    for (size_t i = 0; i + kMarkerSize <= program.size(); ++i) {
        if (program[i] != 'Q' || std::memcmp(&program[i], kMarkerMaker, makerLen) != 0) continue;
        bool padded = std::all_of(&program[i + makerLen], &program[i + kMarkerOffsetField],
                                  [](uint8_t b) { return b == 0; });
        if (!padded || std::memcmp(&program[i + kMarkerSignatureField], kMarkerSignature, sizeof kMarkerSignature) != 0) continue;
        if (found >= 0) return -1;
        found = static_cast<int64_t>(i);
    }
    return found;
}

std::string AttachApplet(const std::string& playerPath, const std::vector<uint8_t>& applet,
                         const std::string& outPath) {
    LoadedBuffer player = LoadBuffer(playerPath);
    if (!player.ok()) return player.message;
    std::vector<uint8_t>& program = player.bytes;
    int64_t marker = FindMarker(program);
    if (marker < 0) return playerPath + " holds no unique applet marker";
    if (program.size() > 0xFFFFFFF0u) return playerPath + " is too large";
    uint32_t offset = static_cast<uint32_t>(program.size());
    for (int i = 0; i < 4; ++i) program[marker + kMarkerOffsetField + i] = static_cast<uint8_t>(offset >> (24 - 8 * i));
    program.insert(program.end(), applet.begin(), applet.end());
    std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
    if (!out) return "cannot write " + outPath;
    out.write(reinterpret_cast<const char*>(program.data()), static_cast<std::streamsize>(program.size()));
    out.close();
    if (!out) return "cannot write " + outPath;
    ::chmod(outPath.c_str(), 0755);
    return {};
}

}  // namespace kal::applet
