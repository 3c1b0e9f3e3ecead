// Converting a font file into a disk font in a directory: NAME.font (the
// contents file, which keeps the sizes converted before) and NAME/SIZE.
#pragma once

#include <string>

#include "font/font_source.h"

namespace kal::fonttool {

struct ConvertRequest {
    std::string source;        // BDF, PCF (.gz too), TrueType or OpenType file
    std::string directory = ".";
    std::string name;          // empty: the source file's name, lower case, without extensions
    SourceOptions options;
};

struct ConvertResult {
    std::string contentsPath;  // DIRECTORY/NAME.font
    std::string fontPath;      // DIRECTORY/NAME/SIZE
    std::string fontName;      // NAME.font, what scripts pass to SetFont
    int32_t size = 0;          // the line height, what scripts pass as the size
    int32_t em = 0;            // outline fonts: the pixels per em rendered
    bool proportional = false;
};

// The default font name for a source path: "DejaVuSans.ttf" -> "dejavusans".
std::string DefaultFontName(const std::string& sourcePath);

// False with a message in *problem when the source cannot be converted or
// the files cannot be written.
bool ConvertFont(const ConvertRequest& request, ConvertResult* result, std::string* problem);

}  // namespace kal::fonttool
