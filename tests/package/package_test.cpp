// The Debian package as a user gets it: cpack builds kalimbra_<version>_amd64.deb
// from this build, dpkg -x unpacks it into a scratch root (build_package.cmake,
// run by CTest before these cases), and the programs
// run from there (the toolchain builds the installed examples, the player
// plays them headless). Also: the package names a package for every shared
// library its programs load, holds no test or benchmark program, and
// `cmake --install` into a DESTDIR lays out the same tree.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/temp_dir.h"

namespace kal {
namespace {

namespace fs = std::filesystem;
using test::ProcessOptions;
using test::ProcessResult;
using test::ReadFileText;
using test::RunProcess;
using test::TempDir;

const std::string kPackageFile = std::string("kalimbra_") + KAL_VERSION + "_amd64.deb";

// The program's full path from PATH; empty when it is not installed.
std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        std::string candidate = dir + "/" + name;
        if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

std::string Describe(const ProcessResult& r) {
    return "exit " + std::to_string(r.exitStatus) + (r.timedOut ? " (timed out)" : "") + "\nstdout:\n" + r.out +
           "\nstderr:\n" + r.err;
}

ProcessResult Exec(const std::vector<std::string>& argv, const std::string& workingDir = {},
                  std::vector<std::string> env = {}) {
    ProcessOptions options;
    options.workingDir = workingDir;
    options.env = std::move(env);
    options.timeoutSeconds = 60;
    return RunProcess(argv, options);
}

// Every file and directory below root, as paths relative to it.
std::set<std::string> TreeOf(const std::string& root) {
    std::set<std::string> entries;
    for (const auto& e : fs::recursive_directory_iterator(root)) entries.insert(fs::relative(e.path(), root).string());
    return entries;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The package test "package.build" (build_package.cmake) built and
// unpacked the package once; each case looks at it from another side.
class Package : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dpkgDeb_ = FindProgram("dpkg-deb");
        package_ = std::string(KAL_PACKAGE_STAGE) + "/out/" + kPackageFile;
        root_ = std::string(KAL_PACKAGE_STAGE) + "/root";
    }

    void SetUp() override {
        if (dpkgDeb_.empty()) GTEST_SKIP() << "dpkg-deb is not installed (scripts/install-deps.sh installs it)";
        ASSERT_TRUE(fs::is_regular_file(package_))
            << "no " << package_ << ": the test package.build makes it (ctest runs it first)";
        ASSERT_TRUE(fs::is_directory(root_ + "/usr/bin")) << "the package was not unpacked into " << root_;
    }

    static std::string Field(const std::string& name) {
        ProcessResult r = Exec({dpkgDeb_, "-f", package_, name});
        EXPECT_EQ(r.exitStatus, 0) << Describe(r);
        return r.out;
    }

