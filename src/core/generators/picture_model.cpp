/*
 * Reads a BMP within the size limit and turns its pixels into stud columns for the brick stacker.
 * readPictureBmp fills the image; buildPictureModel derives column heights from the blue channel,
 * adds reduced colours in mode Real, and passes both to stackColumns. pictureTop and
 * pictureColumns must agree on the height unit, since the stacker gets the result of both.
 * Failures come back as status values, with the picture or target emptied.
 */
#include "generators/picture_model.h"

#include <algorithm>
#include <new>
#include <optional>
#include <utility>

#include "common/progress.h"
#include "common/text_file.h"
#include "geometry/element_list.h"
#include "render/dib_image.h"

namespace talvo {

bool pictureSizeAllowed(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide;
}

std::string pictureTooLargeMessage(int width, int height) {
    const std::string side = std::to_string(kMaxPictureSide);
    const std::string limit = "A picture model can be made of at most " + side + " x " + side + " pixels.";
    // Without a usable size the message leaves out the numbers.
    if (width <= 0 || height <= 0) return "The picture is too large!\n" + limit;
    return "The picture has " + std::to_string(width) + " x " + std::to_string(height) + " pixels!\n" + limit;
}

PictureReadResult checkPictureSize(int width, int height) {
    return {pictureSizeAllowed(width, height) ? PictureRead::Ok : PictureRead::TooLarge, width, height};
}

namespace {

int32_t headerNumber(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    // Lowest byte first. The step through uint8_t matters where char is signed: a byte of 0x80 or
    // more would otherwise set all the bits above it.
    for (size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    return static_cast<int32_t>(v);
}

// The size the header at the start of a BMP file claims, before anything of that size is
// allocated; none when the bytes do not begin like a BMP.
std::optional<std::pair<int32_t, int32_t>> claimedSize(const std::string& head) {
    // The height occupies bytes 22 to 25, so 26 bytes are the least that headerNumber can read
    // here.
    if (head.size() < 26 || head[0] != 'B' || head[1] != 'M') return std::nullopt;
    return std::make_pair(headerNumber(head, 18), headerNumber(head, 22));
}

}  // namespace

PictureReadResult readPictureBmp(const std::filesystem::path& path, DibImage& picture) {
    // Emptied first, so that the early returns below leave no earlier picture behind.
    picture.free();
    std::string head, error;
    if (!readFileStart(path, 26, head, error)) return {PictureRead::OpenFailed};
    // Only positive claims are judged here. A zero or negative one would be reported as too large,
    // so it is left to readBmp and the check after it.
    if (const auto size = claimedSize(head); size && size->first > 0 && size->second > 0) {
        const PictureReadResult claimed = checkPictureSize(size->first, size->second);
        if (!claimed.ok()) return claimed;
    }
    if (!picture.readBmp(path)) return {PictureRead::NotBmp};
    const PictureReadResult r = checkPictureSize(picture.width(), picture.height());
    // The result already holds the size, so the message can still name it once the picture is
    // freed.
    if (!r.ok()) picture.free();
    return r;
}

std::string PictureReadResult::message() const {
    switch (status) {
        case PictureRead::Ok: return {};
        case PictureRead::OpenFailed: return kPictureOpenFailed;
        case PictureRead::NotBmp: return kPictureNotBmp;
        case PictureRead::TooLarge: return pictureTooLargeMessage(width, height);
    }
    return {};
}

int pictureTop(const PictureModelOptions& options) {
    if (options.heightScale <= 0) return 1;
    return options.usePlates ? 3 * options.heightScale : options.heightScale;
}

StudColumns pictureColumns(const DibImage& picture, const PictureModelOptions& options) {
    const int w = picture.width(), h = picture.height();
    StudColumns cols(w, h);
    // The halves are whole studs: a width of 5 starts at -40, not -50.
    cols.originX = -20.0 * (w / 2);
    cols.originZ = -20.0 * (h / 2);
    // At most 45, so a column height fits a byte. Full blue gives exactly the scale and the rest
    // is truncated: at scale 15, blue 128 gives 7 and blue 16 gives 0.
    const int scale = std::clamp(options.heightScale, 0, kMaxPictureHeightScale) * (options.usePlates ? 3 : 1);
    for (int z = 0; z < h; ++z)
        for (int x = 0; x < w; ++x)
            cols.height(x, z) = static_cast<uint8_t>(scale == 0 ? 1 : picture.pixel(x, h - 1 - z).b * scale / 255);
    return cols;
}

namespace {

PieceColoring pieceColoring(PictureColoring c) {
    switch (c) {
        case PictureColoring::Fake: return PieceColoring::Height;
        case PictureColoring::Real: return PieceColoring::Columns;
        case PictureColoring::None: break;
    }
    return PieceColoring::None;
}

}  // namespace

StackResult buildPictureModel(const DibImage& picture, const PictureModelOptions& options, const SolidPalette& palette,
                              const PartIndex& index, ElementList& target) {
    target.removeAll();
    StackResult result;
    // Covers the columns, the colour reduction and the stacking, all of which grow with the
    // picture.
    try {
        StudColumns cols = pictureColumns(picture, options);
        if (options.coloring == PictureColoring::Real) {
            ColorReducer reducer(palette);
            // Row 0 is the bottom row here as in pictureColumns, so colours and heights describe
            // the same pixels.
            cols.colors = reduceToSolidColors(picture, reducer);
        }
        const StackOptions stack{options.usePlates, options.maxSize, pictureTop(options),
                                 pieceColoring(options.coloring), kMaxGeneratedParts};
        // stackColumns needs a Progress to report to; this one is discarded.
        Progress unwatched;
        result = stackColumns(cols, stack, index, target, unwatched);
    } catch (const std::bad_alloc&) {
        result.failure = StackFailure::OutOfMemory;
    }
    // Clears pieces already placed when the stacking failed or ran out of memory midway.
    if (!result.ok()) target.removeAll();
    return result;
}

}  // namespace talvo
