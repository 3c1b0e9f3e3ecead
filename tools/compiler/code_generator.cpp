// The generator's driver: the main function, label zones and the two runs.
#include <algorithm>

#include "compiler/code_generator.h"

namespace kal::compiler {

// Closes the current zone by recording its height, then opens the next one. In the second run it
// first pads the frame with dummy locals up to the planned start.
void CodeGenerator::StartZone(const Stmt& label) {
    size_t zone = zoneStarts_.size();  // index of the zone this label opens
    heights_.push_back(fs_->highWater - zoneStarts_.back());
    int floor = fs_->nactvar;
    if (plannedHeights_ && zone < plannedHeights_->size()) {
        // The zone just closed has index zone - 1. If it started at 0 with height 5, the new zone
        // starts at 5; with 3 locals active, pad is 2.
        int stacked = zoneStarts_.back() + (*plannedHeights_)[zone - 1];
        if (stacked + (*plannedHeights_)[zone] > kMaxRegisters) {
            stacked = zoneStarts_.size() > 1 ? zoneStarts_[1] : 0;  // no room: share the first label's zone
        }
        // Active locals may already reach past the planned start, so pad never becomes negative.
        floor = std::max(floor, stacked);
    }
    int pad = floor - fs_->nactvar;
    for (int i = 0; i < pad; ++i) fs_->NewLocal("(gosub zone)", false);
    fs_->ActivateLocals(pad);
    fs_->ReserveRegs(pad);
    zoneStarts_.push_back(fs_->freereg);
    fs_->ResetHighWater();
    out_.labels.emplace_back(label.names[0], static_cast<uint32_t>(fs_->GetLabel()));
}

GeneratedCode CodeGenerator::Run(const Block& main, const std::string& sourceName) {
    FuncState fs(nullptr, 0);
    fs.f.source = sourceName;
    fs_ = &fs;
    zoneStarts_.assign(1, 0);
    fs.ResetHighWater();
    GenStatements(main);
    // No label follows the last zone, so its height is recorded here.
    heights_.push_back(fs.highWater - zoneStarts_.back());
    fs.line = main.endLine;
    fs.Ret(0, 0);
    fs.RemoveLocals(0);
    // Resolved only now because a jump may precede its label.
    for (const auto& [at, name] : labelJumps_) {
        for (const auto& [label, index] : out_.labels) {
            if (label == name) fs.FixJump(at, static_cast<int>(index));
        }
    }
    out_.main = std::move(fs.f);
    fs_ = nullptr;
    return std::move(out_);
}

GeneratedCode GenerateCode(const Block& main, const std::string& sourceName) {
    CodeGenerator measure(nullptr);
    GeneratedCode first = measure.Run(main, sourceName);
    if (first.labels.empty()) return first;
    // The second generator keeps a pointer to this vector, so it must outlive that run.
    std::vector<int> heights = measure.zoneHeights();
    CodeGenerator placed(&heights);
    return placed.Run(main, sourceName);
}

}  // namespace kal::compiler
