// kalimbra font: converts a BDF, PCF, TrueType or OpenType font into the
// player's disk font format.
#include <iostream>

#include "font/font_convert.h"
#include "frontend/frontend.h"

namespace kal::frontend {

namespace {

// Turns the command line into a ConvertRequest, lets ConvertFont do the conversion and prints what
// was written. ParseFontArgs sets only the request fields whose options appear, so the others keep
// the request's own defaults. Wrong arguments give status 2 with the help on standard error, while
// a failed conversion goes through ReportFailure. The line printed on success includes the SetFont
// call for the converted size.
const char* kFontHelp =
    "usage: kalimbra font [-o DIR] [--name NAME] [--size PIXELS | --em PIXELS]\n"
    "                     [--first CODE] [--last CODE] FONTFILE\n"
    "Converts a bitmap font (BDF, PCF, also .pcf.gz) or an outline font\n"
    "(TrueType, OpenType) into DIR/NAME.font and DIR/NAME/SIZE, which a script\n"
    "opens with SetFont(\"NAME.font\", SIZE). DIR defaults to the current\n"
    "directory, NAME to the font file's name in lower case. Converting another\n"
    "size of the same NAME adds it to NAME.font.\n"
    "  --size PIXELS  the line height. Bitmap fonts: one of the font's own\n"
    "                 sizes (default: its first). Outline fonts: the glyphs are\n"
    "                 rendered at the largest size whose characters fit.\n"
    "  --em PIXELS    outline fonts: render at this many pixels per em; the\n"
    "                 line height follows from the glyphs.\n"
    "  --first, --last  the character codes (Latin-1) to convert, 32 and 255\n"
    "                 by default.\n";

// Accepts 0 to 100000 and leaves *out alone on failure. The upper limit also makes the narrowing
// to int32_t lossless.
bool ParseNumber(const std::string& text, int32_t* out) {
    try {
        size_t used = 0;
        // Base 0 follows the prefix: "0x20" and "040" both give 32. "08" stops after its 0, so
        // used is 1 and the length test below rejects it. Text without digits, or a value too big
        // for long, throws and ends in the catch.
        const long v = std::stol(text, &used, 0);
        if (used != text.size() || v < 0 || v > 100000) return false;
        *out = static_cast<int32_t>(v);
        return true;
    } catch (...) {
        return false;
    }
}

// False with a message when the arguments are wrong.
bool ParseFontArgs(const Args& args, fonttool::ConvertRequest* r, bool* help, std::string* problem) {
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            *help = true;
            continue;
        }
        // A lone "-" is too short to be an option and counts as positional.
        if (a.size() < 2 || a[0] != '-') {
            positional.push_back(a);
            continue;
        }
        // Whatever gets this far must have a value, and this is tested before the name, so an
        // unknown option at the very end is reported as needing one.
        if (i + 1 >= args.size()) {
            *problem = a + " needs a value";
            return false;
        }
        // Takes the next argument whatever it looks like: "--name -x" sets the name to "-x". The
        // increment keeps the loop from reading it again as an option.
        const std::string& v = args[++i];
        // Null for -o, --output, --name and unknown options. The chain below therefore tests the
        // text options first, after which null can only mean unknown.
        int32_t* number = a == "--size" ? &r->options.height : a == "--em" ? &r->options.em
                        : a == "--first" ? &r->options.first : a == "--last" ? &r->options.last : nullptr;
        if (a == "-o" || a == "--output") r->directory = v;
        else if (a == "--name") r->name = v;
        else if (!number) {
            *problem = "unknown option " + a;
            return false;
        } else if (!ParseNumber(v, number)) {
            *problem = a + " needs a number, not " + v;
            return false;
        }
    }
    // Help lifts the need for a font file, but not errors found in the loop: "--help --size x"
    // still fails.
    if (*help) return true;
    if (positional.size() != 1) {
        *problem = "name one font file";
        return false;
    }
    r->source = positional[0];
    return true;
}

}  // namespace

int FontCommand(const Args& args) {
    fonttool::ConvertRequest request;
    bool help = false;
    std::string problem;
    if (!ParseFontArgs(args, &request, &help, &problem)) {
        std::cerr << "kalimbra: " << problem << "\n" << kFontHelp;
        return 2;
    }
    if (help) {
        std::cout << kFontHelp;
        return 0;
    }
    fonttool::ConvertResult result;
    if (!fonttool::ConvertFont(request, &result, &problem)) return ReportFailure("kalimbra: " + problem);
    std::cout << "wrote " << result.contentsPath << " and " << result.fontPath << ": SetFont(\"" << result.fontName
              << "\", " << result.size << ")";
    if (result.em) std::cout << ", rendered at " << result.em << " pixels per em";
    std::cout << (result.proportional ? ", proportional" : ", fixed width") << "\n";
    return 0;
}

}  // namespace kal::frontend
