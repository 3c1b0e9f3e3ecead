/*
 * Builds an animation file from a list of picture files. MakeAnim reads them all through
 * ReadFrames, reduces them to one palette, encodes the result in memory and only then opens the
 * output file, so an encoding failure does not touch an existing one. ReadFrames first replaces
 * each GIF by the still pictures that an outside program splits it into, held in a scratch
 * directory until they are decoded. The steps run in order and stop at the first that returns
 * false.
 */
#include "anim/anim_maker.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "imaging/picture_file.h"
#include "runtime/error_codes.h"
#include "runtime/error_report.h"

extern char** environ;

namespace kal::animtool {

namespace fs = std::filesystem;

namespace {

// Judges by the first six bytes, not the file name. A file that cannot be opened counts as no GIF,
// so it goes on to ReadPicture like any other picture.
bool IsGif(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char head[6] = {};
    const bool gif = std::fread(head, 1, 6, f) == 6 && (!std::memcmp(head, "GIF87a", 6) || !std::memcmp(head, "GIF89a", 6));
    std::fclose(f);
    return gif;
}

// A name that no program takes for an option.
std::string PlainName(const std::string& path) { return !path.empty() && path[0] == '-' ? "./" + path : path; }

// Runs a program with arguments (no shell); true when it exits with 0.
bool RunProgram(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
    int status = 0;
    // A signal can interrupt the wait, so it is tried again on EINTR. A child ended by a signal
    // counts as failed, as it has no exit code.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A scratch directory removed with its files when it goes.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (fs::temp_directory_path() / "kalimbra-anim-XXXXXX").string();
        // mkdtemp replaces the X letters in place, so it needs a writable buffer. On failure path_
        // stays empty, which SplitGif checks and the destructor skips.
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The frames of an animated GIF, each as a full picture (coalesced).
bool SplitGif(const std::string& gif, std::vector<std::string>* frames, ScratchDir& scratch, std::string* problem) {
    if (scratch.path().empty()) {
        *problem = "cannot make a scratch directory";
        return false;
    }
    // The number of files gathered so far names the subdirectory. Each split that succeeds adds at
    // least one file, so two GIFs never share a directory: after 12 files the next GIF goes to
    // "12".
    const std::string dir = scratch.path() + "/" + std::to_string(frames->size());
    fs::create_directory(dir);
    if (!RunProgram({"convert", PlainName(gif), "-coalesce", dir + "/frame-%05d.png"})) {
        *problem = gif + ": ImageMagick's convert could not split the GIF (is ImageMagick installed?)";
        return false;
    }
    std::vector<std::string> parts;
    for (const auto& e : fs::directory_iterator(dir)) parts.push_back(e.path().string());
    // Directory order is not defined; the zero-padded numbers make name order equal frame order,
    // with 00002 before 00010.
    std::sort(parts.begin(), parts.end());
    frames->insert(frames->end(), parts.begin(), parts.end());
    return !parts.empty();
}

bool ReadPicture(const std::string& path, std::vector<uint32_t>* pixels, int32_t* w, int32_t* h, std::string* problem) {
    LoadPictureRequest r;
    r.fileName = path.c_str();
    if (ErrorCode e = LoadPicture(&r)) {
        char text[1200];
        FormatErrorText(e, text, sizeof text);
        *problem = text;
        return false;
    }
    *w = r.width;
    *h = r.height;
    pixels->assign(r.pixels.get(), r.pixels.get() + static_cast<size_t>(r.width) * r.height);
    for (uint32_t& p : *pixels) p &= 0xFFFFFF;  // PNG alpha is not kept
    return true;
}

}  // namespace

bool ReadFrames(const std::vector<std::string>& pictures, RgbFrames* out, std::string* problem) {
    // Has to live until the last picture is read, since files may name pictures inside it.
    ScratchDir scratch;
    std::vector<std::string> files;
    for (const std::string& p : pictures) {
        if (IsGif(p)) {
            if (!SplitGif(p, &files, scratch, problem)) return false;
        } else {
            files.push_back(p);
        }
    }
    *out = RgbFrames{};
    for (const std::string& f : files) {
        std::vector<uint32_t> pixels;
        int32_t w = 0, h = 0;
        if (!ReadPicture(f, &pixels, &w, &h, problem)) return false;
        if (out->frames.empty()) {
            out->width = w;
            out->height = h;
        } else if (w != out->width || h != out->height) {
            *problem = f + " is " + std::to_string(w) + "x" + std::to_string(h) + ", the first frame " +
                       std::to_string(out->width) + "x" + std::to_string(out->height) + ": all frames need one size";
            return false;
        }
        out->frames.push_back(std::move(pixels));
    }
    if (out->frames.empty()) *problem = "no pictures";
    return !out->frames.empty();
}

bool MakeAnim(const MakeRequest& request, MakeResult* result, std::string* problem) {
    // Refused here because Quantise would silently clamp the count instead.
    if (request.planes < 1 || request.planes > 8) {
        *problem = "the plane count must be 1 to 8";
        return false;
    }
    RgbFrames rgb;
    if (!ReadFrames(request.pictures, &rgb, problem)) return false;
    const IndexedFrames indexed = Quantise(rgb, request.planes);
    std::vector<uint8_t> bytes;
    if (!EncodeAnim(indexed, request.encode, &bytes, problem)) return false;
    std::FILE* f = std::fopen(request.output.c_str(), "wb");
    if (!f) {
        *problem = "cannot write " + request.output;
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the test so that the file is closed even after a short write. It also
    // flushes, so a full disk may show only here.
    if (std::fclose(f) != 0 || !written) {
        *problem = "cannot write " + request.output;
        return false;
    }
    *result = MakeResult{indexed.width, indexed.height, indexed.frames.size(), 0, indexed.quantised, bytes.size()};
    // The palette has 2^planes entries however few are needed, so the pixels decide the count:
    // indices 0, 1 and 5 out of 8 entries give 3.
    std::vector<bool> used(indexed.palette.size(), false);
    for (const auto& frame : indexed.frames)
        for (uint8_t i : frame) used[i] = true;
    result->colours = static_cast<size_t>(std::count(used.begin(), used.end(), true));
    return true;
}

}  // namespace kal::animtool
