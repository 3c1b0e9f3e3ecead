/*
 * Checks a source tree and its built libraries against a layer table parsed from markdown, and
 * reports breaches as lines of text. ReadLayerTable turns table rows into Layer records, and the
 * lookups of LayerTable lead from a path or a library name back to its row. The include, link and
 * symbol checks each find two rows this way and ask MayUse about the pair. Includes and links are
 * read from the files under src and tools, symbols from the nm output that ReadLibrarySymbols
 * fetches and ParseNmOutput sorts. The lookups return pointers into the table's vector, so the
 * table must not change while such a pointer is held.
 */
#include "layering/layer_rules.h"

#include <cxxabi.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

namespace kal::test {

namespace fs = std::filesystem;

namespace {

// Strips "\r" as well, so a document with CRLF line ends parses the same after std::getline has
// taken the "\n". A blank string gives "".
std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// A table cell without its backticks; the dash of an empty cell gives "".
std::string Cell(const std::string& raw) {
    std::string s;
    for (char c : Trim(raw))
        if (c != '`') s += c;
    // The long dash is compared as its three UTF-8 bytes, because the cell is a plain byte string.
    if (s == "-" || s == "\xE2\x80\x94") return {};  // "—"
    return s;
}

// Expects a line that starts with '|', which ReadLayerTable has checked, and so begins at index 1.
// A cell counts only once a closing '|' follows it: "| a | b |" gives " a " and " b ", still
// untrimmed, and text after the last bar is dropped.
std::vector<std::string> SplitRow(const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    for (size_t i = 1; i < line.size(); ++i) {
        if (line[i] == '|') {
            cells.push_back(cell);
            cell.clear();
        } else {
            cell += line[i];
        }
    }
    return cells;
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool IsSource(const fs::path& p) {
    const std::string ext = p.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc";
}

// Every file under root/<top> that keep accepts, as paths relative to root.
std::vector<std::string> FilesUnder(const std::string& root, const char* top,
                                    const std::function<bool(const fs::path&)>& keep) {
    std::vector<std::string> files;
    const fs::path base = fs::path(root) / top;
    // A tree without this top folder has nothing to check; the recursive iterator would throw on a
    // missing folder.
    if (!fs::is_directory(base)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(base))
        if (entry.is_regular_file() && keep(entry.path()))
            files.push_back(fs::relative(entry.path(), root).generic_string());
    // Directory iteration has no fixed order; sorting keeps the reports the same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

// The name between the quotes of an #include "..." line, or "".
std::string QuotedInclude(const std::string& line) {
    size_t i = line.find_first_not_of(" \t");
    // Blanks are allowed before and after the '#', as the preprocessor allows them. For `  #
    // include "side/s.h"` the index i moves from 2 to 5 to 13, and the name is the 8 characters
    // from 14 on.
    if (i == std::string::npos || line[i] != '#') return {};
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0) return {};
    i = line.find_first_not_of(" \t", i + 7);
    // An #include <...> ends here with "", so system headers are not checked at all.
    if (i == std::string::npos || line[i] != '"') return {};
    size_t end = line.find('"', i + 1);
    return end == std::string::npos ? std::string() : line.substr(i + 1, end - i - 1);
}

std::string Demangle(const std::string& symbol) {
    int status = 0;
    char* text = abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status);
    // A name that does not demangle, such as a plain C function's, is returned as it came.
    std::string out = status == 0 && text ? text : symbol;
    // __cxa_demangle allocates the text with malloc, so the caller frees it; on failure text is
    // null and free does nothing.
    std::free(text);
    return out;
}

std::string StripCMakeComments(const std::string& text) {
    std::string out;
    bool comment = false;
    for (char c : text) {
        if (c == '#') comment = true;
        // Comes before the append so that the line break itself is kept; without it the last word
        // of one line and the first of the next would run together.
        if (c == '\n') comment = false;
        if (!comment) out += c;
    }
    return out;
}

}  // namespace

const Layer* LayerTable::Find(const std::string& name) const {
    for (const Layer& l : layers)
        if (l.name == name) return &l;
    return nullptr;
}

const Layer* LayerTable::LayerOf(const std::string& path) const {
    const Layer* best = nullptr;
    for (const Layer& l : layers) {
        // The slash keeps a folder from matching a longer sibling: "src/mid/" is no prefix of
        // "src/middle/x.cpp". The longest folder wins, so a layer nested in another layer's folder
        // keeps its own files whatever the order of the rows.
        const std::string prefix = l.folder + "/";
        if (path.compare(0, prefix.size(), prefix) == 0 && (!best || l.folder.size() > best->folder.size()))
            best = &l;
    }
    return best;
}

// Rows without a library are passed over, so an empty name finds null and not the first layer that
// only builds programs.
const Layer* LayerTable::LayerOfLibrary(const std::string& library) const {
    for (const Layer& l : layers)
        if (!l.library.empty() && l.library == library) return &l;
    return nullptr;
}

bool LayerTable::MayUse(const Layer& from, const Layer& to) const {
    // Only the row's own list counts, not what the used layers may use in turn: if a lists b and b
    // lists c, a still needs c in its row to use it.
    return from.name == to.name || from.uses.count(to.name) != 0;
}

// Bad rows are noted in errors and skipped while reading goes on, so one pass reports them all;
// TableViolations puts these errors at the head of its result.
LayerTable ReadLayerTable(const std::string& markdown) {
    LayerTable table;
    size_t at = markdown.find("<!-- layer table");
    if (at == std::string::npos) {
        table.errors.push_back("no \"<!-- layer table\" marker");
        return table;
    }
    std::istringstream in(markdown.substr(at));
    std::string line;
    std::getline(in, line);  // the marker
    int row = 0;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line[0] != '|') {
            // Other lines are skipped until the first row has been seen; after that, the first
            // line that is not a row ends the table, so later tables of the document are not read.
            if (row > 0) break;
            continue;
        }
        // Counts the header and the separator too, which is why data starts at the third row.
        if (++row <= 2) continue;  // header and separator
        std::vector<std::string> cells = SplitRow(line);
        if (cells.size() != 4) {
            table.errors.push_back("row without four cells: " + line);
            continue;
        }
        Layer l;
        l.name = Cell(cells[0]);
        l.folder = Cell(cells[1]);
        l.library = Cell(cells[2]);
        std::istringstream uses(Cell(cells[3]));
        std::string name;
        // "base, mid" gives two names. An empty cell or a dash has become "" in Cell, so the loop
        // does not run and the layer may use only itself.
        while (std::getline(uses, name, ',')) {
            name = Trim(name);
            if (!name.empty()) l.uses.insert(name);
        }
        if (l.name.empty() || l.folder.empty()) {
            table.errors.push_back("row without a name or a folder: " + line);
            continue;
        }
        table.layers.push_back(l);
    }
    // Also true when each data row was rejected, so this line can follow the errors of those rows.
    if (table.layers.empty()) table.errors.push_back("the table has no rows");
    return table;
}

