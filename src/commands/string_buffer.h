// Building a string of unknown length on the stack: bytes collect in 512
// bytes of inline storage and go to the stack as pieces when it is full.
#pragma once

#include <cstddef>

#include "vm/api.h"

namespace kal {

inline constexpr size_t kStringBufferSize = 512;

struct StringBuffer {
    char* p;     // write position in storage
    int pieces;  // pieces already pushed on the stack
    ScriptState* L;
    char storage[kStringBufferSize];
};

void BufferInit(ScriptState* L, StringBuffer* b);
void BufferAddChar(StringBuffer* b, char c);
void BufferAddLString(StringBuffer* b, const char* s, size_t length);
void BufferAddString(StringBuffer* b, const char* s);
// Flushes, then joins all pieces into one string left on the stack.
void BufferPushResult(StringBuffer* b);

}  // namespace kal
