// A module as the mixer's music source: the replayer behind the module
// lock. Render runs on the audio thread, SetSongPosition and Restart on the
// script thread; the position queries read the replayer's words unlocked.
#include <mutex>
#include <new>

#include "sound/module_replayer.h"
#include "sound/music_source.h"

namespace kal {
namespace {

class ModuleMusic final : public ModulePlayer {
public:
    explicit ModuleMusic(std::shared_ptr<const ModuleSong> song) : replayer_(std::move(song), kMusicSourceRate) {}

    int Render(int16_t* out, int frames) override {
        if (frames <= 0) return 0;
        std::lock_guard<std::mutex> hold(lock_);
        replayer_.Render(out, size_t(frames));
        return frames;
    }
    int SongPosition() const override { return replayer_.SongPosition(); }
    int PatternPosition() const override { return replayer_.PatternRow(); }
    void SetSongPosition(int position) override {
        std::lock_guard<std::mutex> hold(lock_);
        replayer_.SetSongPosition(position);
    }
    void Restart() override {
        std::lock_guard<std::mutex> hold(lock_);
        replayer_.Restart();
    }

private:
    std::mutex lock_;
    ModuleReplayer replayer_;
};

}  // namespace

// The unpacked song replaces the file's bytes: Restart rebuilds the
// replayer's state (and its copy of the sample bytes) from it.
ErrorCode OpenModulePlayer(std::vector<uint8_t> file, std::unique_ptr<ModulePlayer>* player) {
    try {
        auto song = std::make_shared<ModuleSong>();
        if (ErrorCode e = LoadModuleSong(file.data(), file.size(), song.get())) return e;
        *player = std::make_unique<ModuleMusic>(std::move(song));
        return kOk;
    } catch (const std::bad_alloc&) {
        return kErrOutOfMemory;
    }
}

}  // namespace kal