std::vector<std::string> TableViolations(const LayerTable& table, const std::string& root) {
    std::vector<std::string> out = table.errors;
    std::set<std::string> names, folders;
    for (const Layer& l : table.layers) {
        // Find stops at the first row of a name, so the rules of a second row would go unnoticed
        // without this line.
        if (!names.insert(l.name).second) out.push_back("layer " + l.name + " has two rows");
        if (!folders.insert(l.folder).second) out.push_back("folder " + l.folder + " is in two rows");
        if (!fs::is_directory(fs::path(root) / l.folder)) out.push_back("layer " + l.name + ": no folder " + l.folder);
        for (const std::string& u : l.uses)
            if (!table.Find(u)) out.push_back("layer " + l.name + " may use an unknown layer " + u);
    }
    // A cycle: some layer reaches itself through "may use".
    enum class Mark { None, Open, Done };
    // A layer not seen yet gets Mark::None, the zero value, from operator[]. Open means it is on
    // the current path, Done that nothing reachable from it leads to a cycle.
    std::map<std::string, Mark> mark;
    // Depth-first walk that returns true once a cycle is found, leaving in path the names that
    // lead to it. With a using b and b using a, path grows to a, b, a.
    std::function<bool(const Layer&, std::vector<std::string>&)> visit = [&](const Layer& l,
                                                                            std::vector<std::string>& path) {
        if (mark[l.name] == Mark::Done) return false;
        // Pushed before the test for Open so that the repeated name closes the printed path, as in
        // "a -> b -> a".
        path.push_back(l.name);
        if (mark[l.name] == Mark::Open) return true;
        mark[l.name] = Mark::Open;
        // Unknown names are skipped here since they have been reported above. A layer that lists
        // itself counts as a cycle, "a -> a".
        for (const std::string& u : l.uses)
            if (const Layer* next = table.Find(u); next && visit(*next, path)) return true;
        mark[l.name] = Mark::Done;
        path.pop_back();
        return false;
    };
    // Each layer serves as a start because the graph may have separate parts; marks are shared
    // between the starts, so finished layers are not walked again.
    for (const Layer& l : table.layers) {
        std::vector<std::string> path;
        if (visit(l, path)) {
            std::string text;
            for (const std::string& n : path) text += (text.empty() ? "" : " -> ") + n;
            out.push_back("the table allows a cycle: " + text);
            // The walk stops with layers still marked Open, and a later start that reached one
            // would take it for a new cycle. Hence only the first cycle is reported.
            break;
        }
    }
    return out;
}

