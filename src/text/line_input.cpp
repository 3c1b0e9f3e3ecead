/*
 * Reads one typed line for a script while showing it at the text cursor. ReadLine turns away
 * drawing targets that cannot take input, switches layers on and drives a LineReader through
 * Start, Read and Finish, in that order. Read empties the key queue in batches, and each key is
 * filtered by InputAccepts before it joins the text. Every echoed character leaves a record of its
 * picture and the cursor before it, so BACKSPACE and Finish can undo echoes from the newest back.
 */
#include "text/line_input.h"

#include <cctype>
#include <vector>

#include "platform/event_queue.h"
#include "imaging/draw_target.h"
#include "pictures/draw_target_scene.h"
#include "pictures/draw_target_state.h"
#include "display/script_thread.h"
#include "platform/platform.h"
#include "text/text_output.h"
#include "text/text_state.h"

namespace kal {

namespace {

// Key codes of the special keys line input reacts to.
constexpr int32_t kKeyBackspace = 271, kKeyTab = 272, kKeyEnter = 273, kKeyReturn = 274, kKeySpace = 276;

// Expects a code that is not negative, since std::isalpha is undefined for most negative values;
// InputAccepts rejects those first. 215 and 247 are the multiplication and division signs that sit
// among the Latin-1 letters.
bool IsLetter(int32_t c) {
    if (c < 128) return std::isalpha(c) != 0;
    return c >= 192 && c != 215 && c != 247;  // the Latin-1 letters
}
bool IsDigit(int32_t c) { return c >= '0' && c <= '9'; }

ErrorCode RefusedByTarget() {
    switch (RenderState()) {
        case kRenderSelectBGPic: return kErrSelectBGPicActive;
        case kRenderSelectBrush:
            return Targets().doubleBufferActive ? kErrEndDoubleBufferFirst : kErrSelectBrushActive;
        case kRenderSelectMask: return kErrSelectMaskActive;
        case kRenderSelectAlphaChannel: return kErrSelectAlphaChannelActive;
        default: return kOk;
    }
}

// The key presses queued since the last look; the key records (presses and
// releases) leave the queue, other events stay for the event dispatch.
std::vector<int32_t> TakeKeyPresses() {
    std::vector<int32_t> keys;
    EventQueue* q = TheEventQueue();
    if (!q) return keys;
    std::lock_guard<std::mutex> hold(q->lock);
    // Compacts the queue in place: kept never passes i, so no unread record is overwritten. Key,
    // other, key leaves one record and kept = 1. The lock is held until the new count is stored.
    int kept = 0;
    for (int i = 0; i < q->count; ++i) {
        const EventRecord& r = q->records[i];
        if (r.type != kEventKey) q->records[kept++] = r;
        else if (r.a == 1) keys.push_back(r.c);
    }
    q->count = kept;
    return keys;
}

// One accepted character on the screen and where the cursor stood before it.
struct Echo {
    int32_t cursorX = 0, cursorY = 0;
    TextEcho picture;
};

class LineReader {
public:
    // The echo choice is taken once from the style. With ANTIALIAS set nothing is printed, neither
    // per key nor at the end, and the line is only returned.
    LineReader(ScriptState* L, int32_t mode, int32_t maxLength, bool password)
        : L_(L), mode_(mode), max_(maxLength), password_(password), echoOn_(!Text().style.Has(kStyleAntiAlias)) {}

    // Returns when the line is complete or the user quits.
    ErrorCode Read() {
        for (;;) {
            // The hook runs before each batch of keys, so a request to quit is noticed even while
            // keys keep arriving.
            if (LineHook(L_)) {
                quit_ = true;
                return kOk;
            }
            const std::vector<int32_t> keys = TakeKeyPresses();
            for (int32_t key : keys) {
                bool done = false;
                if (ErrorCode e = Key(key, &done)) return e;
                if (done) return kOk;
            }
            // Sleeps only after an empty look at the queue; after a batch the loop looks again at
            // once.
            if (keys.empty()) WaitForWake(L_);
        }
    }

