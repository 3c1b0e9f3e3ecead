// The replayer of four-channel "M.K." modules: it plays a ModuleSong as
// Protracker does (speed and tempo, every effect, pattern loop and delay,
// breaks and jumps, the filter switch) and renders 16-bit stereo frames.
//
// Timing: a tick lasts 2 x rate x 60 / (tempo x 24) half-frames (1920 at
// 48000 Hz and tempo 125, that is 960 frames); a tempo set by a tick's
// row times the ticks after it, as the Amiga's timer takes a new period
// when the running one ends. Each frame is a left and a right half-step,
// and every voice advances on both. Voices 2 and 3 play
// on the left, 1 and 4 on the right. The first row is read by the first
// tick. After the last position the song goes on at position 0 and
// Ended() turns true; it plays for ever.
//
// Not thread-safe: the owner serialises Render and SetSongPosition (the
// module lock); SongPosition and PatternRow may be read from any thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "sound/module_song.h"

namespace kal {

inline constexpr int kModuleRate = 48000;

// One channel of the replayer. Positions are 18.14 fixed point bytes.
struct ModuleVoice {
    // The note.
    int sample = 0;   // 1..31, 0 none yet
    int finetune = 0;
    int period = 0;   // the note's period as effects leave it
    int volume = 0;   // 0..63
    // What the mixer plays this tick (after arpeggio, vibrato, tremolo).
    int outPeriod = 0;
    int outVolume = 0;
    bool active = false;
    uint32_t pos = 0, step = 0, end = 0, loopLength = 0;
    uint32_t start = 0;  // offset of the sample in the player's sample bytes
    // The row's cell and effect memories.
    ModuleCell cell;
    int targetPeriod = 0, portaSpeed = 0;
    int vibratoSpeed = 0, vibratoDepth = 0, vibratoPos = 0;
    int tremoloSpeed = 0, tremoloDepth = 0, tremoloPos = 0;
    int waveControl = 0;  // low nibble vibrato, high nibble tremolo
    bool glissando = false;
    int loopRow = 0, loopCount = 0;
    int sampleOffset = 0;
    int invertSpeed = 0, invertCounter = 0, invertPos = 0;
};

class ModuleReplayer {
public:
    // rate: output frames per second (the mixer runs at kModuleRate).
    explicit ModuleReplayer(std::shared_ptr<const ModuleSong> song, int rate = kModuleRate);

    // Back to the start: position 0, row 0, speed 6, tempo 125, filter off,
    // the sample bytes as loaded, every voice silent.
    void Restart();
    // Writes frames of interleaved left, right 16-bit samples.
    void Render(int16_t* out, size_t frames);
    // Runs one tick without sound; returns its length in half-frames (the
    // tempo before the tick).
    // (Song time measured without mixing.)
    int AdvanceTick();

    // The position and row being played (0, 0 before the first tick).
    int SongPosition() const { return shownPosition_.load(std::memory_order_relaxed); }
    int PatternRow() const { return shownRow_.load(std::memory_order_relaxed); }
    // Continues at row 0 of position (0..127) with the next tick.
    void SetSongPosition(int position);

    bool Ended() const { return ended_; }
    // Rows read so far (a delayed row counts once).
    uint64_t RowsRead() const { return rowsRead_; }
    int Speed() const { return speed_; }
    int Tempo() const { return tempo_; }
    bool FilterOn() const { return filterOn_; }
    int HalfFramesPerTick() const { return halfFramesPerTick_; }
    const ModuleVoice& Voice(int channel) const { return voices_[channel]; }
    const ModuleSong& Song() const { return *song_; }
    // The replayer's copy of the sample bytes (the invert loop changes it).
    const std::vector<int8_t>& SampleBytes() const { return samples_; }
    // Output volume factor, 256 = unchanged.
    void SetOutputVolume(int factor) { outputVolume_ = factor; }

private:
    // Sequencing (module_sequencer.cpp).
    void Tick();
    void ReadRow();
    void EndRowStep();
    void NextPosition();
    void SetTempo(int tempo);
    // Effects (module_effects.cpp).
    void StartRowEffects(int channel);
    void ExtendedRowEffect(int channel);
    void TickEffects(int channel);
    void ExtendedTickEffect(int channel);
    void ReadCell(int channel, const ModuleCell& cell);
    void StartNote(ModuleVoice& v, uint32_t offset);
    void SetNotePeriod(ModuleVoice& v, int cellPeriod);
    void TonePortamento(ModuleVoice& v);
    void Vibrato(ModuleVoice& v);
    void Tremolo(ModuleVoice& v);
    void VolumeSlide(ModuleVoice& v, int param);
    void Arpeggio(ModuleVoice& v);
    void InvertLoop(ModuleVoice& v);
    void UpdateVoiceOutput(ModuleVoice& v);
    // Mixing (module_mixer.cpp).
    void MixHalfSteps(int32_t* acc, int firstHalf, int halves);
    void MixVoice(ModuleVoice& v, int side, int32_t* acc, int firstHalf, int halves);
    void Output(const int32_t* acc, int16_t* out, size_t frames);
    float Filter(int side, float x);

    std::shared_ptr<const ModuleSong> song_;
    std::vector<int8_t> samples_;  // a copy: the invert loop effect writes into it
    int rate_;
    int stepDivisor_;              // 2 x rate / 50
    ModuleVoice voices_[kModuleChannels];

    // Protracker's sequencing state: position_ and nextRow_ point at the row
    // the next row tick reads.
    int position_ = 0, nextRow_ = 0;
    int breakRow_ = 0;
    bool loopJump_ = false, positionJump_ = false;
    int delaySet_ = 0, delayLeft_ = 0;
    int speed_ = 6, tempo_ = 125, tick_ = 0;
    int halfFramesPerTick_ = 0, halfFramesLeft_ = 0;
    int rowPosition_ = 0, row_ = 0;  // the row being played
    bool ended_ = false;
    uint64_t rowsRead_ = 0;
    std::atomic<int> shownPosition_{-1}, shownRow_{-1};

    bool filterOn_ = false;
    float filterK_[2] = {0, 0};   // f and g of each first-order stage
    float filterState_[2][4] = {};  // per side: x1, y1 of stage 1, x2, y2 of stage 2
    int outputVolume_ = 256;
};

}  // namespace kal
