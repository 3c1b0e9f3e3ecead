// The commands of callback buttons: MakeButton, DeleteButton,
// EnableButton, DisableButton and DumpButtons. Each works on the buttons of
// the picture that takes mouse input (ButtonPicture).
#include <cstdio>
#include <memory>

#include "commands/args.h"
#include "events/button_layers.h"
#include "events/buttons.h"
#include "events/event_commands.h"
#include "imaging/position.h"
#include "runtime/error_state.h"

namespace kal {

namespace {

constexpr int kDumpedRecordSize = 80;  // the size DumpButtons reports for a button record

// Reads the six handler fields of the table at stack index t (argument
// arg): each must be a function when present; kErrWrongUsage when all are missing.
ErrorCode ReadButtonHandlers(ScriptState* L, int t, int arg, Button* b) {
    CheckTable(L, arg);
    int found = 0;
    for (int i = 0; i < kButtonHandlerCount; ++i) {
        PushString(L, kButtonHandlerFields[i]);
        RawGetAt(L, t);
        int type = TypeAt(L, -1);
        Pop(L, 1);
        if (type == kTypeNil) continue;
        if (type != kTypeFunction) {
            SetErrorArgNumber(arg);
            RaiseError(L, kErrFunctionExpected);  // "Function expected in argument %ld!"
        }
        ++found;
    }
    if (found == 0) return kErrWrongUsage;
    for (int i = 0; i < kButtonHandlerCount; ++i) {
        PushString(L, kButtonHandlerFields[i]);
        RawGetAt(L, t);
        if (TypeAt(L, -1) == kTypeFunction) b->handlers[i] = KeepHandler(L);
        else Pop(L, 1);
    }
    return kOk;
}

ErrorCode ReadSimpleButton(ScriptState* L, BGPic* pic, Button* b) {
    CheckArgs(L, 7, 7);
    int x = CheckInteger(L, 3), y = CheckInteger(L, 4);
    int w = CheckInteger(L, 5), h = CheckInteger(L, 6);
    CheckTable(L, 7);
    if (w < 1 || h < 1) return kErrWrongUsage;
    b->type = kSimpleButton;
    b->x1 = ResolveX(x, w, pic->width);
    b->y1 = ResolveY(y, h, pic->height);
    b->x2 = b->x1 + w - 1;
    b->y2 = b->y1 + h - 1;
    return kOk;
}

ErrorCode ReadLayerButton(ScriptState* L, BGPic* pic, Button* b) {
    CheckArgs(L, 6, 6);
    CheckTable(L, 6);
    Layer* layer = ButtonLayerFromArg(L, pic, 3);
    if (!layer) return kErrLayerRange;  // "Specified layer is out of range!"
    Button* other = FindLayerButton(pic, layer);
    if (other && other->id != b->id) return kErrWrongUsage;  // one button per layer
    b->type = kLayerButton;
    b->layer = layer;
    b->pixelExact = CheckNumber(L, 4) != 0;
    b->whileHidden = CheckNumber(L, 5) != 0;
    return kOk;
}

// The button with the id on the picture that takes mouse input.
ErrorCode FindArgButton(ScriptState* L, Button** out) {
    CheckArgs(L, 1, 1);
    int id = CheckInteger(L, 1);
    BGPic* pic = ButtonPicture();
    if (!pic) return kErrButtonsNeedBGPic;  // "A BGPic needs to be active while calling button functions!"
    *out = FindButton(pic, id);
    return *out ? kOk : NotFoundError(kErrButtonNotFound, id);  // "Could not find button %ld!"
}

}  // namespace

int CmdMakeButton(ScriptState* L) {
    CheckArgs(L, 6, 7);
    BGPic* pic = ButtonPicture();
    if (!pic) return kErrButtonsNeedBGPic;
    auto b = std::make_unique<Button>();
    b->id = CheckInteger(L, 1);
    int type = CheckInteger(L, 2);
    ErrorCode e = type == kSimpleButton  ? ReadSimpleButton(L, pic, b.get())
                  : type == kLayerButton ? ReadLayerButton(L, pic, b.get())
                                         : kErrWrongUsage;
    if (e) return e;
    // Everything is checked before the handlers are kept, so a failing call
    // keeps no function and leaves the button with that id as it was.
    if (ErrorCode h = ReadButtonHandlers(L, ArgCount(L), ArgCount(L), b.get())) return h;
    DeleteButton(pic, b->id);
    EnsurePictureButtons(pic)->push_back(std::move(b));
    return 0;
}

int CmdDeleteButton(ScriptState* L) {
    Button* b = nullptr;
    if (ErrorCode e = FindArgButton(L, &b)) return e;
    DeleteButton(ButtonPicture(), b->id);
    return 0;
}

int CmdEnableButton(ScriptState* L) {
    Button* b = nullptr;
    if (ErrorCode e = FindArgButton(L, &b)) return e;
    b->enabled = true;
    return 0;
}

int CmdDisableButton(ScriptState* L) {
    Button* b = nullptr;
    if (ErrorCode e = FindArgButton(L, &b)) return e;
    b->enabled = false;
    return 0;
}

int CmdDumpButtons(ScriptState* L) {
    CheckArgs(L, 0, 0);
    BGPic* pic = ButtonPicture();
    if (!pic) return kErrButtonsNeedBGPic;
    ButtonList* list = PictureButtons(pic);
    int count = list ? static_cast<int>(list->size()) : 0;
    std::printf("BUTTON SYSTEM INFO - BGPIC: %d\nsizeof(klBGPicButton): %d\nButtons: %d\n", pic->id,
                kDumpedRecordSize, count);
    for (int i = 0; i < count; ++i) {
        const Button& b = *(*list)[static_cast<size_t>(i)];
        std::printf("(%d) Type: %d - X1: %d - Y1: %d - X2: %d - Y2: %d\n", i + 1, b.type, b.x1, b.y1, b.x2, b.y2);
    }
    std::fflush(stdout);
    return 0;
}

}  // namespace kal
