// Progress lines of the start-up steps on standard output, while quiet is off.
#pragma once

namespace kal {

// Prints text (with "%s" filled by arg) followed by "...".
void ProgressBegin(const char* text, const char* arg = nullptr);
// Prints "done" and a line feed.
void ProgressDone();
// Ends a progress line that is still open (before an error report).
void FinishProgressLine();

}  // namespace kal
