// Fuzz target: the module loader, then the replayer over what it loaded:
// rendering, ticks without sound and jumps to song positions.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "sound/module_replayer.h"
#include "sound/module_song.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto song = std::make_shared<kal::ModuleSong>();
    if (kal::LoadModuleSong(data, size, song.get()) != kal::kOk) return 0;
    kal::ModuleReplayer player(song);
    std::vector<int16_t> frames(2 * 4096);
    player.Render(frames.data(), 4096);
    for (int i = 0; i < 400; ++i) player.AdvanceTick();
    player.SetSongPosition(size > 0 ? data[size - 1] & 127 : 0);
    player.Render(frames.data(), 4096);
    player.Restart();
    player.Render(frames.data(), 1000);
    return 0;
}
