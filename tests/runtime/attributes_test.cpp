/*
 * Checks how tagged values are set and read, some held centrally and others by registered
 * handlers. SetAttributes and GetAttributes return how many tags were taken up, and a handler
 * answers 1 for a tag it owns and 0 to pass it on. The state is global, so the fixture resets it
 * around each test.
 */
#include <gtest/gtest.h>

#include "runtime/attributes.h"
#include "runtime/error_report.h"
#include "runtime/error_state.h"

namespace kal {
namespace {

int g_textCursorX = 0;
int TextSetter(int tag, intptr_t value) {
    if (tag != kAttrTextCursorX) return 0;
    g_textCursorX = int(value);
    return 1;
}
int TextGetter(int tag, void* address) {
    if (tag != kAttrTextCursorX) return 0;
    *static_cast<int*>(address) = g_textCursorX;
    return 1;
}
// Registered ahead of TextSetter to show that a refusal does not stop the search.
int RefusingSetter(int, intptr_t) { return 0; }

class AttributesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAttributes();
        ResetErrorState();
    }
    void TearDown() override {
        // Handlers are global too and would otherwise answer tags in later tests.
        FreeAttributeHandlers();
        ResetAttributes();
        ResetErrorState();
    }
};

TEST_F(AttributesTest, CentralValuesAndDefaults) {
    EXPECT_EQ(GetAttributeInt(nullptr, kAttrEventTimeout), 1500);
    EXPECT_EQ(SetAttributes(nullptr, {{kAttrQuiet, 1}, {kAttrPreloading, 1}, {kAttrEventTimeout, 200}}), 3);
    EXPECT_TRUE(QuietMode());
    EXPECT_TRUE(PreloadingInProgress());
    EXPECT_EQ(EventTimeout(), 200);
    SetAttributes(nullptr, {{kAttrErrorTrapping, 0}});
    EXPECT_FALSE(Errors.trapping);
}

TEST_F(AttributesTest, CallbackNestingCountsUpAndDown) {
    // 1 adds a level and 0 takes one off, so the depth goes 1, 2, 1.
    SetAttributes(nullptr, {{kAttrCallbackNesting, 1}, {kAttrCallbackNesting, 1}, {kAttrCallbackNesting, 0}});
    EXPECT_EQ(GetAttributeInt(nullptr, kAttrCallbackNesting), 1);
}

TEST_F(AttributesTest, UnclaimedTagsAreLeftOutOfTheCount) {
    RegisterAttributeSetter(RefusingSetter);
    RegisterAttributeSetter(TextSetter);
    RegisterAttributeGetter(TextGetter);
    EXPECT_EQ(SetAttributes(nullptr, {{kAttrTextCursorX, 17}, {kAttrMaskMode, 3}}), 1);
    EXPECT_EQ(g_textCursorX, 17);
    // The -5 shows that a tag without a getter leaves its target untouched.
    int x = 0, mask = -5;
    EXPECT_EQ(GetAttributes(nullptr, {{kAttrTextCursorX, &x}, {kAttrMaskMode, &mask}}), 1);
    EXPECT_EQ(x, 17);
    EXPECT_EQ(mask, -5);
}

TEST_F(AttributesTest, IncludeRangeHeadTravelsAsAPointer) {
    IncludeRange r;
    SetAttributes(nullptr, {{kAttrIncludeRanges, reinterpret_cast<intptr_t>(&r)}});
    IncludeRange* head = nullptr;
    EXPECT_EQ(GetAttributes(nullptr, {{kAttrIncludeRanges, &head}}), 1);
    EXPECT_EQ(head, &r);
    // r is a local, so the global head is cleared before r goes out of scope.
    SetIncludeRanges(nullptr);
}

}  // namespace
}  // namespace kal
