// Game controllers as ports: directions from the d-pad and the left stick,
// fire from the face buttons, ports in connection order.
#include <gtest/gtest.h>

#include "platform/controllers.h"

namespace kal {
namespace {

constexpr uint32_t Bit(int b) { return 1u << b; }

TEST(Controllers, DirectionsOfDpadAndStick) {
    struct Case {
        uint32_t buttons;
        int x, y;
        int direction;
    } cases[] = {
        {0, 0, 0, kJoyNoDirection},
        {Bit(kPadUp), 0, 0, kJoyUp},
        {Bit(kPadUp) | Bit(kPadRight), 0, 0, kJoyUpRight},
        {Bit(kPadDown) | Bit(kPadLeft), 0, 0, kJoyDownLeft},
        {Bit(kPadLeft) | Bit(kPadRight), 0, 0, kJoyNoDirection},  // opposite buttons cancel
        {Bit(kPadUp) | Bit(kPadDown) | Bit(kPadRight), 0, 0, kJoyRight},
        {Bit(kPadDown), -32768, 0, kJoyDown},                     // the d-pad wins over the stick
        {0, 32767, 0, kJoyRight},
        {0, -32768, 0, kJoyLeft},
        {0, 0, -32768, kJoyUp},
        {0, 0, 32767, kJoyDown},
        {0, 20000, -20000, kJoyUpRight},
        {0, -20000, -20000, kJoyUpLeft},
        {0, -20000, 20000, kJoyDownLeft},
        {0, 20000, 20000, kJoyDownRight},
        {0, 30000, -10000, kJoyRight},   // 18 degrees above the axis: still right
        {0, 30000, -14000, kJoyUpRight}, // 25 degrees: the diagonal's sector
        {0, kStickDeadZone, 0, kJoyNoDirection},
        {0, kStickDeadZone + 1, 0, kJoyRight},
        {0, 5600, 5600, kJoyNoDirection},  // inside the round dead zone
        {Bit(kPadA) | Bit(kPadStart), 0, 0, kJoyNoDirection},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PadDirection(c.buttons, c.x, c.y), c.direction) << c.buttons << " " << c.x << " " << c.y;
}

TEST(Controllers, PortsFollowTheConnectionOrder) {
    ClearPads();
    EXPECT_EQ(JoyDirectionOf(1), kJoyNoDirection);
    EXPECT_EQ(JoyFireOf(1), 0);
    PadConnected(7);
    PadConnected(3);
    PadButtonChanged(3, kPadX, true);
    PadButtonChanged(7, kPadLeft, true);
    PadButtonChanged(9, kPadA, true);  // not connected: ignored
    EXPECT_EQ(JoyDirectionOf(1), kJoyLeft);
    EXPECT_EQ(JoyFireOf(1), 0);
    EXPECT_EQ(JoyFireOf(2), 1);
    for (int port : {0, -1, 3, 1000}) {
        EXPECT_EQ(JoyDirectionOf(port), kJoyNoDirection) << port;
        EXPECT_EQ(JoyFireOf(port), 0) << port;
    }
    PadButtonChanged(3, kPadLeftShoulder, true);
    PadButtonChanged(3, kPadX, false);
    EXPECT_EQ(JoyFireOf(2), 0);  // only the face buttons fire
    PadDisconnected(7);
    EXPECT_EQ(JoyDirectionOf(1), kJoyNoDirection);
    PadAxisMoved(3, kPadAxisLeftY, 32767);
    EXPECT_EQ(JoyDirectionOf(1), kJoyDown);
    EXPECT_EQ(JoyDirectionOf(2), kJoyNoDirection);
    ClearPads();
    EXPECT_EQ(JoyDirectionOf(1), kJoyNoDirection);
}

}  // namespace
}  // namespace kal
