// Script path names as the DOS library's path commands use them: the file
// layer's rules ('\' or '/', "T:", case-insensitive matching of relative
// names) plus "PROGDIR:" for the program's directory.
#pragma once

#include <string>

namespace kal {

// The path to hand to the system for a script's name.
std::string ResolveDosPath(const std::string& name);
// dir + '/' + name (no separator added after an empty dir or one that ends in one).
std::string JoinPath(const std::string& dir, const std::string& name);
// An absolute form of a resolved path (relative paths are taken from the
// current directory; "." and ".." components are folded, links are kept).
std::string AbsolutePath(const std::string& path);
// Whether the name ends with '/' or '\'.
bool EndsWithSeparator(const std::string& name);

// What a name that the file layer opens (including a linked file's chunk
// name) stands for on the system, looked up without opening it: opening a
// pipe waits for its other end, so callers refuse one beforehand.
enum class NameKind { Missing, Regular, Directory, Pipe, Other };
NameKind KindOfName(const std::string& name);

}  // namespace kal
