// Where a BACKGROUND statement's picture is found, and what the Background Image dialog loads
// for its preview. The name is looked for as written, then by its last part (after the last
// separator), then by that bare name in the Bitmap folder of the library, each without regard
// to case.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "render/dib_image.h"

namespace talvo {

inline constexpr const char* kCantOpenPicture = "Can't open the file!";
inline constexpr const char* kNotABmpFile = "This is not a valid BMP file!";

// The part of a name after its last "\" or "/".
std::string bareFileName(const std::string& name);

enum class BackgroundFound {
    AsWritten,      // the name as written, from the folder given
    BareName,       // its last part, in that folder
    LibraryBitmap,  // its last part, in the library's Bitmap folder
};

struct BackgroundFile {
    std::filesystem::path path;
    BackgroundFound found;
};

// The picture file for the name, relative names taken from `folder`; none when no file is there.
std::optional<BackgroundFile> findBackgroundFile(const std::string& name, const std::filesystem::path& folder,
                                                 const std::filesystem::path& libraryBase);

// What the dialog shows after looking for the name: the name for its field, the picture, and the
// warning to show (empty when none). A picture found by its bare name keeps the bare name, also in
// the library's Bitmap folder, where the drawing finds it by that name: no folder of this computer
// goes into the file. An empty name loads nothing and warns of nothing.
struct BackgroundPreview {
    std::string name;
    DibImage picture;
    std::string warning;
};
BackgroundPreview loadBackgroundPreview(const std::string& name, const std::filesystem::path& folder,
                                        const std::filesystem::path& libraryBase);

// The name a statement gets for a file chosen in a file dialog: its bare name when looking for
// that finds this very file (beside the model, or in the library's Bitmap folder), else its path.
std::string backgroundNameFor(const std::filesystem::path& chosen, const std::filesystem::path& folder,
                              const std::filesystem::path& libraryBase);

}  // namespace talvo
