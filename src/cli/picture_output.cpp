/*
 * Declares the picture option of a command and later writes the finished picture to the path it
 * filled. The ending is checked while the command line is parsed, so the writing step can take it
 * as settled and has only the writing itself to report.
 */
#include "picture_output.h"

#include "command.h"
#include "common/text_file.h"
#include "library/library_files.h"
#include "output/picture_series.h"

namespace talvo::cli {

namespace {

bool endsWith(const std::string& path, const char* ending) {
    const std::string lower = lowerAscii(path), e(ending);
    // The name must be longer than the ending, which also keeps the subtraction from wrapping:
    // "a.PNG" passes (5 > 4), a bare ".png" does not.
    return lower.size() > e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0;
}

}  // namespace

CLI::Option* addPictureOutput(CommandArgs& args, std::string& path) {
    return args
        .output(path, "OUT.bmp|OUT.png",
                "the picture: a 24-bit BMP for .bmp, an 8-bit RGB PNG for .png (either in any case); replaced "
                "only when complete")
        ->each([](const std::string& p) {
            if (!endsWith(p, ".bmp") && !endsWith(p, ".png")) throw UsageError("the output file must end in .bmp or .png: " + p);
        });
}

bool writePictureOrSay(const DibImage& image, const std::string& path) {
    std::string error;
    if (writePicture(image, path, error)) return true;
    printError(path + ": the picture could not be written: " + errorReason(error, path));
    return false;
}

}  // namespace talvo::cli
