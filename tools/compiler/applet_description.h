// What a script's directives ask of its applet: display and window
// settings, backfill, version, info texts and the objects to preload.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "applet/applet_writer.h"

namespace kal::compiler {

struct DisplaySettings {
    std::optional<int16_t> width, height;
    std::optional<std::string> title;
    std::optional<uint32_t> color;
    std::optional<int32_t> x, y;
    bool desktop = false;
    std::optional<DisplayModeKind> mode;
    std::optional<bool> borderless, fixed, sizeable, hideTitleBar, hidePointer, noModeSwitch;
    std::optional<int16_t> screenWidth, screenHeight;
    std::optional<uint8_t> screenDepth;
};

struct BackfillSettings {
    BackfillKind kind = BackfillKind::None;  // None: not given
    std::vector<int32_t> values;             // as AppletWriter::Backfill takes them
};

struct DeclarationEntry {
    applet::Declaration record;  // offsets are filled in by the builder
    std::string name;            // file name (or key name for key declarations)
    std::string path;            // where the builder reads a linked file
    bool link = false;           // copy the file's bytes into the applet
};

struct AppletDescription {
    uint8_t versionMajor = 3, versionMinor = 0;
    std::string info[5];
    bool infoSet[5] = {};
    DisplaySettings display;
    BackfillSettings backfill;
    std::vector<DeclarationEntry> declarations;
};

}  // namespace kal::compiler
