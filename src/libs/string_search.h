// Finding a search string in a text, byte for byte or with both sides
// lower-cased. Linear in the text's length for any search string.
#pragma once

#include <cstddef>

#include "libs/string_scratch.h"

namespace kal {

class TextSearch {
public:
    static constexpr size_t kNone = static_cast<size_t>(-1);

    TextSearch(const char* text, size_t textLength, const char* pattern, size_t patternLength,
               bool caseSensitive);
    // False when the lower-cased copies could not be allocated.
    bool Ready() const { return ready_; }
    // Position of the first match at or after from, or kNone.
    size_t Find(size_t from) const;

private:
    const char* text_;
    size_t textLength_;
    const char* pattern_;
    size_t patternLength_;
    bool ready_ = true;
    ScratchBytes lowerText_;
    ScratchBytes lowerPattern_;
};

}  // namespace kal
