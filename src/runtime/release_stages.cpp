/*
 * Keeps a list of release routines for each stage, ignoring duplicates, and runs a range of stages
 * at shutdown.
 */
#include "runtime/release_stages.h"

#include <vector>

namespace kal {
namespace {
std::vector<ReleaseFn> g_stages[static_cast<int>(ReleaseStage::Count)];
}

void RegisterRelease(ReleaseStage stage, ReleaseFn fn) {
    auto& list = g_stages[static_cast<int>(stage)];
    for (ReleaseFn f : list)
        if (f == fn) return;
    list.push_back(fn);
}

void RunReleaseStages(ReleaseStage first, ReleaseStage last) {
    for (int s = static_cast<int>(first); s < static_cast<int>(last); ++s) {
        std::vector<ReleaseFn> list;
        // Emptied before the calls, so running the stage again does not repeat these routines.
        list.swap(g_stages[s]);
        for (ReleaseFn fn : list) fn();
    }
}

}  // namespace kal
