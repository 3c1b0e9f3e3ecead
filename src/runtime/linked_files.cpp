/*
 * Keeps a mutex-guarded table from declared file names to chunk names. Registration and lookup
 * normalise names alike, so "./Fonts\Big.TTF" finds "fonts/big.ttf"; registering a name again
 * replaces its chunk.
 */
#include "runtime/linked_files.h"

#include <cctype>
#include <map>
#include <mutex>

namespace kal {

namespace {

std::mutex g_lock;
std::map<std::string, std::string>& Table() {
    static std::map<std::string, std::string> table;
    return table;
}

std::string Key(const std::string& name) {
    std::string k;
    // Backslashes are turned before the prefix is stripped, so ".\a" loses its prefix too.
    for (char c : name) k += c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    while (k.rfind("./", 0) == 0) k.erase(0, 2);
    return k;
}

}  // namespace

void RegisterLinkedFile(const std::string& name, const std::string& chunk) {
    std::lock_guard<std::mutex> hold(g_lock);
    Table()[Key(name)] = chunk;
}

std::string LinkedFileChunk(const std::string& name) {
    std::lock_guard<std::mutex> hold(g_lock);
    auto it = Table().find(Key(name));
    return it == Table().end() ? std::string() : it->second;
}

void ClearLinkedFiles() {
    std::lock_guard<std::mutex> hold(g_lock);
    Table().clear();
}

}  // namespace kal
