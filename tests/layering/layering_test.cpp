// The project against its own layer table (docs/architecture.md): every
// include, every link and every call between the layers' libraries points
// down the table.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "layering/layer_rules.h"
#include "support/temp_dir.h"

namespace kal::test {
namespace {

const std::string kRoot = KAL_SOURCE_DIR;

LayerTable ProjectTable() { return ReadLayerTable(ReadFileText(kRoot + "/docs/architecture.md")); }

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += "  " + l + "\n";
    return text;
}

TEST(Layering, TableIsCompleteAndAcyclic) {
    LayerTable table = ProjectTable();
    std::vector<std::string> problems = TableViolations(table, kRoot);
    EXPECT_TRUE(problems.empty()) << Lines(problems);
    EXPECT_GE(table.layers.size(), 10u);
}

TEST(Layering, IncludesPointOnlyDown) {
    std::vector<std::string> problems = IncludeViolations(ProjectTable(), kRoot);
    EXPECT_TRUE(problems.empty()) << Lines(problems);
}

TEST(Layering, LibrariesLinkOnlyDown) {
    std::vector<std::string> problems = LinkViolations(ProjectTable(), kRoot);
    EXPECT_TRUE(problems.empty()) << Lines(problems);
}

// The built archives, as the build lists them ("name path" lines): a
// function declared in a low layer and defined in a high one shows here.
TEST(Layering, LibrariesCallOnlyDown) {
    LayerTable table = ProjectTable();
    std::map<std::string, std::string> archives;
    std::istringstream in(ReadFileText(KAL_LAYER_LIBRARIES));
    for (std::string name, path; in >> name >> path;) archives[name] = path;
    std::map<std::string, LibrarySymbols> libraries;
    for (const Layer& l : table.layers) {
        if (l.library.empty()) continue;
        auto it = archives.find(l.library);
        ASSERT_NE(it, archives.end()) << "the build makes no " << l.library;
        ASSERT_TRUE(ReadLibrarySymbols(it->second, &libraries[l.library])) << "nm cannot read " << it->second;
        EXPECT_FALSE(libraries[l.library].defined.empty()) << l.library;
    }
    std::vector<std::string> problems = SymbolViolations(table, libraries);
    EXPECT_TRUE(problems.empty()) << Lines(problems);
}

}  // namespace
}  // namespace kal::test
