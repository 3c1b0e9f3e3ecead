#include "scene/transition_engine.h"

#include <cstdlib>
#include <optional>

#include "display/display.h"
#include "imaging/blit.h"
#include "imaging/draw_target.h"
#include "pictures/double_buffer.h"
#include "pictures/draw_target_scene.h"
#include "pictures/draw_target_select.h"
#include "pictures/draw_target_state.h"
#include "scene/fx_effects.h"
#include "scene/fx_step.h"
#include "scene/transition_scene.h"
#include "scene/transition_steps.h"

namespace kal {

namespace {

// Outside the display only a transition of the very picture or brush that
// is selected may run: it ends the selection first.
ErrorCode CheckRenderState(const TransitionRequest& r, bool* selected) {
    const int32_t state = RenderState();
    *selected = false;
    if (state == kRenderDisplay) return kOk;
    const bool brushState =
        state == kRenderSelectBrush || state == kRenderSelectMask || state == kRenderSelectAlphaChannel;
    if ((r.type == TransitionKind::BGPic && state == kRenderSelectBGPic && Targets().selectedId == r.id) ||
        (r.type == TransitionKind::Brush && brushState && IsSelectedBrush(r.id))) {
        *selected = true;
        return kOk;
    }
    switch (state) {
        case kRenderSelectBGPic: return kErrSelectBGPicActive;  // "This command cannot be used when SelectBGPic() is active!"
        case kRenderSelectBrush: return kErrSelectBrushActive;
        case kRenderSelectMask: return kErrSelectMaskActive;
        case kRenderSelectAlphaChannel: return kErrSelectAlphaChannelActive;
        default: return kOk;
    }
}

// The effect to run once the random choice and the object's kind have
// been taken into account.
int32_t SettleEffect(const TransitionRequest& r) {
    int32_t effect = r.effect;
    if (effect == fx::Random) effect = std::rand() % fx::Count;
    if (r.type != TransitionKind::BGPic && fx::WholePictureOnly(effect)) effect = fx::HStripes;
    return effect;
}

// Most effects only move rectangles of opaque pixels: a picture with a
// mask or alpha channel is drawn once onto what its rectangle shows now.
ErrorCode Precompose(TransitionRequest& r) {
    if (r.type == TransitionKind::BGPic || (!r.mask && !r.alpha) || fx::HandlesMaskAlpha(r.effect)) return kOk;
    BitmapHandle composed = SnapshotOfDisplay(Rect{r.x, r.y, r.width, r.height});
    if (!composed) return kErrOutOfMemory;
    if (r.alpha) BltAlphaBitmap(r.newPicture, 0, 0, composed.get(), 0, 0, r.width, r.height, r.alpha);
    else BltMask(r.newPicture, 0, 0, composed.get(), 0, 0, r.width, r.height, r.mask);
    r.ownedComposed = std::move(composed);
    r.newPicture = r.ownedComposed.get();
    r.mask = nullptr;
    r.alpha = nullptr;
    return kOk;
}

ErrorCode TakeSnapshot(TransitionRequest& r) {
    const fx::Snapshot kind = fx::SnapshotOf(r.effect);
    if (kind == fx::Snapshot::None) return kOk;
    const Rect area = kind == fx::Snapshot::WholeTarget ? Bounds(Display.width, Display.height)
                                                         : Rect{r.x, r.y, r.width, r.height};
    r.ownedOld = SnapshotOfDisplay(area);
    if (!r.ownedOld) return kErrOutOfMemory;
    r.oldPicture = r.ownedOld.get();
    r.oldX = area.x;
    r.oldY = area.y;
    return kOk;
}

}  // namespace

ErrorCode RunTransition(TransitionRequest& r) {
    if (!DisplayIsOpen()) return kErrCannotLock;  // "Could not lock bitmap!"
    if (Targets().doubleBufferActive) EndDoubleBuffer();
    bool selected = false;
    if (ErrorCode e = CheckRenderState(r, &selected)) return e;

    r.effect = SettleEffect(r);
    // A number without a routine is refused before anything changes.
    if (!fx::InCatalogue(r.effect)) return kErrWrongUsage;  // "Wrong usage/parameters for this command!..."
    if (r.type == TransitionKind::BGPic) {
        if (BGPic* target = TargetPicture()) {
            target->clipRegion = nullptr;
            DropSprites(target);
        }
    }
    if (selected) {
        EndSelectTarget();
        // A selection that interrupted double buffering resumed it.
        if (Targets().doubleBufferActive) EndDoubleBuffer();
    }
    if (fx::IsScroll(r.effect)) return ScrollTransition(r);
    if (r.reverse) r.effect = MirrorEffect(r.effect);

    bool runEffect = true;
    if (ErrorCode e = PrepareByType(r, &runEffect)) return e;
    r.targetWidth = Display.width;
    r.targetHeight = Display.height;
    if (runEffect) {
        // Settled before the pre-composition: HSTRIPES draws its bands
        // more than once where they meet, which through an alpha channel
        // would blend the picture twice.
        if (r.effect == fx::Typewriter && r.type != TransitionKind::TextObject) r.effect = fx::HStripes;
        {
            LayerLeftOut out(r);
            if (ErrorCode e = Precompose(r)) return e;
        }
        // Hiding with the mixing effects mixes the picture with the layer
        // into the area without it.
        {
            std::optional<LayerLeftOut> out;
            if (!(r.reverse && fx::MixesOldIntoNew(r.effect))) out.emplace(r);
            if (ErrorCode e = TakeSnapshot(r)) return e;
        }
        fx::Routine routine = fx::RoutineOf(r.effect);
        if (!routine) return kErrWrongUsage;
        r.effectRan = true;
        if (ErrorCode e = routine(r)) return e;
    }
    return CompleteTransition(r);
}

}  // namespace kal
