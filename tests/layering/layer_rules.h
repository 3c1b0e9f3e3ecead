// The layering rules of docs/architecture.md as checks over a source tree
// and over built libraries: the layer table, includes that point up or
// sideways, folders outside every layer, libraries that link or call a
// layer they may not use, and a table that allows a cycle. Each check
// returns one readable line per violation (empty: none).
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace kal::test {

struct Layer {
    std::string name;
    std::string folder;          // relative to the tree's root ("src/vm")
    std::string library;         // "kal_vm"; empty: the folder builds programs only
    std::set<std::string> uses;  // the layers it may use besides itself
};

struct LayerTable {
    std::vector<Layer> layers;
    std::vector<std::string> errors;  // rows that could not be read

    const Layer* Find(const std::string& name) const;
    // The layer whose folder holds path (relative to the root; the longest
    // matching folder), or null.
    const Layer* LayerOf(const std::string& path) const;
    const Layer* LayerOfLibrary(const std::string& library) const;
    bool MayUse(const Layer& from, const Layer& to) const;
};

// The table that follows the "<!-- layer table" marker of the document.
LayerTable ReadLayerTable(const std::string& markdown);

// Unknown layer names in a row, folders that do not exist under root, and
// cycles of the "may use" relation.
std::vector<std::string> TableViolations(const LayerTable& table, const std::string& root);

// Every source file under root/src and root/tools: it must belong to a
// layer, and each of its #include "..." must resolve to a file of the tree
// (its own folder, then src/, then tools/) in its own layer or in one it
// may use.
std::vector<std::string> IncludeViolations(const LayerTable& table, const std::string& root);

// target_link_libraries of the CMakeLists.txt under root/src and
// root/tools: a target of a layer's folder may link only the libraries of
// the layers it may use; a layer's library must be made in its folder.
std::vector<std::string> LinkViolations(const LayerTable& table, const std::string& root);

// The symbols of one static library as nm lists them.
struct LibrarySymbols {
    std::set<std::string> defined;    // strong definitions
    std::set<std::string> undefined;  // references no member of the library defines
};
// Reads `nm` output of an archive (members' "name.o:" headers, "U sym"
// lines, "addr T sym" lines).
LibrarySymbols ParseNmOutput(const std::string& text);
// Runs nm on the archive; false when nm cannot run.
bool ReadLibrarySymbols(const std::string& archive, LibrarySymbols* out);

// An undefined symbol of a layer's library that only libraries of layers
// it may not use define: a function declared low and defined high.
std::vector<std::string> SymbolViolations(const LayerTable& table,
                                          const std::map<std::string, LibrarySymbols>& libraries);

}  // namespace kal::test