    // The echoes go; the whole line is printed where the input started
    // (over them: nothing to redraw), unless the user quit.
    ErrorCode Finish() {
        // Runs from the newest echo to the oldest, because a later echo may lie on top of an
        // earlier one.
        for (size_t i = echoes_.size(); i-- > 0;) TakeBackTextEcho(echoes_[i].picture, quit_);
        TextCursor& c = Text().cursor;
        if (!echoes_.empty()) {
            c.x = echoes_.front().cursorX;
            c.y = echoes_.front().cursorY;
        }
        // After a quit the cursor stays where the first echoed character began.
        if (quit_ || !echoOn_) return kOk;
        c.x = startX_;
        c.y = startY_;
        std::string shown = password_ ? std::string(text_.size(), '*') : text_;
        // Only ENTER or RETURN moves to the next line; input ended by the length cap prints
        // without a newline.
        if (entered_) shown += '\n';
        return PrintAtCursor(L_, shown, true);
    }

    void Start() {
        startX_ = Text().cursor.x;
        startY_ = Text().cursor.y;
    }
    const std::string& text() const { return text_; }

private:
    ErrorCode Key(int32_t key, bool* done) {
        if (key == kKeyEnter || key == kKeyReturn) {
            entered_ = true;
            *done = true;
            return kOk;
        }
        if (key == kKeyBackspace) {
            Backspace();
            return kOk;
        }
        if (key == kKeyTab || key == kKeySpace) key = ' ';
        // At maxLength further characters are ignored but the input goes on, so BACKSPACE and
        // ENTER still work.
        if (!InputAccepts(mode_, key) || (max_ > 0 && text_.size() >= static_cast<size_t>(max_))) return kOk;
        // Reached with no limit or one above 1024: the 1025th accepted character ends the input
        // and is itself dropped.
        if (text_.size() >= kMaxInputLength) {
            *done = true;
            return kOk;
        }
        text_ += static_cast<char>(key);
        if (!echoOn_) return kOk;
        Echo echo;
        echo.cursorX = Text().cursor.x;
        echo.cursorY = Text().cursor.y;
        const char shown = password_ ? '*' : static_cast<char>(key);
        const ErrorCode e = PrintAtCursor(L_, std::string(1, shown), true, &echo.picture);
        // Stored even when printing failed, so that Finish takes back whatever the echo recorded.
        echoes_.push_back(std::move(echo));
        return e;
    }

    // Without echo the text still shrinks, but there is no picture to remove. The record is popped
    // last because last refers into the vector.
    void Backspace() {
        if (text_.empty()) return;
        text_.pop_back();
        if (echoes_.empty()) return;
        const Echo& last = echoes_.back();
        TakeBackTextEcho(last.picture, true);
        Text().cursor.x = last.cursorX;
        Text().cursor.y = last.cursorY;
        echoes_.pop_back();
    }

    ScriptState* L_;
    int32_t mode_, max_;
    bool password_, echoOn_;
    bool entered_ = false, quit_ = false;
    int32_t startX_ = 0, startY_ = 0;
    std::string text_;
    std::vector<Echo> echoes_;
};

}  // namespace

// An unknown mode number reaches the default and accepts nothing. All leaves out the control codes
// 0 to 31 and 127 to 159; the two numeric modes also refuse the space.
bool InputAccepts(int32_t mode, int32_t code) {
    if (code < 0 || code > 255) return false;
    switch (static_cast<InputMode>(mode)) {
        case InputMode::All: return (code >= 32 && code < 127) || code >= 160;
        case InputMode::Alphanumerical: return code == ' ' || IsLetter(code) || IsDigit(code);
        case InputMode::Alphabetical: return code == ' ' || IsLetter(code);
        case InputMode::Numerical: return IsDigit(code);
        case InputMode::HexNumerical: return code < 128 && std::isxdigit(code);
        default: return false;
    }
}

ErrorCode ReadLine(ScriptState* L, int32_t mode, int32_t maxLength, bool password, std::string* out) {
    if (ErrorCode e = RefusedByTarget()) return e;
    const bool layersWere = LayersEnabled();
    SetLayersEnabled(true);
    LineReader reader(L, mode, maxLength, password);
    reader.Start();
    ErrorCode e = reader.Read();
    // Finish also runs after a failed Read, so no echo stays behind. The error from Read takes
    // precedence over one from Finish.
    const ErrorCode finish = reader.Finish();
    if (!e) e = finish;
    SetLayersEnabled(layersWere);
    *out = reader.text();
    return e;
}

}  // namespace kal
