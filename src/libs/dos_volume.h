// The file system ("volume") that holds a path.
#pragma once

#include <cstdint>
#include <string>

namespace kal {

// The volume's name: the directory where its file system is mounted.
bool VolumeName(const std::string& path, std::string* name);
// Bytes free for unprivileged use and the volume's size.
bool VolumeSpace(const std::string& path, uint64_t* freeBytes, uint64_t* totalBytes);

}  // namespace kal
