/*
 * Decodes PNG bytes with libpng's simplified API into a picture, and counts the pixels in which
 * two pictures differ. A failure at any step of the decoding gives an empty picture.
 */
#include "png_reading.h"

#include <png.h>

#include <cstring>

namespace talvo::test {

DibImage readRgbPng(const std::string& bytes) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    DibImage picture;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return picture;
    // The file's own format must be tested before the next line replaces it with the byte order
    // libpng is to deliver.
    const bool rgb = image.format == PNG_FORMAT_RGB;
    image.format = PNG_FORMAT_BGR;
    if (rgb && picture.create(static_cast<int>(image.width), static_cast<int>(image.height), 24) &&
        png_image_finish_read(&image, nullptr, picture.pixels(), picture.stride(), nullptr))
        return picture;
    // Releases the decoder when the format or create() ruled the picture out before the pixels
    // were read.
    png_image_free(&image);
    return DibImage();
}

long differingPixels(const DibImage& a, const DibImage& b) {
    if (a.width() != b.width() || a.height() != b.height()) return long{a.width()} * a.height();
    long n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!(a.pixel(x, y) == b.pixel(x, y))) ++n;
    return n;
}

}  // namespace talvo::test
