// Game controllers as the script reads them: port 1 is the first connected
// controller, port 2 the second, and so on, in the order they were
// connected. Each gives one of eight directions (the d-pad, else the left
// stick once it leaves the dead zone) or none, and fire while any face
// button (A, B, X, Y) is held. A port without a controller gives no
// direction and no fire.
//
// The main thread records what the backends report (PadAdded, PadButton...,
// PadAxis input); the script thread reads. Both under one small lock.
#pragma once

#include <cstdint>

namespace kal {

// Buttons and axes use the numbering of SDL's game controller interface.
enum PadButton : int {
    kPadA = 0, kPadB = 1, kPadX = 2, kPadY = 3,
    kPadBack = 4, kPadGuide = 5, kPadStart = 6,
    kPadLeftStick = 7, kPadRightStick = 8, kPadLeftShoulder = 9, kPadRightShoulder = 10,
    kPadUp = 11, kPadDown = 12, kPadLeft = 13, kPadRight = 14,
    kPadButtonCount = 15,
};
enum PadAxis : int { kPadAxisLeftX = 0, kPadAxisLeftY = 1 };

// The directions as the event library numbers them (#JOYUP 0 ... #JOYUPLEFT
// 7, #JOYNODIR 8).
enum JoyDirection : int {
    kJoyUp = 0, kJoyUpRight = 1, kJoyRight = 2, kJoyDownRight = 3,
    kJoyDown = 4, kJoyDownLeft = 5, kJoyLeft = 6, kJoyUpLeft = 7, kJoyNoDirection = 8,
};

// How far (of 32767) the stick must lean before it gives a direction.
inline constexpr int kStickDeadZone = 8000;

// The direction of a held button set (bit n = PadButton n) and the left
// stick's axes (-32768..32767, y grows downwards).
int PadDirection(uint32_t buttons, int stickX, int stickY);

// Main thread: what the backend reports about controller `device` (a
// number the backend chose; unique while it is connected).
void PadConnected(int device);
void PadDisconnected(int device);
void PadButtonChanged(int device, int button, bool down);
void PadAxisMoved(int device, int axis, int value);
// Forgets every controller (start-up, the window system going away).
void ClearPads();

// Script thread: the port's direction (kJoyNoDirection without a
// controller) and fire (1 while a face button is held, else 0). Ports
// count from 1.
int JoyDirectionOf(int port);
int JoyFireOf(int port);
int ConnectedPads();

}  // namespace kal
