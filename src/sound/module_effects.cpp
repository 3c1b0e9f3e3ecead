// The replayer's notes and effects: the row tick reads each cell (sample,
// note, the effects that act once), the other ticks run the continuous
// effects. Volumes stay within 0..63 and periods within 113..856.
#include <algorithm>

#include "sound/module_replayer.h"
#include "sound/module_tables.h"

namespace kal {
namespace {

constexpr int kMaxVolume = 63;
constexpr uint32_t kStepConstant = 1172874197u;

// X and Y are the high and low digits of the parameter: 0x47 gives 4 and 7.
int X(const ModuleCell& c) { return c.param >> 4; }
int Y(const ModuleCell& c) { return c.param & 0x0F; }
bool IsExtended(const ModuleCell& c, int x) { return c.effect == 0xE && X(c) == x; }

// Vibrato and tremolo waveforms: 0 sine, 1 ramp down, 2 and 3 square.
int Waveform(int control, int pos) {
    // The shape repeats every 32 steps of the 64-step cycle and is not negative; the callers add
    // it in the first half and subtract it in the second.
    const int index = pos & 31;
    switch (control & 3) {
    case 0: return kVibratoSine[index];
    case 1: return pos < 32 ? index * 8 : 255 - index * 8;
    default: return 255;
    }
}

}  // namespace

// The order matters: the sample sets the finetune, an E5 may replace it, and only then is the note
// looked up in the period table.
void ModuleReplayer::ReadCell(int channel, const ModuleCell& cell) {
    ModuleVoice& v = voices_[channel];
    v.cell = cell;
    // A sample number without a note resets volume and finetune, but the data being played changes
    // only at the next StartNote.
    if (cell.sample >= 1 && cell.sample <= kModuleSamples) {
        const ModuleSample& s = song_->samples[cell.sample - 1];
        v.sample = cell.sample;
        v.volume = std::min<int>(s.volume, kMaxVolume);
        v.finetune = s.finetune;
        v.invertPos = 0;
    }
    if (cell.period) {
        if (IsExtended(cell, 5)) v.finetune = Y(cell);
        const bool porta = cell.effect == 3 || cell.effect == 5;
        if (porta && !cell.sample) {
            // The note becomes the goal of the slide and the voice plays on. A targetPeriod of 0
            // means no slide, so a goal already reached is cleared.
            v.targetPeriod = kPeriodTable[v.finetune][PeriodNote(cell.period)];
            if (v.targetPeriod == v.period) v.targetPeriod = 0;
        } else if (!(IsExtended(cell, 0xD) && Y(cell) > 0)) {
            // A parameter of 0 reuses the last offset; 0x10 starts at byte 16 * 256 = 4096. ED
            // with a non-zero digit does not get here, as ExtendedTickEffect starts that note
            // later.
            if (cell.effect == 9 && cell.param) v.sampleOffset = cell.param;
            SetNotePeriod(v, cell.period);
            StartNote(v, cell.effect == 9 ? uint32_t(v.sampleOffset) * 256 : 0);
        }
    }
    // Must come before the row effects, which may then override the output values.
    v.outPeriod = v.period;
    v.outVolume = v.volume;
    StartRowEffects(channel);
}

// The cell's period only identifies the note; the pitch comes from the table row of the voice's
// finetune. Any slide under way is cancelled.
void ModuleReplayer::SetNotePeriod(ModuleVoice& v, int cellPeriod) {
    v.period = kPeriodTable[v.finetune][PeriodNote(cellPeriod)];
    v.targetPeriod = 0;
    v.outPeriod = v.period;
}

// Starts the voice's sample at offset bytes (an offset past the end plays
// the loop, or nothing).
void ModuleReplayer::StartNote(ModuleVoice& v, uint32_t offset) {
    // Bit 2 of each half of waveControl lets the waveform run on across notes instead of
    // restarting.
    if (!(v.waveControl & 0x04)) v.vibratoPos = 0;
    if (!(v.waveControl & 0x40)) v.tremoloPos = 0;
    v.active = false;
    if (v.sample == 0) return;
    const ModuleSample& s = song_->samples[v.sample - 1];
    // A looped sample plays only as far as its loop end. Positions carry 14 fraction bits in 32,
    // so endBytes must stay below 262144.
    const uint32_t endBytes = s.repeatLength ? s.repeatStart + s.repeatLength : s.length;
    if (endBytes == 0) return;
    v.start = s.start;
    v.end = endBytes << 14;
    v.loopLength = s.repeatLength << 14;
    v.pos = std::min(offset, endBytes) << 14;
    v.active = true;
}

void ModuleReplayer::StartRowEffects(int channel) {
    ModuleVoice& v = voices_[channel];
    const ModuleCell& c = v.cell;
    switch (c.effect) {
    case 0xB:
        // Stores the order before the target: 5 gives 4, and 0 wraps to 255.
        position_ = (c.param - 1) & 0xFF;
        breakRow_ = 0;
        positionJump_ = true;
        break;
    case 0xC: v.volume = v.outVolume = std::min<int>(c.param, kMaxVolume); break;
    case 0xD: {
        // The two digits are read as decimal: 0x32 means row 32, not 50. A D read after a B
        // replaces the B's row 0 and keeps its position.
        const int row = X(c) * 10 + Y(c);
        breakRow_ = row < kPatternRows ? row : 0;
        positionJump_ = true;
        break;
    }
    case 0xE: ExtendedRowEffect(channel); break;
    case 0xF:
        if (c.param == 0) ended_ = true;
        else if (c.param < 32) speed_ = c.param;
        else SetTempo(c.param);
        break;
    default: break;
    }
}

void ModuleReplayer::ExtendedRowEffect(int channel) {
    ModuleVoice& v = voices_[channel];
    const int y = Y(v.cell);
    switch (X(v.cell)) {
    case 0x0:
        // An even digit turns the filter on. Its state is cleared only on the change from off to
        // on, so repeating the effect does not disturb a running filter.
        if (!filterOn_ && !(y & 1)) std::fill(&filterState_[0][0], &filterState_[0][0] + 8, 0.0f);
        filterOn_ = !(y & 1);
        break;
    case 0x1: v.period = v.outPeriod = std::max(v.period - y, kMinPeriod); break;
    case 0x2: v.period = v.outPeriod = std::min(v.period + y, kMaxPeriod); break;
    case 0x3: v.glissando = y != 0; break;
    case 0x4: v.waveControl = (v.waveControl & 0xF0) | y; break;
    case 0x5: v.finetune = y; break;
    case 0x6:
        if (y == 0) {
            // E60 marks the row to return to. With E63 the count goes 3, 2, 1 with a jump each
            // time and then 0 without one, so the section plays four times in all.
            v.loopRow = row_;
        } else if (v.loopCount == 0 || --v.loopCount) {
            if (v.loopCount == 0) v.loopCount = y;
            breakRow_ = v.loopRow;
            loopJump_ = true;
        }
        break;
    case 0x7: v.waveControl = (v.waveControl & 0x0F) | (y << 4); break;
    case 0x9:
        // A note in the cell has already been started by ReadCell, or left out there on purpose.
        if (y && !v.cell.period) StartNote(v, 0);
        break;
    case 0xA: v.volume = v.outVolume = std::min(v.volume + y, kMaxVolume); break;
    case 0xB: v.volume = v.outVolume = std::max(v.volume - y, 0); break;
    case 0xC:
        if (y == 0) v.volume = v.outVolume = 0;
        break;
    case 0xE:
        // Ignored while a delay is running, so the repeated row does not renew it.
        if (delayLeft_ == 0) delaySet_ = y + 1;
        break;
    case 0xF:
        v.invertSpeed = y;
        InvertLoop(v);
        break;
    default: break;
    }
}

// The output starts from the base values on each call, so arpeggio, vibrato and tremolo do not
// build up; the slides change the base itself.
void ModuleReplayer::TickEffects(int channel) {
    ModuleVoice& v = voices_[channel];
    const ModuleCell& c = v.cell;
    v.outPeriod = v.period;
    v.outVolume = v.volume;
    InvertLoop(v);
    switch (c.effect) {
    case 0x0:
        if (c.param) Arpeggio(v);
        break;
    case 0x1: v.period = v.outPeriod = std::max(v.period - c.param, kMinPeriod); break;
    case 0x2: v.period = v.outPeriod = std::min(v.period + c.param, kMaxPeriod); break;
    case 0x3:
        if (c.param) v.portaSpeed = c.param;
        TonePortamento(v);
        break;
    case 0x4:
        if (X(c)) v.vibratoSpeed = X(c);
        if (Y(c)) v.vibratoDepth = Y(c);
        Vibrato(v);
        break;
    // The parameter belongs to the volume slide here, so the portamento goes on with its
    // remembered speed. Effect 6 does the same for vibrato.
    case 0x5:
        TonePortamento(v);
        VolumeSlide(v, c.param);
        break;
    case 0x6:
        Vibrato(v);
        VolumeSlide(v, c.param);
        break;
    case 0x7:
        if (X(c)) v.tremoloSpeed = X(c);
        if (Y(c)) v.tremoloDepth = Y(c);
        Tremolo(v);
        break;
    case 0xA: VolumeSlide(v, c.param); break;
    case 0xE: ExtendedTickEffect(channel); break;
    default: break;
    }
}

void ModuleReplayer::ExtendedTickEffect(int channel) {
    ModuleVoice& v = voices_[channel];
    const int y = Y(v.cell);
    switch (X(v.cell)) {
    case 0x9:
        // The row tick already started a note given in the cell.
        if (y && tick_ % y == 0 && !(tick_ == 0 && v.cell.period)) StartNote(v, 0);
        break;
    case 0xC:
        if (tick_ == y) v.volume = v.outVolume = 0;
        break;
    case 0xD:
        if (tick_ == y && v.cell.period) {
            SetNotePeriod(v, v.cell.period);
            StartNote(v, 0);
        }
        break;
    default: break;
    }
}

// Cycles through the plain note, X semitones up and Y semitones up. The search relies on periods
// falling along the row: the first entry not above the period is the current note. Notes beyond
// the table's end use its last entry.
void ModuleReplayer::Arpeggio(ModuleVoice& v) {
    const int step = tick_ % 3;
    if (step == 0) return;
    const int add = step == 1 ? X(v.cell) : Y(v.cell);
    const uint16_t* row = kPeriodTable[v.finetune];
    for (int note = 0; note < kPeriodNotes; ++note) {
        if (v.period >= row[note]) {
            v.outPeriod = row[std::min(note + add, kPeriodNotes - 1)];
            return;
        }
    }
}

void ModuleReplayer::TonePortamento(ModuleVoice& v) {
    if (v.targetPeriod) {
        if (v.period < v.targetPeriod) v.period = std::min(v.period + v.portaSpeed, v.targetPeriod);
        else v.period = std::max(v.period - v.portaSpeed, v.targetPeriod);
        if (v.period == v.targetPeriod) v.targetPeriod = 0;
    }
    v.outPeriod = v.period;
    // With glissando only the heard period snaps to a table note; v.period keeps sliding smoothly
    // underneath.
    if (!v.glissando) return;
    const uint16_t* row = kPeriodTable[v.finetune];
    for (int note = 0; note < kPeriodNotes; ++note) {
        if (v.period >= row[note]) {
            v.outPeriod = row[note];
            return;
        }
    }
}

void ModuleReplayer::Vibrato(ModuleVoice& v) {
    // At depth 4 a waveform value of 255 shifts the period by 1020 >> 7 = 7. Tremolo shifts by one
    // bit less, so the same values move the volume by 15.
    const int delta = Waveform(v.waveControl, v.vibratoPos) * v.vibratoDepth >> 7;
    v.outPeriod = v.vibratoPos < 32 ? v.period + delta : v.period - delta;
    v.vibratoPos = (v.vibratoPos + v.vibratoSpeed) & 63;
}

void ModuleReplayer::Tremolo(ModuleVoice& v) {
    const int delta = Waveform(v.waveControl >> 4, v.tremoloPos) * v.tremoloDepth >> 6;
    v.outVolume = std::clamp(v.tremoloPos < 32 ? v.volume + delta : v.volume - delta, 0, kMaxVolume);
    v.tremoloPos = (v.tremoloPos + v.tremoloSpeed) & 63;
}

void ModuleReplayer::VolumeSlide(ModuleVoice& v, int param) {
    // The upper digit wins if both are set: 0x52 slides up by 5 and ignores the 2.
    if (param >> 4) v.volume = std::min(v.volume + (param >> 4), kMaxVolume);
    else v.volume = std::max(v.volume - (param & 0x0F), 0);
    v.outVolume = v.volume;
}

// Inverts one byte of the sample's loop each time the counter passes 128;
// the bytes stay inverted until the module restarts.
void ModuleReplayer::InvertLoop(ModuleVoice& v) {
    if (!v.invertSpeed || !v.sample) return;
    v.invertCounter += kInvertLoopSpeeds[v.invertSpeed];
    if (!(v.invertCounter & 128)) return;
    v.invertCounter = 0;
    const ModuleSample& s = song_->samples[v.sample - 1];
    const uint32_t length = s.repeatLength ? s.repeatLength : std::min<uint32_t>(2, s.length);
    if (length == 0) return;
    // Advances before use, so after a reset byte 1 of the loop is inverted first and byte 0 last.
    v.invertPos = int((uint32_t(v.invertPos) + 1) % length);
    int8_t& byte = samples_[s.start + s.repeatStart + uint32_t(v.invertPos)];
    // Flips all bits in place: 5 becomes -6, and a second round over the loop turns it back. Every
    // voice that plays this data hears the change.
    byte = int8_t(-1 - byte);
}

// The clamp catches output periods that arpeggio or vibrato pushed out of range. A smaller period
// gives a larger step, so half the period doubles the pitch; a period of 0 or less stops the voice
// from advancing.
void ModuleReplayer::UpdateVoiceOutput(ModuleVoice& v) {
    v.outVolume = std::clamp(v.outVolume, 0, kMaxVolume);
    if (v.outPeriod <= 0) {
        v.step = 0;
        return;
    }
    const int period = std::clamp(v.outPeriod, kMinPeriod, kMaxPeriod);
    v.step = kStepConstant / (uint32_t(period) * uint32_t(stepDivisor_));
}

}  // namespace kal
