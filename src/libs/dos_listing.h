// Directory listings and creating directories along a path.
#pragma once

#include <string>
#include <vector>

namespace kal {

struct DirEntry {
    std::string name;
    bool isDirectory = false;  // links count as what they point to
};

// The entries of a directory without "." and ".."; other names beginning
// with '.' only when withHidden. Sorted as SortIgnoringCase sorts. False
// when the directory cannot be read.
bool ListDirectory(const std::string& path, bool withHidden, std::vector<DirEntry>* entries);
// Sorts names without regard to case; names equal but for case are
// ordered by their bytes.
void SortIgnoringCase(std::vector<std::string>& names);
// Creates every missing directory along the path; false when an existing
// file is on the way or a directory cannot be created.
bool MakePath(const std::string& path);

}  // namespace kal
