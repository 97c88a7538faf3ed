#include "render/png_writer.h"

#include <png.h>

#include <new>

#include "render/dib_image.h"
#include "render/replace_file.h"

namespace talvo {

namespace {

// How a compression is made: the zlib level, and the row filters libpng may choose from.
struct DeflateSettings {
    int level;
    int filters;
};

DeflateSettings settingsFor(PngCompression compression) {
    // Rendered pictures are mostly runs of a few flat colours, which deflate finds best in the
    // rows as they are: filtering them only makes the runs shorter (and takes time).
    if (compression == PngCompression::Fast) return {2, PNG_FILTER_NONE};
    return {9, PNG_FILTER_NONE};
}

void appendBytes(png_structp png, png_bytep data, size_t size) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    try {
        out->insert(out->end(), data, data + size);
    } catch (const std::bad_alloc&) {
        png_error(png, "out of memory");
    }
}

void flushNothing(png_structp) {}

// A failure is reported by the result alone, not on standard error.
void quietFailure(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quietWarning(png_structp, png_const_charp) {}

// Row y as libpng takes it: a 24-bit row as it is (blue first, libpng told so), an 8-bit row
// turned into red, green, blue through the palette in rgb, which holds a row.
png_bytep rowOf(const DibImage& image, int y, uint8_t* rgb) {
    if (image.bits() == 24) return const_cast<png_bytep>(image.row(y));
    const uint8_t* index = image.row(y);
    const uint8_t* palette = image.palette();
    for (int x = 0; x < image.width(); ++x) {
        const uint8_t* entry = palette + 4 * index[x];
        rgb[3 * x] = entry[2];
        rgb[3 * x + 1] = entry[1];
        rgb[3 * x + 2] = entry[0];
    }
    return rgb;
}

// Writes the whole file through png; false when libpng gave up. Nothing after setjmp owns
// memory of its own: a failure jumps back over this frame.
bool encode(png_structp png, png_infop info, const DibImage& image, DeflateSettings s, uint8_t* rgb) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()), static_cast<png_uint_32>(image.height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, s.level);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, s.filters);
    png_write_info(png, info);
    if (image.bits() == 24) png_set_bgr(png);
    for (int y = 0; y < image.height(); ++y) png_write_row(png, rowOf(image, y, rgb));
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

std::vector<uint8_t> pngBytes(const DibImage& image, PngCompression compression) {
    std::vector<uint8_t> out;
    if (image.empty()) return out;
    try {
        std::vector<uint8_t> rgb(image.bits() == 8 ? 3 * static_cast<size_t>(image.width()) : 0);
        out.reserve(static_cast<size_t>(image.stride()) * static_cast<size_t>(image.height()) / 8 + 1024);
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietFailure, quietWarning);
        png_infop info = png ? png_create_info_struct(png) : nullptr;
        if (info) png_set_write_fn(png, &out, appendBytes, flushNothing);
        const bool written = info && encode(png, info, image, settingsFor(compression), rgb.data());
        png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
        if (!written) out.clear();
    } catch (const std::bad_alloc&) {
        out.clear();
    }
    return out;
}

bool writePng(const DibImage& image, const std::filesystem::path& path, PngCompression compression) {
    std::string error;
    return writePng(image, path, error, compression);
}

bool writePng(const DibImage& image, const std::filesystem::path& path, std::string& error, PngCompression compression) {
    const std::vector<uint8_t> bytes = pngBytes(image, compression);
    if (bytes.empty()) {
        error = path.string() + (image.empty() ? ": there is no picture to write" : ": there is not enough memory to write it");
        return false;
    }
    return replaceFile(path, bytes, error);
}

}  // namespace talvo