    static inline std::string dpkgDeb_;
    static inline std::string package_;
    static inline std::string root_;
};

TEST_F(Package, HoldsTheProgramsDocsAndExamplesOnly) {
    EXPECT_EQ(Field("Package"), "kalimbra\n");
    EXPECT_EQ(Field("Version"), std::string(KAL_VERSION) + "\n");
    EXPECT_EQ(Field("Architecture"), "amd64\n");

    // The player and the toolchain; no test, benchmark or generator program.
    std::set<std::string> programs;
    for (const auto& e : fs::directory_iterator(root_ + "/usr/bin")) programs.insert(e.path().filename().string());
    EXPECT_EQ(programs, (std::set<std::string>{"kalimbra", "kalimbra-asm", "kalimbra-disasm", "kalimbra-player"}));
    std::set<std::string> top;
    for (const auto& e : fs::directory_iterator(root_ + "/usr")) top.insert(e.path().filename().string());
    EXPECT_EQ(top, (std::set<std::string>{"bin", "share"}));

    for (const char* file : {"usr/share/doc/kalimbra/README.md", "usr/share/doc/kalimbra/docs/getting-started.md",
                             "usr/share/doc/kalimbra/docs/commands/README.md", "usr/share/kalimbra/examples/hello.kls",
                             "usr/share/kalimbra/examples/lib/maths.kls",
                             "usr/share/kalimbra/examples/pictures/badge.png"})
        EXPECT_TRUE(fs::is_regular_file(root_ + "/" + file)) << file;
    EXPECT_FALSE(fs::exists(root_ + "/usr/share/kalimbra/examples/CMakeLists.txt"));
    ProcessResult v = Exec({root_ + "/usr/bin/kalimbra-player", "--version"});
    EXPECT_EQ(v.out, std::string("kalimbra-player ") + KAL_VERSION + "\n") << Describe(v);
}

// A reader follows the documents' links from one installed page to another.
TEST_F(Package, LinksBetweenTheInstalledDocumentsHold) {
    std::string docs = root_ + "/usr/share/doc/kalimbra";
    int links = 0;
    for (const auto& e : fs::recursive_directory_iterator(docs)) {
        if (e.path().extension() != ".md") continue;
        std::string text = ReadFileText(e.path().string());
        for (size_t at = text.find("]("); at != std::string::npos; at = text.find("](", at + 2)) {
            std::string target = text.substr(at + 2, text.find_first_of(")#", at + 2) - at - 2);
            if (target.empty() || target.find(':') != std::string::npos) continue;  // an anchor or a web address
            ++links;
            EXPECT_TRUE(fs::exists(e.path().parent_path() / target))
                << fs::relative(e.path(), docs).string() << " links to " << target;
        }
    }
    EXPECT_GT(links, 10);
}

// The shared libraries a program names itself (its NEEDED entries), by
// where the loader finds them: "libpng16.so.16" -> "/lib/x86_64-linux-gnu/...".
// ldd's full list also holds the libraries of those libraries, which their
// own packages pull in.
std::map<std::string, std::string> NeededLibraries(const std::string& program) {
    std::map<std::string, std::string> where;  // soname -> path, from ldd
    ProcessResult l = Exec({FindProgram("ldd"), program});
    EXPECT_EQ(l.exitStatus, 0) << Describe(l);
    for (const std::string& line : Lines(l.out)) {
        size_t arrow = line.find(" => /");
        if (arrow == std::string::npos) continue;  // the vDSO and the loader itself
        size_t start = line.find_first_not_of(" \t");
        where[line.substr(start, arrow - start)] = line.substr(arrow + 4, line.find(" (", arrow) - arrow - 4);
    }
    std::map<std::string, std::string> needed;
    ProcessResult r = Exec({FindProgram("readelf"), "-d", program});
    EXPECT_EQ(r.exitStatus, 0) << Describe(r);
    for (const std::string& line : Lines(r.out)) {
        size_t open = line.find("(NEEDED)");
        if (open == std::string::npos) continue;
        size_t from = line.find('[', open), to = line.find(']', from);
        std::string soname = line.substr(from + 1, to - from - 1);
        needed[soname] = where.count(soname) ? where[soname] : "";
        EXPECT_TRUE(where.count(soname)) << program << " needs " << soname << ", which the loader does not find";
    }
    return needed;
}

// The Debian package that ships each file ("libpng16-16:amd64: /path"
// gives "libpng16-16"), asked in one dpkg -S run. Merged /usr: the
// database may list /lib where the loader says /usr/lib, or the other way,
// so both spellings are asked for.
std::map<std::string, std::string> OwnersOf(const std::set<std::string>& paths) {
    std::vector<std::string> argv{FindProgram("dpkg"), "-S"};
    for (const std::string& path : paths) {
        argv.push_back(path);
        argv.push_back(path.rfind("/usr/", 0) == 0 ? path.substr(4) : "/usr" + path);
    }
    std::map<std::string, std::string> owner;
    for (const std::string& line : Lines(Exec(argv).out)) {
        size_t colon = line.find_first_of(":,"), slash = line.find(": /");
        if (colon == std::string::npos || slash == std::string::npos) continue;
        std::string path = line.substr(slash + 2), package = line.substr(0, colon);
        owner[path] = package;
        owner[path.rfind("/usr/", 0) == 0 ? path.substr(4) : "/usr" + path] = package;
    }
    return owner;
}

TEST_F(Package, DependsOnThePackageOfEveryLibraryTheProgramsLink) {
    if (FindProgram("dpkg").empty() || FindProgram("ldd").empty() || FindProgram("readelf").empty())
        GTEST_SKIP() << "dpkg, ldd or readelf (binutils) is not installed";
    std::string depends = Field("Depends");
    // "libc6 (>= 2.34), libpng16-16 (>= 1.6.2)" -> the names alone.
    std::set<std::string> named;
    std::stringstream items(depends);
    for (std::string item; std::getline(items, item, ',');) {
        size_t start = item.find_first_not_of(' ');
        size_t end = item.find_first_of(" (\n", start);
        if (start != std::string::npos) named.insert(item.substr(start, end - start));
    }
    std::map<std::string, std::string> needed;  // library path -> a program that links it
    for (const auto& e : fs::directory_iterator(root_ + "/usr/bin"))
        for (const auto& [soname, path] : NeededLibraries(e.path().string()))
            if (!path.empty()) needed.emplace(path, e.path().filename().string());
    EXPECT_GE(needed.size(), 8u) << "the programs link almost no libraries";
    std::set<std::string> paths;
    for (const auto& entry : needed) paths.insert(entry.first);
    std::map<std::string, std::string> owner = OwnersOf(paths);
    for (const auto& [path, program] : needed) {
        SCOPED_TRACE(path + " (linked by " + program + ")");
        ASSERT_TRUE(owner.count(path)) << "no package holds it";
        EXPECT_TRUE(named.count(owner[path])) << owner[path] << " missing in: " << depends;
    }
    EXPECT_TRUE(named.count("libsdl2-2.0-0")) << depends;
    EXPECT_EQ(Field("Recommends"), "zenity | kdialog, binutils\n");
}

struct ExampleCase {
    const char* script;
    const char* expectedLine;  // a line the applet prints
    const char* events;        // an event script, for applets that run until the window closes
    const char* eventsFile = nullptr;  // or the installed example's own event script
};

const ExampleCase kExamples[] = {
    {"hello.kls", "Hello, world!", nullptr},
    {"tour.kls", "factorial 10: 3628800", nullptr},
    // Links pictures from the installed examples folder (the badges collide by their alpha).
    {"layers.kls", "badges collide after 30 steps at 98 and 158", "2000 close\n"},
    // Links samples, a stream and a module; its own event script presses the keys.
    {"sounds.kls", "Bye.", nullptr, "sounds.events"},
};

TEST_F(Package, InstalledToolchainBuildsTheExamplesAndThePlayerPlaysThem) {
    std::string examples = root_ + "/usr/share/kalimbra/examples";
    TempDir out;
    for (const ExampleCase& c : kExamples) {
        SCOPED_TRACE(c.script);
        std::string applet = out.File(std::string(c.script) + ".kla");
        ProcessResult b = Exec({root_ + "/usr/bin/kalimbra", "build", "-o", applet, c.script}, examples);
        ASSERT_EQ(b.exitStatus, 0) << Describe(b);
        std::vector<std::string> env{"KALIMBRA_BACKEND=headless", "TMPDIR=" + out.path(),
                                     "KALIMBRA_FRAMES_DIR=" + out.path()};
        if (c.events) env.push_back("KALIMBRA_EVENTS=" + out.Write("events.txt", std::string(c.events)));
        if (c.eventsFile) env.push_back("KALIMBRA_EVENTS=" + examples + "/" + c.eventsFile);
        fs::remove(out.File("final.png"));
        ProcessResult p = Exec({root_ + "/usr/bin/kalimbra-player", applet}, out.path(), env);
        EXPECT_EQ(p.exitStatus, 0) << Describe(p);
        // The window showed something: its last frame.
        EXPECT_GT(ReadFileText(out.File("final.png")).size(), 100u);
        std::vector<std::string> lines = Lines(p.out);
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.expectedLine), lines.end()) << Describe(p);
    }
    // The disassembler reads what the installed compiler wrote.
    ProcessResult d = Exec({root_ + "/usr/bin/kalimbra-disasm", out.File("hello.kls.kla")});
    EXPECT_EQ(d.exitStatus, 0) << Describe(d);
    EXPECT_NE(d.out.find("Hello, "), std::string::npos) << Describe(d);
}

