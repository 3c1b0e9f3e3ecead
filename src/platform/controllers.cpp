/*
 * Records the state of each connected controller and turns it into a direction or fire when a port
 * is asked for. Reports find their controller by device number, while queries use its place in the
 * list, and both hold the same lock. PadDirection works on plain values and needs no lock.
 */
#include "platform/controllers.h"

#include <cmath>
#include <numbers>
#include <mutex>
#include <vector>

namespace kal {

namespace {

struct Pad {
    int device;
    uint32_t buttons = 0;
    int stickX = 0, stickY = 0;
};

std::mutex g_lock;
std::vector<Pad> g_pads;  // in connection order

constexpr uint32_t Bit(int button) { return 1u << button; }
constexpr uint32_t kFaceButtons = Bit(kPadA) | Bit(kPadB) | Bit(kPadX) | Bit(kPadY);

Pad* FindLocked(int device) {
    for (Pad& p : g_pads)
        if (p.device == device) return &p;
    return nullptr;
}

// A lone axis (-1, 0, 1 per axis) to a direction; both zero is none.
int FromAxes(int dx, int dy) {
    static const int kTable[3][3] = {
        // dy = -1 (up), 0, 1 (down); columns dx = -1, 0, 1
        {kJoyUpLeft, kJoyUp, kJoyUpRight},
        {kJoyLeft, kJoyNoDirection, kJoyRight},
        {kJoyDownLeft, kJoyDown, kJoyDownRight},
    };
    // Adding 1 moves -1..1 to the table's 0..2: dx = 1, dy = -1 picks row 0, column 2, which is
    // kJoyUpRight.
    return kTable[dy + 1][dx + 1];
}

int StickDirection(int x, int y) {
    double fx = x, fy = y;
    // Comparing squares saves a root, and doubles hold them without the overflow that two full
    // axes would cause in int. A lean of exactly 8000 still gives no direction.
    if (fx * fx + fy * fy <= static_cast<double>(kStickDeadZone) * kStickDeadZone) return kJoyNoDirection;
    // Eight sectors of 45 degrees centred on the axes and the diagonals.
    double angle = std::atan2(-fy, fx);  // up is positive
    int sector = static_cast<int>(std::lround(angle / (std::numbers::pi / 4)));  // -4..4
    // Left stands at both ends because -4 and 4 are the same direction. For x = 20000, y = -20000
    // the angle is pi/4, the sector 1 and the entry 5, kJoyUpRight.
    static const int kBySector[9] = {kJoyLeft, kJoyDownLeft, kJoyDown, kJoyDownRight, kJoyRight,
                                     kJoyUpRight, kJoyUp, kJoyUpLeft, kJoyLeft};
    return kBySector[sector + 4];
}

}  // namespace

int PadDirection(uint32_t buttons, int stickX, int stickY) {
    // Opposite d-pad buttons held together cancel.
    int dx = ((buttons & Bit(kPadRight)) ? 1 : 0) - ((buttons & Bit(kPadLeft)) ? 1 : 0);
    int dy = ((buttons & Bit(kPadDown)) ? 1 : 0) - ((buttons & Bit(kPadUp)) ? 1 : 0);
    // The d-pad wins over the stick, but when its held buttons cancel out completely the stick
    // decides.
    if (dx || dy) return FromAxes(dx, dy);
    return StickDirection(stickX, stickY);
}

void PadConnected(int device) {
    std::lock_guard<std::mutex> guard(g_lock);
    // A repeated report for a known device keeps its port and held buttons instead of taking up a
    // second port.
    if (!FindLocked(device)) g_pads.push_back(Pad{device});
}

void PadDisconnected(int device) {
    std::lock_guard<std::mutex> guard(g_lock);
    for (auto it = g_pads.begin(); it != g_pads.end(); ++it)
        if (it->device == device) {
            // Later controllers move down one port: when port 1 goes, the former port 2 answers as
            // port 1.
            g_pads.erase(it);
            return;
        }
}

void PadButtonChanged(int device, int button, bool down) {
    // Checked before Bit() shifts by it, since a negative or too large shift is undefined.
    if (button < 0 || button >= kPadButtonCount) return;
    std::lock_guard<std::mutex> guard(g_lock);
    Pad* p = FindLocked(device);
    if (!p) return;
    if (down) p->buttons |= Bit(button);
    else p->buttons &= ~Bit(button);
}

void PadAxisMoved(int device, int axis, int value) {
    std::lock_guard<std::mutex> guard(g_lock);
    Pad* p = FindLocked(device);
    if (!p) return;
    // Other axes are ignored, so only the left stick can steer.
    if (axis == kPadAxisLeftX) p->stickX = value;
    else if (axis == kPadAxisLeftY) p->stickY = value;
}

void ClearPads() {
    std::lock_guard<std::mutex> guard(g_lock);
    g_pads.clear();
}

int JoyDirectionOf(int port) {
    std::lock_guard<std::mutex> guard(g_lock);
    if (port < 1 || port > static_cast<int>(g_pads.size())) return kJoyNoDirection;
    // The reference points into the vector, so it is valid only while the lock keeps controllers
    // from being added or removed.
    const Pad& p = g_pads[static_cast<size_t>(port - 1)];
    return PadDirection(p.buttons, p.stickX, p.stickY);
}

int JoyFireOf(int port) {
    std::lock_guard<std::mutex> guard(g_lock);
    if (port < 1 || port > static_cast<int>(g_pads.size())) return 0;
    return (g_pads[static_cast<size_t>(port - 1)].buttons & kFaceButtons) ? 1 : 0;
}

int ConnectedPads() {
    std::lock_guard<std::mutex> guard(g_lock);
    return static_cast<int>(g_pads.size());
}

}  // namespace kal
