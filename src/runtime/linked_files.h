// Files linked into the running applet, by the name their declaration
// gave them: loaders that look files up by name (fonts) find a linked copy
// the same way as a file on disk. Preloading registers every linked file.
#pragma once

#include <string>

namespace kal {

// name: the declared file name; chunk: the file layer name of its bytes.
void RegisterLinkedFile(const std::string& name, const std::string& chunk);
// The chunk name of the file linked under name (compared without case,
// '\' and '/' alike, a leading "./" ignored), or "" when none is.
std::string LinkedFileChunk(const std::string& name);
void ClearLinkedFiles();

}  // namespace kal
