// Instruction-count harness for callgrind-modules.sh: renders the first
// SECONDS of a module at 48000 Hz stereo in 20 ms blocks, as the mixer asks
// for them, through the player's module music source or through libopenmpt
// (default settings). Loading is outside MeasuredRender, the function
// callgrind counts.
//   module_count ours FILE SECONDS
//   module_count openmpt FILE SECONDS
#include <libopenmpt/libopenmpt.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "sound/music_source.h"

namespace {

constexpr int kBlock = 960;

struct Subject {
    std::unique_ptr<kal::ModulePlayer> ours;
    openmpt_module* peer = nullptr;
};

}  // namespace

extern "C" __attribute__((noinline)) long MeasuredRender(Subject* s, long frames) {
    std::vector<int16_t> buffer(2 * kBlock);
    long done = 0;
    while (done < frames) {
        if (s->ours) done += s->ours->Render(buffer.data(), kBlock);
        else done += long(openmpt_module_read_interleaved_stereo(s->peer, 48000, kBlock, buffer.data()));
    }
    return done;
}

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    std::ifstream in(argv[2], std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
    const long frames = std::atol(argv[3]) * 48000L;
    Subject s;
    if (!std::strcmp(argv[1], "ours")) {
        if (kal::OpenModulePlayer(file, &s.ours) != kal::kOk) return 1;
    } else {
        s.peer = openmpt_module_create_from_memory2(file.data(), file.size(), nullptr, nullptr, nullptr, nullptr,
                                                    nullptr, nullptr, nullptr);
        if (!s.peer) return 1;
        // Loop instead of stopping at the song's end, as the player does.
        openmpt_module_set_repeat_count(s.peer, -1);
    }
    const long done = MeasuredRender(&s, frames);
    if (s.peer) openmpt_module_destroy(s.peer);
    std::printf("%ld frames\n", done);
    return 0;
}
