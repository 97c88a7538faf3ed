// The picture a command writes: -o OUT.bmp or OUT.png, the format chosen by the ending.
#pragma once

#include <string>

#include "command_args.h"

namespace talvo {
class DibImage;
}

namespace talvo::cli {

// Declares -o OUT.bmp|OUT.png; a name with another ending is a usage error.
CLI::Option* addPictureOutput(CommandArgs& args, std::string& path);

// Writes the picture as the name's ending says: a 24-bit BMP or an 8-bit RGB PNG, the file
// replaced only when complete. False when that fails, after saying on standard error that the
// picture could not be written and why.
bool writePictureOrSay(const DibImage& image, const std::string& path);

}  // namespace talvo::cli