std::vector<std::string> IncludeViolations(const LayerTable& table, const std::string& root) {
    std::vector<std::string> out;
    std::set<std::string> homeless;
    for (const char* top : {"src", "tools"}) {
        for (const std::string& file : FilesUnder(root, top, IsSource)) {
            const Layer* layer = table.LayerOf(file);
            if (!layer) {
                const std::string folder = fs::path(file).parent_path().generic_string();
                // One line per folder, not per file. The includes of such a file are not checked,
                // as there is no layer to judge them by.
                if (homeless.insert(folder).second) out.push_back(folder + " belongs to no layer");
                continue;
            }
            // The file is read as text, line by line, without preprocessing, so an include in an
            // inactive #if branch counts as well.
            std::istringstream in(ReadText(fs::path(root) / file));
            std::string line;
            for (int n = 1; std::getline(in, line); ++n) {
                const std::string name = QuotedInclude(line);
                if (name.empty()) continue;
                const std::string where = file + ":" + std::to_string(n) + " includes \"" + name + "\"";
                // The compiler's search: the including file's folder, then
                // the include directories src/ and tools/.
                fs::path found;
                const fs::path own = fs::path(root) / fs::path(file).parent_path() / name;
                const fs::path inSrc = fs::path(root) / "src" / name;
                const fs::path inTools = fs::path(root) / "tools" / name;
                // A file in the including folder settles the search, even if src/ or tools/ has
                // one of the same name. Only when there is none can the name be ambiguous between
                // those two.
                if (fs::is_regular_file(own)) {
                    found = own;
                } else if (fs::is_regular_file(inSrc) && fs::is_regular_file(inTools)) {
                    out.push_back(where + ", which is both src/" + name + " and tools/" + name);
                    continue;
                } else if (fs::is_regular_file(inSrc)) {
                    found = inSrc;
                } else if (fs::is_regular_file(inTools)) {
                    found = inTools;
                } else {
                    out.push_back(where + ", which is no file of the tree");
                    continue;
                }
                // Resolves ".." first, since LayerOf compares prefixes: "src/mid/../../tests/t.h"
                // would pass for a file of src/mid but is tests/t.h. The root is made canonical
                // too, so that a symbolic link in it does not spoil the relative path.
                const std::string target = fs::relative(fs::weakly_canonical(found), fs::weakly_canonical(root)).generic_string();
                const Layer* to = table.LayerOf(target);
                if (!to) {
                    out.push_back(where + " (" + target + "), which belongs to no layer");
                } else if (!table.MayUse(*layer, *to)) {
                    out.push_back(where + ": layer " + layer->name + " may not use layer " + to->name);
                }
            }
        }
    }
    return out;
}

std::vector<std::string> LinkViolations(const LayerTable& table, const std::string& root) {
    std::vector<std::string> out;
    auto isCMake = [](const fs::path& p) { return p.filename() == "CMakeLists.txt"; };
    // Filled over both top folders before the last loop reads it, because a library may be made in
    // a folder other than its layer's.
    std::map<std::string, std::string> made;  // library -> the CMakeLists.txt that adds it
    for (const char* top : {"src", "tools"}) {
        for (const std::string& file : FilesUnder(root, top, isCMake)) {
            const std::string text = StripCMakeComments(ReadText(fs::path(root) / file));
            for (size_t at = text.find("add_library("); at != std::string::npos; at = text.find("add_library(", at + 1)) {
                // Takes the text between the brackets, 12 being the length of "add_library("; its
                // first word is the library. "add_library(kal_base STATIC b.cpp)" records
                // kal_base.
                std::istringstream words(text.substr(at + 12, text.find(')', at) - at - 12));
                std::string name;
                words >> name;
                // If two files add the same name, the later one in scan order stays: src before
                // tools, sorted by path within each.
                made[name] = file;
            }
            const Layer* layer = table.LayerOf(file);
            const std::string call = "target_link_libraries(";
            for (size_t at = text.find(call); at != std::string::npos; at = text.find(call, at + 1)) {
                // Splitting on white space lets a call run over several lines.
                std::istringstream words(text.substr(at + call.size(), text.find(')', at) - at - call.size()));
                std::string target, word;
                words >> target;
                while (words >> word) {
                    // Drops keywords such as PUBLIC and outside libraries such as m; only names
                    // that start with "kal_" are held against the table.
                    if (word.compare(0, 4, "kal_") != 0) continue;
                    const Layer* to = table.LayerOfLibrary(word);
                    const std::string where = file + ": " + target + " links " + word;
                    // A CMakeLists.txt outside the layers is reported only when it links one of
                    // these libraries.
                    if (!layer) out.push_back(where + " outside every layer's folder");
                    else if (!to) out.push_back(where + ", the library of no layer");
                    else if (!table.MayUse(*layer, *to))
                        out.push_back(where + ": layer " + layer->name + " may not use layer " + to->name);
                }
            }
        }
    }
    for (const Layer& l : table.layers) {
        if (l.library.empty()) continue;
        // The comparison below is by address, which works because LayerOf returns a pointer to an
        // element of the same vector that l refers to.
        auto it = made.find(l.library);
        if (it == made.end()) out.push_back(l.library + " (layer " + l.name + ") is made by no CMakeLists.txt");
        else if (table.LayerOf(it->second) != &l)
            out.push_back(l.library + " (layer " + l.name + ") is made in " + it->second + ", outside " + l.folder);
    }
    return out;
}

