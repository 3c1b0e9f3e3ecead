/*
 * Joins player and applet into one executable image in memory and writes it out in one go.
 * AttachApplet loads the player, stripped if possible, finds its marker block, stores the player's
 * length there as the applet offset and appends the applet. FindMarker serves twice: to accept a
 * stripped copy, and to locate the bytes to patch. Failures come back as text.
 */
#include "applet/attach.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "format/applet_marker.h"
#include "runtime/load_buffer.h"

namespace kal::applet {

int64_t FindMarker(const std::vector<uint8_t>& program) {
    const size_t makerLen = sizeof kMarkerMaker;  // text and its NUL
    int64_t found = -1;
    if (program.size() < size_t(kMarkerSize)) return -1;
    for (size_t i = 0; i + kMarkerSize <= program.size(); ++i) {
        // The one-byte test spares most positions the longer comparison.
        if (program[i] != 'Q' || std::memcmp(&program[i], kMarkerMaker, makerLen) != 0) continue;
        // The gap up to the offset field must be zero. The offset field itself is not looked at,
        // so a block that is already patched matches too.
        bool padded = std::all_of(&program[i + makerLen], &program[i + kMarkerOffsetField],
                                  [](uint8_t b) { return b == 0; });
        if (!padded || std::memcmp(&program[i + kMarkerSignatureField], kMarkerSignature, sizeof kMarkerSignature) != 0) continue;
        if (found >= 0) return -1;
        found = static_cast<int64_t>(i);
    }
    return found;
}

namespace {

// The player without its symbols and debug information, which a
// stand-alone copy does not need (they are most of the file): strip
// writes the smaller copy to a temporary file, read back here. Without
// strip, or where it fails, the player is taken as it is.
LoadedBuffer StrippedPlayer(const std::string& playerPath) {
    LoadedBuffer player = LoadBuffer(playerPath);
    if (!player.ok()) return player;
    const char* tmp = std::getenv("TMPDIR");
    std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/kalimbra-strip-XXXXXX";
    // mkstemp writes the final name into its argument, so it needs a writable, NUL-terminated
    // buffer.
    std::vector<char> path(name.begin(), name.end());
    path.push_back('\0');
    int fd = mkstemp(path.data());
    if (fd < 0) return player;
    close(fd);
    std::string out = path.data();
    const char* argv[] = {"strip", "--strip-all", "-o", out.c_str(), playerPath.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // Stays -1 when the spawn fails, which does not count as a normal exit, so the unstripped
    // player is kept.
    int status = -1;
    if (posix_spawnp(&pid, "strip", &actions, nullptr, const_cast<char**>(argv), environ) == 0) {
        // A signal can interrupt the wait; it is repeated so that the output is not read before
        // strip has finished.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        LoadedBuffer small = LoadBuffer(out);
        // A stripped copy that lost its marker could not be patched, so it is dropped.
        if (small.ok() && FindMarker(small.bytes) >= 0) {
            player = std::move(small);
        }
    }
    unlink(out.c_str());
    return player;
}

}  // namespace

std::string AttachApplet(const std::string& playerPath, const std::vector<uint8_t>& applet,
                         const std::string& outPath) {
    LoadedBuffer player = StrippedPlayer(playerPath);
    if (!player.ok()) return player.message;
    std::vector<uint8_t>& program = player.bytes;
    int64_t marker = FindMarker(program);
    if (marker < 0) return playerPath + " holds no unique applet marker";
    if (program.size() > 0xFFFFFFF0u) return playerPath + " is too large";
    // Taken before the applet is appended: the old end of the program is where the applet starts.
    uint32_t offset = static_cast<uint32_t>(program.size());
    // Big-endian: offset 0x00012345 is stored as 00 01 23 45.
    for (int i = 0; i < 4; ++i) program[marker + kMarkerOffsetField + i] = static_cast<uint8_t>(offset >> (24 - 8 * i));
    program.insert(program.end(), applet.begin(), applet.end());
    std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
    if (!out) return "cannot write " + outPath;
    out.write(reinterpret_cast<const char*>(program.data()), static_cast<std::streamsize>(program.size()));
    out.close();
    // Closing flushes the buffer, so a late write error shows only now.
    if (!out) return "cannot write " + outPath;
    ::chmod(outPath.c_str(), 0755);
    return {};
}

}  // namespace kal::applet
