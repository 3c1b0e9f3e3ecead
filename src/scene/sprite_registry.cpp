// The sprite registry: finding, registering and freeing sprites.
#include <vector>

#include "pictures/draw_target_state.h"
#include "runtime/object_registry.h"
#include "runtime/release_stages.h"
#include "runtime/error_state.h"
#include "scene/sprite.h"

namespace kal {

namespace {

void ReleaseSprite(Sprite* s) { delete s; }

// Created on first use, so it does not depend on the order in which static objects are
// initialised.
ObjectRegistry<Sprite>& Registry() {
    static ObjectRegistry<Sprite> registry(kErrSpriteNotFound, ReleaseSprite);
    return registry;
}

bool g_releaseRegistered = false;

void ReleaseAtShutdown() {
    FreeAllSprites();
    // Cleared so that a sprite registered after the release signs up for it again.
    g_releaseRegistered = false;
}

}  // namespace

Sprite* FindSprite(int32_t id) { return Registry().Find(id); }

void RegisterSprite(Sprite* sprite) {
    Registry().Add(sprite);
    if (!g_releaseRegistered) {
        g_releaseRegistered = true;
        RegisterRelease(ReleaseStage::Sprites, ReleaseAtShutdown);
    }
}

ErrorCode FreeSpriteObject(int32_t id) {
    Sprite* s = FindSprite(id);
    if (!s) return NotFoundError(kErrSpriteNotFound, id);
    // The instance goes first, as it points into the sprite's frames.
    RemoveSpriteInstance(DisplayedBGPic(), id, true);
    if (!s->linked) {
        // The ids are collected before anything is freed, because the recursive calls change the
        // list being walked. Freeing sprite 1 with 2 and 3 linked to it frees 2, 3 and then 1.
        std::vector<int32_t> linked;
        for (Sprite* o = Registry().First(); o; o = o->next)
            if (o->linked && o->linkedTo == id) linked.push_back(o->id);
        for (int32_t other : linked) FreeSpriteObject(other);
    }
    Registry().Release(id);
    return kOk;
}

void FreeAllSprites() { Registry().ReleaseAll(); }

// Compares the shared frames, not linkedTo, so it finds a shown relative from either side of a
// link.
bool SpriteOrLinkedOnScreen(const BGPic* pic, const Sprite& sprite) {
    if (FindSpriteInstance(pic, sprite.id)) return true;
    for (Sprite* o = Registry().First(); o; o = o->next)
        if (o->frames == sprite.frames && FindSpriteInstance(pic, o->id)) return true;
    return false;
}

}  // namespace kal
