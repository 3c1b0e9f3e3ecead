/*
 * Holds the marker block as constant data kept in the binary even if unreferenced, and copies it
 * out.
 */
#include "startup/applet_marker.h"

namespace kal {

__attribute__((used)) extern const volatile uint8_t AppletMarker[kMarkerSize] = {
    'Q', 'u', 'e', 'l', 'l', 'm', 'o', 'o', 'r', 's', ' ', 'I', 'n', 't', 'e', 'r',
    'a', 'c', 't', 'i', 'v', 'e', ' ', 'S', 't', 'u', 'd', 'i', 'o', 's', 0, 0,
    0xDE, 0xAD, 0xC0, 0xDE,
    0xC0, 0xDE, 0xCA, 0xFE, 0xC0, 0xCA, 0xC0, 0x1A,
};

void CopyAppletMarker(uint8_t out[kMarkerSize]) {
    // Copied byte by byte because memcpy takes no volatile source.
    for (int i = 0; i < kMarkerSize; ++i) out[i] = AppletMarker[i];
}

}  // namespace kal
