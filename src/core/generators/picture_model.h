// The picture model: a relief of bricks and plates with one stud column per pixel, each as
// high as the pixel's blue component says, coloured by height, by the picture reduced to the
// solid colours, or not at all.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "generators/brick_stacker.h"
#include "generators/color_reduction.h"

namespace talvo {

class DibImage;
class ElementList;
class PartIndex;

enum class PictureColoring { None = 0, Fake = 1, Real = 2 };

struct PictureModelOptions {
    int heightScale = 5;  // 0 to 15: bricks (or three plates) for full blue; 0 makes every column one unit
    int maxSize = 0;      // the largest piece, a size index 0 to 3
    PictureColoring coloring = PictureColoring::Real;
    bool usePlates = false;
};
inline constexpr int kMaxPictureHeightScale = 15;

// The largest picture a model is made of: one stud column per pixel.
inline constexpr int kMaxPictureSide = 1024;

inline constexpr const char* kPictureOpenFailed = "Failed to open the file!";
inline constexpr const char* kPictureNotBmp = "This is not a valid BMP file!";
inline constexpr const char* kPictureOutOfMemory = "Error: Out of memory!";

// Whether a picture of that size may become a model.
bool pictureSizeAllowed(int width, int height);
// Why a picture of that size is refused (of a size not known: 0 x 0).
std::string pictureTooLargeMessage(int width, int height);

enum class PictureRead { Ok, OpenFailed, NotBmp, TooLarge };

struct PictureReadResult {
    PictureRead status = PictureRead::Ok;
    int width = 0, height = 0;  // the picture's size, also when it was too large
    bool ok() const { return status == PictureRead::Ok; }
    // What the user is told about a failed read; empty for none.
    std::string message() const;
};

// Reads an uncompressed 24-bit BMP for a picture model (a regular file only, every size checked
// against the file's length); a picture beyond kMaxPictureSide is refused, one whose header
// claims such a size before it is read. On failure the picture is empty.
PictureReadResult readPictureBmp(const std::filesystem::path& path, DibImage& picture);
// The same check of size for a picture read otherwise: Ok or TooLarge.
PictureReadResult checkPictureSize(int width, int height);

// The highest column in height units: 1 with a height scale of 0, else the scale, three times
// that in plates.
int pictureTop(const PictureModelOptions& options);

// The columns of the picture: column x, row z is pixel x of the picture's row z counted from
// the bottom, with blue x scale / 255 bricks (x 3 for plates) or 1 at scale 0; the relief is
// centred on the origin (its first column at -(width / 2) x 20, its first row likewise).
StudColumns pictureColumns(const DibImage& picture, const PictureModelOptions& options);

// Replaces the contents of target by the picture's model (in colour mode Real, pieces only over
// columns of one colour, in that colour); on failure target is left empty.
StackResult buildPictureModel(const DibImage& picture, const PictureModelOptions& options, const SolidPalette& palette,
                              const PartIndex& index, ElementList& target);

}  // namespace talvo
