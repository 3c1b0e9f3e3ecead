#include "commands/string_buffer.h"

#include <cstring>

namespace kal {

namespace {

size_t Used(const StringBuffer* b) { return static_cast<size_t>(b->p - b->storage); }

// Pushes the inline bytes as a piece; false when there were none.
bool PushPiece(StringBuffer* b) {
    size_t n = Used(b);
    if (n == 0) return false;
    PushLString(b->L, b->storage, n);
    b->p = b->storage;
    ++b->pieces;
    return true;
}

// Joins the top pieces while 10 or more pieces are left or the piece below
// is not longer than the joined top, so long pieces stay at the bottom.
void Combine(StringBuffer* b) {
    if (b->pieces <= 1) return;
    ScriptState* L = b->L;
    int take = 1;
    size_t topLength = StringLengthAt(L, -1);
    do {
        size_t below = StringLengthAt(L, -(take + 1));
        if (b->pieces - take + 1 >= 10 || below <= topLength) {
            topLength += below;
            ++take;
        } else {
            break;
        }
    } while (take < b->pieces);
    ConcatValues(L, take);
    b->pieces = b->pieces - take + 1;
}

void Flush(StringBuffer* b) {
    if (PushPiece(b)) Combine(b);
}

}  // namespace

void BufferInit(ScriptState* L, StringBuffer* b) {
    b->L = L;
    b->p = b->storage;
    b->pieces = 0;
}

void BufferAddChar(StringBuffer* b, char c) {
    if (Used(b) >= kStringBufferSize) Flush(b);
    *b->p++ = c;
}

void BufferAddLString(StringBuffer* b, const char* s, size_t length) {
    while (length > 0) {
        if (Used(b) >= kStringBufferSize) Flush(b);
        size_t room = kStringBufferSize - Used(b);
        size_t n = length < room ? length : room;
        std::memcpy(b->p, s, n);
        b->p += n;
        s += n;
        length -= n;
    }
}

void BufferAddString(StringBuffer* b, const char* s) { BufferAddLString(b, s, std::strlen(s)); }

void BufferPushResult(StringBuffer* b) {
    PushPiece(b);
    ConcatValues(b->L, b->pieces);
    b->pieces = 1;
}

}  // namespace kal
