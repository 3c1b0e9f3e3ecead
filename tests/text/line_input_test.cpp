// InKeyStr driven by injected keys on the headless player: editing, the
// mode filters, the length limits, passwords, the echo with and without
// layers, and the targets it refuses.
#include <gtest/gtest.h>

#include "imaging/draw_target.h"
#include "pictures/draw_target_scene.h"
#include "text/line_input.h"
#include "text/text_state.h"
#include "text_fixture.h"

namespace kal::test {
namespace {

using LineInput = TextTest;

// Key events, one every 10 ms, from the keys named.
std::string Keys(const std::vector<std::string>& names) {
    std::string events;
    int t = 10;
    // t is advanced before it is printed, so the first key comes at 20 ms: Keys({"a", "b"}) gives
    // "20 key a" and "30 key b".
    for (const std::string& n : names) events += std::to_string(t += 10) + " key " + n + "\n";
    return events;
}

std::vector<uint32_t> Area(TextTest& t, int x, int y, int w, int h) {
    // The pixels are taken row by row, so two areas of the same size compare equal just when each
    // pixel matches the one at the same offset.
    std::vector<uint32_t> px;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) px.push_back(t.FramePixel(i, j));
    return px;
}

TEST_F(LineInput, TypedKeysWithBackspaceAndReturn) {
    Inject(Keys({"h", "i", "BACKSPACE", "o", "RETURN"}));
    ASSERT_EQ(Run("Locate(0, 20)\nresult = InKeyStr(#ALL)\nTextOut(100, 20, \"ho\")"), kOk);
    EXPECT_EQ(Result(), "ho");
    // The line is printed where the input started, and the cursor goes to
    // the next line.
    EXPECT_EQ(Text().cursor.x, 0);
    EXPECT_EQ(Text().cursor.y, 28);
    // 24 pixels are three 8-pixel cells, one more than "ho" fills, so a stray third character or
    // cursor left by the echo would show against the reference text.
    EXPECT_EQ(Area(*this, 0, 20, 24, 8), Area(*this, 100, 20, 24, 8));
    // Two blank areas would pass the comparison above as well; this proves that something was
    // drawn.
    EXPECT_GT(InkPixels(0, 20, 16, 8, displayColour), 0);
}

TEST_F(LineInput, BackspaceTakesTheEchoBack) {
    // The second BACKSPACE arrives when the text is already empty and must do nothing. "W" comes
    // first so that pixels it left behind would stick out around the "i".
    Inject(Keys({"W", "BACKSPACE", "BACKSPACE", "i", "RETURN"}));
    ASSERT_EQ(Run("Locate(40, 0)\nresult = InKeyStr(#ALL)\nTextOut(40, 50, \"i\")"), kOk);
    EXPECT_EQ(Result(), "i");
    EXPECT_EQ(Area(*this, 40, 0, 16, 8), Area(*this, 40, 50, 16, 8));
}

TEST_F(LineInput, ModesFilterTheCharacters) {
    // The mode is pasted into the script as written. In the #ALL row SPACE and TAB each give one
    // space, while UP, F1 and ESC give nothing; mode 9 accepts no character at all.
    struct Case {
        const char* mode;
        std::vector<std::string> keys;
        const char* text;
    } cases[] = {
        {"#ALL", {"a", "SPACE", "TAB", "1", "!", "UP", "F1", "ESC"}, "a  1!"},
        {"#NUMERICAL", {"a", "1", "SPACE", "2"}, "12"},
        {"#ALPHABETICAL", {"a", "1", "SPACE", "B"}, "a B"},
        {"#ALPHANUMERICAL", {"a", "1", "SPACE", "-"}, "a1 "},
        {"#HEXNUMERICAL", {"g", "f", "0", "A", "SPACE"}, "f0A"},
        {"9", {"a", "1"}, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> keys = c.keys;
        keys.push_back("RETURN");
        // The framework has already called SetUp for this test and calls TearDown after it, so
        // restarting the player for each case has to go in this order to keep the calls paired.
        TearDown();
        SetUp();
        Inject(Keys(keys));
        // The brackets make an empty result and a trailing space visible: "a1 " comes back as "<a1
        // >".
        ASSERT_EQ(Run(std::string("result = \"<\" .. InKeyStr(") + c.mode + ") .. \">\""), kOk) << c.mode;
        EXPECT_EQ(Result(), std::string("<") + c.text + ">") << c.mode;
    }
}

TEST_F(LineInput, TheMaximumLengthIgnoresFurtherCharacters) {
    // The limit counts the characters held, not the keys pressed: "ab" is full, "c" is dropped,
    // BACKSPACE leaves "a", "d" makes "ad" and "e" is dropped.
    Inject(Keys({"a", "b", "c", "BACKSPACE", "d", "e", "RETURN"}));
    ASSERT_EQ(Run("result = InKeyStr(#ALL, 2)"), kOk);
    EXPECT_EQ(Result(), "ad");
}

TEST_F(LineInput, PasswordsEchoAsterisksButReturnTheText) {
    Inject(Keys({"s", "e", "RETURN"}));
    // A maximum length of 0 sets no limit, as both characters come through.
    ASSERT_EQ(Run("result = InKeyStr(#ALL, 0, True)\nTextOut(60, 60, \"**\")"), kOk);
    EXPECT_EQ(Result(), "se");
    EXPECT_EQ(Area(*this, 0, 0, 16, 8), Area(*this, 60, 60, 16, 8));
}

TEST_F(LineInput, QuittingEndsTheInputWithWhatWasTyped) {
    // No RETURN is injected; the close at 100 ms, well after "b" at 30, ends the input.
    Inject(Keys({"a", "b"}) + "100 close\n");
    ASSERT_EQ(Run("result = InKeyStr(#ALL)\nresult = \"went on\""), kOk);
    // The script stopped without an error box; the echo was taken away.
    EXPECT_NE(Result(), "went on");
    EXPECT_EQ(InkPixels(0, 0, 16, 8, displayColour), 0);
}

TEST_F(LineInput, RefusedWhileDrawingGoesElsewhere) {
    EXPECT_EQ(Run("CreateBrush(1, 10, 10)\nSelectBrush(1)\nInKeyStr(#ALL)"), kErrSelectBrushActive);
    // The failed script leaves its brush selected, and that state lasts into the next Run, so each
    // case ends the selection itself. Brush 1 also lives on and serves the mask and alpha cases.
    ASSERT_EQ(Run("EndSelect()"), kOk);
    EXPECT_EQ(Run("SelectMask(1)\nInKeyStr(#ALL)"), kErrSelectMaskActive);
    ASSERT_EQ(Run("EndSelect()"), kOk);
    EXPECT_EQ(Run("SelectAlphaChannel(1)\nInKeyStr(#ALL)"), kErrSelectAlphaChannelActive);
    ASSERT_EQ(Run("EndSelect()"), kOk);
    EXPECT_EQ(Run("BeginDoubleBuffer()\nInKeyStr(#ALL)"), kErrEndDoubleBufferFirst);
}

TEST(InputFilter, AcceptsByMode) {
    EXPECT_TRUE(InputAccepts(0, 0xE9));
    EXPECT_FALSE(InputAccepts(0, 0x85));
    EXPECT_FALSE(InputAccepts(0, 127));
    EXPECT_TRUE(InputAccepts(2, 0xE9));
    // In Latin-1 0xF7 is the division sign, which sits among the accented letters, so a plain
    // range check would let it in.
    EXPECT_FALSE(InputAccepts(2, 0xF7));
    EXPECT_FALSE(InputAccepts(3, ' '));
    EXPECT_FALSE(InputAccepts(0, 300));
}

// With a layers library in place the echo is a PRINT layer each, and
// BACKSPACE undoes the topmost one.
class LayeredLineInput : public TextTest {
protected:
    // These are static because the hooks below are lambdas without captures and cannot reach the
    // fixture object; log points at the running test's entries.
    static inline std::vector<std::string>* log = nullptr;
    static inline bool layersOn = false;
    // The layers own their pictures, as the layers library does.
    static inline std::vector<std::pair<Bitmap*, Mask*>> pictures;
    std::vector<std::string> entries;

    void SetUp() override {
        TextTest::SetUp();
        log = &entries;
        layersOn = false;
        SceneHooks hooks = CurrentSceneHooks();
        hooks.layersEnabled = [] { return layersOn; };
        SetSceneHooks(&hooks);
        PictureSceneLinks links;
        links.setLayersEnabled = [](bool on) {
            layersOn = on;
            log->push_back(on ? "on" : "off");
        };
        links.addLayer = [](const LayerRequest& r) -> ErrorCode {
            log->push_back("add " + std::to_string(r.type) + " " + std::to_string(r.id) + " at " + std::to_string(r.x));
            pictures.emplace_back(r.privateGraphics, r.privateMask);
            return kOk;
        };
        links.undoLayer = [](int32_t type, int32_t id, bool refresh) {
            log->push_back("undo " + std::to_string(type) + " " + std::to_string(id) + (refresh ? " refresh" : ""));
        };
        SetPictureSceneLinks(&links);
    }
    void TearDown() override {
        SetPictureSceneLinks(nullptr);
        for (auto& [bitmap, mask] : pictures) {
            FreeBitmap(bitmap);
            FreeMask(mask);
        }
        // The vector is static and outlives the fixture; left filled, it would make the next
        // TearDown free the same pictures twice.
        pictures.clear();
        TextTest::TearDown();
    }
};

TEST_F(LayeredLineInput, EchoesArePrintLayers) {
    Inject(Keys({"a", "b", "BACKSPACE", "c", "RETURN"}));
    ASSERT_EQ(Run("result = InKeyStr(#ALL)"), kOk);
    EXPECT_EQ(Result(), "ac");
    // "b" is undone with a refresh and "c" takes its place at 8. RETURN then undoes both echoes
    // without a refresh, adds the whole line as one layer at 0 and switches the layers off again.
    EXPECT_EQ(entries, (std::vector<std::string>{"on", "add 11 0 at 0", "add 11 0 at 8", "undo 11 0 refresh",
                                                  "add 11 0 at 8", "undo 11 0", "undo 11 0", "add 11 0 at 0", "off"}));
}

}  // namespace
}  // namespace kal::test