// Sorts names into strong, weak and referenced first and subtracts only at the end, since one
// member may refer to what a later member defines.
LibrarySymbols ParseNmOutput(const std::string& text) {
    LibrarySymbols s;
    std::set<std::string> weak, referenced;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string x; words >> x;) w.push_back(x);
        std::string type, name;
        // Undefined symbols have no address and give two words, defined ones give three. The type
        // must be a single letter in both forms.
        if (w.size() == 2 && w[0].size() == 1) {
            type = w[0];
            name = w[1];
        } else if (w.size() == 3 && w[1].size() == 1) {
            type = w[1];
            name = w[2];
        } else {
            continue;  // member headers, blank lines
        }
        // Weak names are left out of defined because the same inline function or template may be
        // emitted in several libraries. They still satisfy references from within the library, and
        // weak references ('w', 'v') are never reported as undefined.
        const char t = type[0];
        if (t == 'U') referenced.insert(name);
        else if (t == 'T' || t == 'D' || t == 'B' || t == 'R' || t == 'G' || t == 'S' || t == 'C') s.defined.insert(name);
        else if (t == 'W' || t == 'V' || t == 'u' || t == 'w' || t == 'v') weak.insert(name);
    }
    for (const std::string& r : referenced)
        if (!s.defined.count(r) && !weak.count(r)) s.undefined.insert(r);
    return s;
}

bool ReadLibrarySymbols(const std::string& archive, LibrarySymbols* out) {
    const std::string command = "nm -g '" + archive + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return false;
    std::string text;
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    const int status = pclose(pipe);
    // The shell's exit code shows whether nm ran and succeeded. On each failure *out is left as it
    // was.
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    *out = ParseNmOutput(text);
    return true;
}

std::vector<std::string> SymbolViolations(const LayerTable& table,
                                          const std::map<std::string, LibrarySymbols>& libraries) {
    std::vector<std::string> out;
    for (const auto& [library, symbols] : libraries) {
        const Layer* layer = table.LayerOfLibrary(library);
        // A library of no layer is not checked as a caller, but it can still be named below as a
        // definer, with "?" for its layer.
        if (!layer) continue;
        // (defining library) -> the symbols used from it, when none of the
        // libraries that define a symbol is one the layer may use.
        std::map<std::string, std::vector<std::string>> bad;
        // One permitted definer is enough to clear a symbol. A symbol that no other library in the
        // map defines, such as printf, is ignored.
        for (const std::string& symbol : symbols.undefined) {
            std::vector<std::string> definers;
            bool allowed = false;
            for (const auto& [other, theirs] : libraries) {
                if (other == library || !theirs.defined.count(symbol)) continue;
                definers.push_back(other);
                const Layer* to = table.LayerOfLibrary(other);
                if (to && table.MayUse(*layer, *to)) allowed = true;
            }
            // With several forbidden definers the symbol is booked under the first in name order,
            // so it is counted once.
            if (!definers.empty() && !allowed) bad[definers.front()].push_back(symbol);
        }
        for (const auto& [definer, used] : bad) {
            const Layer* to = table.LayerOfLibrary(definer);
            out.push_back(library + " (layer " + layer->name + ") calls " + std::to_string(used.size()) +
                          " symbol(s) of " + definer + " (layer " + (to ? to->name : "?") + "), e.g. " +
                          Demangle(used.front()));
        }
    }
    return out;
}

}  // namespace kal::test
