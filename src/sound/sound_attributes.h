// What the sound library takes from and answers on the attribute bus: the
// no-sound flag (3), the master volume (4), the installed sound event
// handlers (17, 18, 24); a sample's format, length, pitch and position
// (12, 13, 14, 22) and a music's duration, position, format name, format,
// rate and bit rate (20, 21, 23, 25, 26, 27). A query for an object that
// does not exist is not answered, so the asking command reports it.
#pragma once

#include <cstdint>

namespace kal {

int SoundAttributeSetter(int tag, intptr_t value);
int SoundAttributeGetter(int tag, void* address);
// The master volume last set (it has no effect on this platform).
int MasterVolume();

}  // namespace kal