// attach copies the player installed beside the kalimbra program.
TEST_F(Package, AttachMakesAStandAloneProgramOfTheInstalledPlayer) {
    TempDir out;
    std::string program = out.File("hello");
    ProcessResult a = Exec({root_ + "/usr/bin/kalimbra", "attach", "-o", program, "hello.kls"},
                          root_ + "/usr/share/kalimbra/examples", {"TMPDIR=" + out.path()});
    ASSERT_EQ(a.exitStatus, 0) << Describe(a);
    ProcessResult p = Exec({program}, out.path(), {"KALIMBRA_BACKEND=headless", "TMPDIR=" + out.path()});
    EXPECT_EQ(p.exitStatus, 0) << Describe(p);
    EXPECT_NE(p.out.find("Hello, world!\n"), std::string::npos) << Describe(p);
}

TEST_F(Package, InstallIntoDestdirLaysOutTheSameTree) {
    TempDir dest;
    ProcessResult r = Exec({KAL_CMAKE_COMMAND, "--install", KAL_BUILD_DIR, "--prefix", "/usr", "--strip"}, {},
                          {"DESTDIR=" + dest.path()});
    ASSERT_EQ(r.exitStatus, 0) << Describe(r);
    std::set<std::string> installed = TreeOf(dest.path()), packaged = TreeOf(root_);
    EXPECT_EQ(installed, packaged);
    for (const std::string& entry : packaged) {
        std::string a = dest.File(entry), b = root_ + "/" + entry;
        if (!fs::is_regular_file(b) || !fs::is_regular_file(a)) continue;
        EXPECT_EQ(ReadFileText(a), ReadFileText(b)) << entry;
        EXPECT_EQ(fs::status(a).permissions(), fs::status(b).permissions()) << entry;
    }
}

}  // namespace
}  // namespace kal
