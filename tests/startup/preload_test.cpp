/*
 * Checks how picture declarations that name the same file share one load, and how a linked file's
 * place inside a bigger file becomes the argument that opens it. The first test builds a list
 * through Make, has it marked, reads the flags and frees it; the second uses a local declaration
 * that never joins the list.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/memory.h"
#include "startup/preload.h"

namespace kal {
namespace {

Declaration* Make(DeclarationType type, const char* file, uint32_t loadAlpha = 0) {
    auto* d = new Declaration();
    d->type = type;
    if (file) {
        d->fileName = static_cast<char*>(AllocRaw(std::strlen(file) + 1));
        std::strcpy(d->fileName, file);
    }
    d->loadAlpha = loadAlpha;
    AppendDeclaration(d);
    return d;
}

TEST(Preload, SharedLoadsUseTheImageCache) {
    Declaration* first = Make(DeclarationType::Brush, "Pic.png");
    Declaration* second = Make(DeclarationType::Brush, "pic.PNG", 1);
    Declaration* sprite = Make(DeclarationType::Sprite, "PIC.png");
    Declaration* other = Make(DeclarationType::Brush, "other.png");
    Declaration* bgpic = Make(DeclarationType::BGPic, "pic.png");
    // The three spellings of pic.png are expected to count as one file. The first keeps its image
    // for the other two, with alpha because the second asks for it.
    MarkSharedLoads(Declarations());
    EXPECT_TRUE(first->keepInCache);
    EXPECT_TRUE(first->cacheAlpha);
    EXPECT_FALSE(first->cachedLoad);
    EXPECT_TRUE(second->cachedLoad);
    EXPECT_FALSE(second->keepInCache);
    EXPECT_TRUE(sprite->cachedLoad);
    EXPECT_FALSE(other->keepInCache || other->cachedLoad);
    EXPECT_FALSE(bgpic->cachedLoad);
    FreeDeclarations();
}

TEST(Preload, LinkedFilesOpenThroughChunkNames) {
    PlayerState state{};
    std::strcpy(state.scriptPath, "/apps/demo");
    state.appletOffset = 600;
    Declaration d;
    d.dataOffset = 300;
    d.dataSize = 300;
    char name[] = "pics/pic.jpg";
    d.fileName = name;
    // The chunk starts at appletOffset + dataOffset, 600 + 300 = 900. A name without an extension
    // leaves nothing after the star.
    EXPECT_EQ(DeclarationFileArgument(d, state), ":::chunk900:300*.jpg@/apps/demo");
    char bare[] = "README";
    d.fileName = bare;
    EXPECT_EQ(DeclarationFileArgument(d, state), ":::chunk900:300*@/apps/demo");
    d.dataSize = 0;
    EXPECT_EQ(DeclarationFileArgument(d, state), "README");
    d.fileName = nullptr;
}

}  // namespace
}  // namespace kal
