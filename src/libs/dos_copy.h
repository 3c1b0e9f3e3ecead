// Copying files and directory trees for CopyFile. A file is written under a
// temporary name beside its destination and renamed over it only when the
// copy is complete, so a failing or stopped copy leaves neither a partial
// file nor a damaged earlier destination.
#pragma once

#include <string>

#include "vm/api.h"

namespace kal {

// A step's outcome besides an error code (1000 and above).
inline constexpr int kCopyGoOn = 0;
inline constexpr int kCopyStop = -1;

class Copier {
public:
    // callback: stack index of the progress callback, 0 for none.
    Copier(ScriptState* L, int callback) : L_(L), callback_(callback) {}

    // Copies the regular file source to the path destination, asking the
    // callback about an existing or read-only destination; the copy gets
    // the source's times and permissions.
    int File(const std::string& source, const std::string& destination);
    // Copies the entries of the directory source into destination,
    // recreating subdirectories by name; each copied directory gets its
    // source's times and permissions after its contents. Links to files are
    // copied as files; links to anything else are left out.
    int Tree(const std::string& source, const std::string& destination);

private:
    ScriptState* L_;
    int callback_;
};

}  // namespace kal
