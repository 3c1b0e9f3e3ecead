// The image cache and the shared loads of preloading.
#include <gtest/gtest.h>

#include "pictures/brush_registry.h"
#include "imaging/image_cache.h"
#include "picture_fixture.h"
#include "runtime/attributes.h"

namespace kal::test {
namespace {

using ImageCache = PictureTest;

// Stores a 2x2 picture under a mixed-case name and loads it with another spelling. The loaded
// pixel buffer must have a different address from the source array, and after the clear the same
// load fails as an unknown name does.
TEST_F(ImageCache, NamesMatchWithoutRegardToCaseAndCopiesAreFresh) {
    const uint32_t pixels[4] = {1, 2, 3, 4};
    ASSERT_EQ(ImageCacheStore("Pic.PNG", 2, 2, pixels, nullptr), kOk);
    CachedImage c;
    ASSERT_EQ(ImageCacheLoad("pic.png", false, &c), kOk);
    EXPECT_EQ(c.width, 2);
    EXPECT_EQ(c.pixels[3], 4u);
    EXPECT_NE(c.pixels.get(), pixels);
    EXPECT_EQ(ImageCacheLoad("pic.png", true, &c), kErrGfxCache);  // no alpha kept
    EXPECT_EQ(ImageCacheLoad("other.png", false, &c), kErrGfxCache);
    ImageCacheClear();
    EXPECT_EQ(ImageCacheLoad("pic.png", false, &c), kErrGfxCache);
}

// While preloading is on, LoadBrush leaves the picture in preloadPixels and bitmap stays null;
// FinishPreloadedBrushes then swaps the pixels for a bitmap. Brushes 2 and 3 name no readable
// file, so their pictures can come from nowhere but the entry that brush 1 stored as "shared".
TEST_F(ImageCache, PreloadedLoadsShareOneDecodeAndGetBitmapsWhenTheDisplayOpens) {
    const std::string file = Fixture("png-alpha.png");
    SetAttributes(L, {{kAttrPreloading, 1}});
    ASSERT_EQ(Run("LoadBrush(1, \"" + file + "\", {cache = \"shared\", cachealpha = 1})\n" +
                  "LoadBrush(2, \"unused name\", {cachedload = \"SHARED\", loadalpha = 1})\n" +
                  "LoadBrush(3, \"unused name\", {cachedload = \"SHARED\", x = 1, transparency = 0})"),
              kOk);
    EXPECT_EQ(Run("LoadBrush(4, \"x\", {cachedload = \"missing\"})"), kErrGfxCache);
    SetAttributes(L, {{kAttrPreloading, 0}});
    const Brush* first = FindBrush(1);
    const Brush* second = FindBrush(2);
    const Brush* third = FindBrush(3);
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(first->bitmap, nullptr);
    EXPECT_NE(first->preloadPixels, nullptr);
    EXPECT_EQ(first->alpha, nullptr);  // kept for the cache only
    EXPECT_NE(second->alpha, nullptr);
    // Brush 3 was loaded with x = 1, which cuts off the leftmost column, hence one pixel less in
    // width.
    EXPECT_EQ(third->width, first->width - 1);
    ASSERT_EQ(FinishPreloadedBrushes(), kOk);
    EXPECT_NE(third->bitmap, nullptr);
    EXPECT_NE(third->mask, nullptr);
    EXPECT_EQ(third->preloadPixels, nullptr);
    // The mask drops the top byte, so the rows are compared by colour alone.
    EXPECT_EQ(BitmapRow(*second->bitmap, 0)[1] & 0xFFFFFF, BitmapRow(*first->bitmap, 0)[1] & 0xFFFFFF);
}

}  // namespace
}  // namespace kal::test
