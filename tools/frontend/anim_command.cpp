// kalimbra anim: turns pictures (or an animated GIF) into an IFF ANIM file.
#include <iostream>

#include "anim/anim_maker.h"
#include "frontend/frontend.h"

namespace kal::frontend {

namespace {

const char* kAnimHelp =
    "usage: kalimbra anim -o FILE [--planes N] [--delay JIFFIES] PICTURE...\n"
    "Makes an IFF ANIM file that LoadAnim and PlayAnim play, one frame per\n"
    "picture in the order given (PNG, JPEG, BMP or ILBM, all of one size).\n"
    "An animated GIF adds all of its frames (split with ImageMagick's convert).\n"
    "The first frame is stored whole, every later one as the changes from the\n"
    "frame two before it. All frames share one palette of 2^N colours; when the\n"
    "pictures have more colours, the palette is chosen by median cut and every\n"
    "pixel takes the nearest colour. Alpha channels are not kept.\n"
    "  --planes N       bit planes, 1 to 8 (default 8: 256 colours)\n"
    "  --delay JIFFIES  the time stored with each frame, in 1/60 s (default 1);\n"
    "                   the player's PlayAnim takes its own delay\n";

// Reads a whole number within lo..hi and leaves *out alone on failure. Base 0 lets stol take
// hexadecimal and octal too, so "0x8" and "010" both give 8.
bool ParseNumber(const std::string& text, int32_t lo, int32_t hi, int32_t* out) {
    try {
        size_t used = 0;
        const long v = std::stol(text, &used, 0);
        // stol stops at the first character it cannot use, so "8x" is caught by the count of
        // characters used. The range test also ensures that the cast below loses nothing.
        if (used != text.size() || v < lo || v > hi) return false;
        *out = static_cast<int32_t>(v);
        return true;
    } catch (...) {
        // stol throws for text without a number, such as an empty string, and for values too large
        // for a long.
        return false;
    }
}

// Sorts the arguments into the request in one pass; options and pictures may be mixed, and the
// pictures keep their order, which becomes the frame order.
bool ParseAnimArgs(const Args& args, animtool::MakeRequest* r, bool* help, std::string* problem) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            *help = true;
            continue;
        }
        // A lone "-" is taken as a picture name, not as an option.
        if (a.size() < 2 || a[0] != '-') {
            r->pictures.push_back(a);
            continue;
        }
        // All options left at this point take a value, so this test comes before the name is
        // looked at: an unknown option in last place is reported as lacking its value.
        if (i + 1 >= args.size()) {
            *problem = a + " needs a value";
            return false;
        }
        // Stepping i uses up the value, so it is not read again as a picture or an option, even if
        // it begins with a dash.
        const std::string& v = args[++i];
        if (a == "-o" || a == "--output") {
            r->output = v;
        } else if (a == "--planes") {
            if (!ParseNumber(v, 1, 8, &r->planes)) {
                *problem = "--planes needs a number from 1 to 8, not " + v;
                return false;
            }
        } else if (a == "--delay") {
            if (!ParseNumber(v, 0, 1000000, &r->encode.delay)) {
                *problem = "--delay needs a number of jiffies, not " + v;
                return false;
            }
        } else {
            *problem = "unknown option " + a;
            return false;
        }
    }
    // Help needs neither output nor pictures, but a bad option found during the scan has already
    // returned false.
    if (*help) return true;
    if (r->output.empty()) *problem = "name the output file with -o";
    else if (r->pictures.empty()) *problem = "name at least one picture";
    // The result rests on the text alone, so the caller must pass an empty problem, as AnimCommand
    // does.
    return problem->empty();
}

}  // namespace

// Exits with 2 for wrong arguments, with the usage on standard error, with ReportFailure's 1 when
// the file cannot be made, and with 0 for success or help.
int AnimCommand(const Args& args) {
    animtool::MakeRequest request;
    bool help = false;
    std::string problem;
    if (!ParseAnimArgs(args, &request, &help, &problem)) {
        std::cerr << "kalimbra: " << problem << "\n" << kAnimHelp;
        return 2;
    }
    if (help) {
        std::cout << kAnimHelp;
        return 0;
    }
    animtool::MakeResult result;
    if (!animtool::MakeAnim(request, &result, &problem)) return ReportFailure("kalimbra: " + problem);
    std::cout << "wrote " << request.output << ": " << result.frames << (result.frames == 1 ? " frame" : " frames")
              << " of " << result.width << "x" << result.height << ", " << result.colours << " colours"
              << (result.quantised ? " (quantised)" : "") << ", " << result.bytes << " bytes\n";
    return 0;
}

}  // namespace kal::frontend
