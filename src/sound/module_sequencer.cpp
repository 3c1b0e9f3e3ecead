// The replayer's sequencing: ticks, rows, pattern breaks, position jumps,
// pattern loops and delays, as Protracker orders them. The row tick reads a
// row and at once moves the row pointer on (or back, for a delay or loop),
// so breaks and jumps take effect at the next row tick.
#include <algorithm>
#include <cmath>

#include "sound/module_replayer.h"

namespace kal {

ModuleReplayer::ModuleReplayer(std::shared_ptr<const ModuleSong> song, int rate)
    : song_(std::move(song)), rate_(std::clamp(rate, 8000, 192000)), stepDivisor_(2 * rate_ / 50) {
    const float k = std::atan(2.0f * 3.14159265f * 2000.0f / float(rate_));
    filterK_[0] = (1 - k) / (1 + k);
    filterK_[1] = (1 - filterK_[0]) / 2;
    Restart();
}

void ModuleReplayer::Restart() {
    samples_ = song_->sampleData;
    for (ModuleVoice& v : voices_) v = ModuleVoice();
    position_ = nextRow_ = breakRow_ = 0;
    loopJump_ = positionJump_ = false;
    delaySet_ = delayLeft_ = 0;
    speed_ = 6;
    tick_ = 0;
    SetTempo(125);
    halfFramesLeft_ = 0;
    rowPosition_ = row_ = 0;
    ended_ = false;
    rowsRead_ = 0;
    shownPosition_ = 0;
    shownRow_ = 0;
    filterOn_ = false;
    std::fill(&filterState_[0][0], &filterState_[0][0] + 8, 0.0f);
}

void ModuleReplayer::SetTempo(int tempo) {
    tempo_ = tempo;
    halfFramesPerTick_ = 2 * rate_ * 60 / (tempo * 24);
}

int ModuleReplayer::AdvanceTick() {
    const int length = halfFramesPerTick_;
    Tick();
    halfFramesLeft_ = 0;
    return length;
}

void ModuleReplayer::SetSongPosition(int position) {
    position_ = std::clamp(position, 0, kModuleOrders - 1);
    nextRow_ = breakRow_ = 0;
    loopJump_ = positionJump_ = false;
    delaySet_ = delayLeft_ = 0;
    tick_ = 0;
    halfFramesLeft_ = 0;
    shownPosition_ = position_;
    shownRow_ = 0;
}

void ModuleReplayer::Tick() {
    if (tick_ == 0) {
        if (delayLeft_ == 0) ReadRow();
        else for (int ch = 0; ch < kModuleChannels; ++ch) TickEffects(ch);
        EndRowStep();
    } else {
        for (int ch = 0; ch < kModuleChannels; ++ch) TickEffects(ch);
    }
    for (ModuleVoice& v : voices_) UpdateVoiceOutput(v);
    if (++tick_ >= speed_) tick_ = 0;
}

void ModuleReplayer::ReadRow() {
    rowPosition_ = position_;
    row_ = nextRow_;
    ++rowsRead_;
    shownPosition_.store(rowPosition_, std::memory_order_relaxed);
    shownRow_.store(row_, std::memory_order_relaxed);
    const int pattern = song_->orders[position_];
    for (int ch = 0; ch < kModuleChannels; ++ch) ReadCell(ch, song_->Cell(pattern, row_, ch));
}

// After the row tick: the next row, unless a delay holds this one, a loop
// goes back, or a break or jump (or the pattern's end) moves on.
void ModuleReplayer::EndRowStep() {
    ++nextRow_;
    if (delaySet_) {
        delayLeft_ = delaySet_;
        delaySet_ = 0;
    }
    if (delayLeft_ && --delayLeft_) --nextRow_;
    if (loopJump_) {
        loopJump_ = false;
        nextRow_ = breakRow_;
        breakRow_ = 0;
    }
    if (nextRow_ >= kPatternRows) NextPosition();
    if (positionJump_) NextPosition();
}

void ModuleReplayer::NextPosition() {
    nextRow_ = breakRow_;
    breakRow_ = 0;
    positionJump_ = false;
    position_ = (position_ + 1) & (kModuleOrders - 1);
    if (position_ >= song_->songLength) {
        position_ = 0;
        ended_ = true;
    }
}

}  // namespace kal
