// Writes an applet container section by section. Sections appear in the
// order of the calls; all numbers are big-endian. The toolchain's builder
// uses it, and tests use it to make exact (also deliberately broken) applets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "format/settings_kinds.h"

namespace kal::applet {

struct Declaration {
    DeclarationType type = DeclarationType::BGPic;
    uint32_t id = 0;
    uint32_t nameOffset = 0;  // applet offset of the name (see AddDataBlock)
    uint32_t nameLength = 0;  // including the terminating NUL; 0 = no name
    uint32_t dataOffset = 0;
    uint32_t dataSize = 0;    // 0: not linked, loaded from disk by its name
    int32_t transparency = -1;
    uint32_t loadAlpha = 0;
    uint32_t line = 0;
    int16_t brush[5] = {0, 0, 0, 0, -1};     // width, height, x, y, global alpha
    uint8_t animFromDisk = 0;                 // written only when versionMajor >= 3
    int16_t button[4] = {0, 0, 0, 0};
    int16_t sprite[6] = {0, 0, 0, 0, 0, 0};   // width, height, frames, per row, x, y
};

struct IncludeRangeRecord {
    uint32_t firstLine = 0;
    uint32_t lastLine = 0;
    uint32_t sourceStart = 0;
    std::string fileName;
};

struct LinkedFile {
    std::string name;
    std::vector<uint8_t> data;
};

// Where AddDataBlock put a linked file, as applet offsets.
struct LinkedFilePlace {
    uint32_t nameOffset = 0;
    uint32_t nameLength = 0;
    uint32_t dataOffset = 0;
    uint32_t dataSize = 0;
};

class AppletWriter {
public:
    AppletWriter();  // starts with the magic

    // Kind 0: the names (NUL-terminated) and bytes of linked files.
    std::vector<LinkedFilePlace> AddDataBlock(const std::vector<LinkedFile>& files);
    void Script(const std::vector<uint8_t>& bytecode);                   // kind 1 (ends reading)
    void Declarations(const std::vector<Declaration>& decls, int versionMajor);  // kind 2
    void DisplaySize(int16_t width, int16_t height);                      // kind 3
    void Title(const std::string& title);                                 // kind 4
    void DisplayColor(uint32_t rgb);                                       // kind 5
    void DisplayPosition(int32_t x, int32_t y);                           // kind 6
    void DesktopDisplay();                                                // kind 7
    void IncludeRanges(const std::vector<IncludeRangeRecord>& ranges);    // kind 8
    void Labels(const std::vector<std::pair<std::string, uint32_t>>& labels);  // kind 9
    void Version(uint8_t major, uint8_t minor);                           // kind 10
    void InfoText(int index, const std::string& text);                    // kinds 11..15 (index 1..5)
    void DisplayMode(DisplayModeKind mode);                               // kind 16
    // Kind 17. values by kind: colour; gradient start, end; texture brush;
    // picture brush, picture x, picture y, start, end.
    void Backfill(BackfillKind kind, const std::vector<int32_t>& values);
    void ByteSetting(SectionKind kind, uint8_t value);                    // kinds 18..21, 23..25
    void ScreenSize(int16_t width, int16_t height);                       // kind 22

    // Low-level pieces for tests of broken containers.
    void Section(SectionKind kind);  // the kind byte alone
    void U8(uint8_t v);
    void S16(int16_t v);
    void U32(uint32_t v);
    void Raw(const std::vector<uint8_t>& bytes);
    void Text(const std::string& s);  // bytes plus NUL

    uint32_t size() const { return static_cast<uint32_t>(bytes_.size()); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace kal::applet
