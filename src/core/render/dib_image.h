// A device-independent picture in one block (header, palette for 8-bit, rows) with its BMP
// file form, and copying it into another picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace talvo {

class DibImage {
public:
    static constexpr int kHeaderSize = 40;
    static constexpr int kPaletteSize = 1024;   // 256 entries of blue, green, red, 0
    static constexpr int kFileHeaderSize = 14;
    // Pictures larger than this many bytes of rows are refused.
    static constexpr int64_t kMaxPixelBytes = int64_t{1} << 30;

    DibImage() = default;
    DibImage(const DibImage& o) { copyFrom(o); }
    DibImage& operator=(const DibImage& o) {
        if (this != &o) copyFrom(o);
        return *this;
    }
    DibImage(DibImage&& o) noexcept { swap(o); }
    DibImage& operator=(DibImage&& o) noexcept {
        if (this != &o) {
            free();
            swap(o);
        }
        return *this;
    }
    void swap(DibImage& o) noexcept;

    // Frees any previous picture and makes a new one of 24 or 8 bits per pixel, rows zero, an
    // 8-bit palette all zero. False (and empty) for other depths, sizes below 1 or no memory.
    bool create(int width, int height, int bits);
    void free();
    bool empty() const { return block_.empty(); }

    int width() const { return width_; }
    int height() const { return height_; }
    int bits() const { return bits_; }
    int stride() const { return stride_; }
    static int strideFor(int width, int bits);

    // Rows top to bottom; pixels blue, green, red (24-bit) or palette indexes (8-bit).
    uint8_t* row(int y) { return block_.data() + pixelOffset() + static_cast<size_t>(y) * static_cast<size_t>(stride_); }
    const uint8_t* row(int y) const {
        return block_.data() + pixelOffset() + static_cast<size_t>(y) * static_cast<size_t>(stride_);
    }
    uint8_t* pixels() { return empty() ? nullptr : row(0); }
    const uint8_t* pixels() const { return empty() ? nullptr : row(0); }
    // The 8-bit palette, or null.
    uint8_t* palette() { return bits_ == 8 ? block_.data() + kHeaderSize : nullptr; }
    const uint8_t* palette() const { return bits_ == 8 ? block_.data() + kHeaderSize : nullptr; }
    // One palette entry of an 8-bit picture; other pictures ignore it.
    void setPaletteEntry(int index, uint8_t blue, uint8_t green, uint8_t red);
    // The whole block: header, palette, rows.
    const std::vector<uint8_t>& block() const { return block_; }

    // Blue, green, red of a pixel (through the palette for 8-bit pictures); black outside.
    struct Bgr {
        uint8_t b = 0, g = 0, r = 0;
        bool operator==(const Bgr&) const = default;
    };
    Bgr pixel(int x, int y) const;

    // Copies the whole block of another picture (an empty one empties this). False without memory.
    bool copyFrom(const DibImage& other);

    // The BMP file form: file header, picture header with the height positive, palette, rows
    // bottom row first. Empty for an empty picture.
    std::vector<uint8_t> bmpBytes() const;
    bool writeBmp(std::FILE* file) const;
    // Through a temporary file beside the target, so that a failed write keeps the old file.
    bool writeBmp(const std::filesystem::path& path) const;
    // The same, with error naming the file and the reason when it fails (an empty picture, no
    // memory, or the system's error text).
    bool writeBmp(const std::filesystem::path& path, std::string& error) const;

    // Reads an uncompressed 24-bit bottom-up BMP; on failure the picture is empty.
    bool readBmp(const uint8_t* data, size_t size);
    bool readBmp(std::FILE* file);
    bool readBmp(const std::filesystem::path& path);

    // The whole picture stretched onto the rectangle (x, y, w, h) of a 24-bit target, nearest
    // pixel, clipped to the target.
    void drawStretched(DibImage& target, int x, int y, int w, int h) const;
    // The w x h block at (srcX, srcY) of this picture onto (x, y) of a 24-bit target, clipped
    // to both.
    void draw(DibImage& target, int x, int y, int w, int h, int srcX, int srcY) const;

private:
    size_t pixelOffset() const { return static_cast<size_t>(kHeaderSize + (bits_ == 8 ? kPaletteSize : 0)); }
    void writeHeader();

    std::vector<uint8_t> block_;
    int width_ = 0, height_ = 0, bits_ = 0, stride_ = 0;
};

// Where a picture preview shows a picture in a client area: the largest size that keeps the
// picture's proportions, centred.
struct PictureRect {
    int x = 0, y = 0, width = 0, height = 0;
};
PictureRect fitPicture(int pictureW, int pictureH, int clientW, int clientH);

}  // namespace talvo
