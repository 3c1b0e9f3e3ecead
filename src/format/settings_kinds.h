// The kinds and modes of the player's settings, shared by the player and
// the toolchain: the section kinds of the applet container, the
// declaration types, display mode kinds, backfill kinds, executable types,
// an applet's override of a display switch, and the special position
// values of window and picture positions. Each kind's number is the one
// the applet container (or the command line) stores, so these values
// never change. Names are matched without regard to case, as the command
// line and the script's directives give them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kal {

// The u8 that starts every section of the applet container.
enum class SectionKind : uint8_t {
    Data = 0,          // names and bytes of linked files (skipped by the loader)
    Script = 1,        // the compiled script; ends the reading
    Declarations = 2,
    DisplaySize = 3,
    Title = 4,
    Color = 5,
    Position = 6,
    Desktop = 7,
    IncludeRanges = 8,
    Labels = 9,
    Version = 10,
    Info1 = 11,        // Info1 .. Info5: kinds 11 to 15
    Info5 = 15,
    DisplayMode = 16,
    Backfill = 17,
    Borderless = 18,
    Fixed = 19,
    Sizeable = 20,
    HideTitleBar = 21,
    ScreenSize = 22,
    ScreenDepth = 23,
    HidePointer = 24,
    NoModeSwitch = 25,
};

// Info text n (1..5) and back.
constexpr SectionKind InfoSection(int n) { return SectionKind(int(SectionKind::Info1) + n - 1); }
constexpr bool IsInfoSection(SectionKind k) { return k >= SectionKind::Info1 && k <= SectionKind::Info5; }
constexpr int InfoIndex(SectionKind k) { return int(k) - int(SectionKind::Info1); }  // 0..4

// The type of a declaration record (section 2): which object it preloads.
enum class DeclarationType : uint8_t {
    BGPic = 0,
    Brush = 1,
    Anim = 2,
    Music = 3,
    Sample = 4,
    Button = 5,
    Key = 6,
    Sprite = 7,
    File = 8,
};

// How the display opens. The applet's section 16 uses AsConfigured for
// "none given"; any other byte it holds is kept and changes nothing.
enum class DisplayModeKind : uint8_t {
    AsConfigured = 0,
    Window = 1,
    FullScreen = 2,
    Ask = 3,               // the display mode requester decides
    FullScreenManual = 4,
    OwnScreen = 5,
    FakeFullScreen = 6,    // a borderless window over a black backfill
};

// What covers the screen around the display. None in the applet's
// section 17 means "none given".
enum class BackfillKind : uint8_t {
    None = 0,
    Color = 1,
    Gradient = 2,
    Texture = 3,   // a tiled brush
    Picture = 4,   // a brush placed on a colour or gradient
};

// Option EXETYPE: validated and kept; it changes nothing on this platform.
enum class ExeType : uint8_t {
    Classic = 0,
    MorphOS = 1,
    AmigaOS4 = 2,
    WarpOS = 3,
    AROS = 4,
    Applet = 5,
    Win32 = 6,
    Linux = 7,
    MacOS = 8,
};

// An applet's setting of one display switch (sections 18..21, 24, 25):
// not given, or the byte it holds (non-zero is on).
enum class SwitchOverride : int8_t { NotGiven = -1, Off = 0, On = 1 };
constexpr SwitchOverride SwitchFromByte(uint8_t b) { return b != 0 ? SwitchOverride::On : SwitchOverride::Off; }

// Special values of a position: the object is placed against the area's
// centre or edges, with an offset of up to kPosOffsetRange either way.
// Window and backfill-picture positions default to kPosCenter.
inline constexpr int32_t kPosCenter = -100000;
inline constexpr int32_t kPosLeft = -90000;
inline constexpr int32_t kPosRight = -80000;
inline constexpr int32_t kPosTop = -70000;
inline constexpr int32_t kPosBottom = -60000;
inline constexpr int32_t kPosLeftOut = -50000;
inline constexpr int32_t kPosRightOut = -40000;
inline constexpr int32_t kPosTopOut = -30000;
inline constexpr int32_t kPosBottomOut = -20000;
inline constexpr int32_t kPosOffsetRange = 4999;

// A kind's name as the command line and the directives spell it.
template <class Kind>
struct KindName {
    std::string_view name;
    Kind kind;
};

inline constexpr KindName<DisplayModeKind> kDisplayModeNames[] = {
    {"WINDOW", DisplayModeKind::Window},
    {"FULLSCREEN", DisplayModeKind::FullScreen},
    {"ASK", DisplayModeKind::Ask},
    {"FULLSCREENMANUAL", DisplayModeKind::FullScreenManual},
    {"OWNSCREEN", DisplayModeKind::OwnScreen},
    {"FAKEFULLSCREEN", DisplayModeKind::FakeFullScreen},
};

inline constexpr KindName<BackfillKind> kBackfillNames[] = {
    {"COLOR", BackfillKind::Color},     {"RAINBOW", BackfillKind::Gradient}, {"GRADIENT", BackfillKind::Gradient},
    {"TEXTURE", BackfillKind::Texture}, {"PICTURE", BackfillKind::Picture},
};

inline constexpr KindName<ExeType> kExeTypeNames[] = {
    {"CLASSIC", ExeType::Classic}, {"MORPHOS", ExeType::MorphOS}, {"AMIGAOS4", ExeType::AmigaOS4},
    {"WARPOS", ExeType::WarpOS},   {"AROS", ExeType::AROS},       {"APPLET", ExeType::Applet},
    {"WIN32", ExeType::Win32},     {"LINUX", ExeType::Linux},     {"MACOS", ExeType::MacOS},
};

constexpr bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    for (size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

// The kind a name stands for in one of the tables above; none when the
// name is not in it.
template <class Kind, size_t N>
constexpr std::optional<Kind> KindFromName(const KindName<Kind> (&table)[N], std::string_view name) {
    for (const KindName<Kind>& entry : table)
        if (SameNameIgnoringCase(entry.name, name)) return entry.kind;
    return std::nullopt;
}

}  // namespace kal
