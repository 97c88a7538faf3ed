/*
 * Keeps a picture in one memory block (header, palette for 8 bits, rows from the top down), reads
 * and writes it as a BMP and draws it into 24-bit pictures. A new block is laid out by create,
 * which sizes it, sets the fields and then writes the header from them; reading goes through it
 * too. Memory and files share one parser behind ByteSource, which turns the file's bottom-up rows
 * over, and bmpBytes turns them back for writing. A create, read or copy that fails leaves the
 * picture empty, so its old content is gone.
 */
#include "render/dib_image.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <unistd.h>
#include <utility>

#include "common/text_file.h"
#include "render/replace_file.h"

namespace talvo {

namespace {

void put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// Low byte first, as BMP wants it on any machine; a negative number passed as unsigned keeps its
// two's complement bits.
void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t get16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8; }

// The casts come before the shifts: a byte of 0x80 or more shifted by 24 as a plain int would
// reach the sign bit.
uint32_t get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

int32_t getSigned32(const uint8_t* p) { return static_cast<int32_t>(get32(p)); }

// Offsets inside the picture header.
constexpr int kHdrWidth = 4, kHdrHeight = 8, kHdrPlanes = 12, kHdrBits = 14, kHdrCompression = 16, kHdrImageSize = 20,
              kHdrXRes = 24, kHdrYRes = 28, kHdrUsed = 32, kHdrImportant = 36;

// Rows are padded to a multiple of 4 bytes. A width of 5 gives 15 bytes, padded to 16, at 24 bits,
// and 8 at 8 bits; a depth other than 24 counts as 8.
int64_t strideOf(int64_t width, int bits) {
    return bits == 24 ? (3 * width + 3) / 4 * 4 : (width + 3) / 4 * 4;
}

// Where the bytes of a BMP come from: a memory buffer or an open file.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual uint64_t size() const = 0;
    // Reads exactly n bytes from the offset or returns false; a partial read counts as failure.
    virtual bool readAt(uint64_t offset, uint8_t* out, size_t n) = 0;
};

class MemorySource : public ByteSource {
public:
    MemorySource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint64_t size() const override { return size_; }
    bool readAt(uint64_t offset, uint8_t* out, size_t n) override {
        // Compared by subtraction, since offset + n could wrap round and pass.
        if (offset > size_ || n > size_ - offset) return false;
        if (n) std::memcpy(out, data_ + offset, n);
        return true;
    }

private:
    const uint8_t* data_;
    size_t size_;
};

class FileSource : public ByteSource {
public:
    // Finds the size by seeking to the end. Where that fails the size stays 0 and the header read
    // is refused. The file stays the caller's to close.
    explicit FileSource(std::FILE* f) : f_(f) {
        if (f_ && std::fseek(f_, 0, SEEK_END) == 0) {
            const long end = std::ftell(f_);
            if (end > 0) size_ = static_cast<uint64_t>(end);
        }
    }
    uint64_t size() const override { return size_; }
    bool readAt(uint64_t offset, uint8_t* out, size_t n) override {
        if (!f_ || offset > size_ || n > size_ - offset) return false;
        // fseek takes a long, which has 32 bits on some platforms, so a larger offset is refused
        // before the cast.
        if (offset > static_cast<uint64_t>(LONG_MAX) || std::fseek(f_, static_cast<long>(offset), SEEK_SET) != 0)
            return false;
        return std::fread(out, 1, n, f_) == n;
    }

private:
    std::FILE* f_;
    uint64_t size_ = 0;
};

bool readBmpFrom(ByteSource& src, DibImage& img) {
    img.free();
    constexpr size_t kHeadersSize = DibImage::kFileHeaderSize + DibImage::kHeaderSize;
    uint8_t head[kHeadersSize];
    if (!src.readAt(0, head, sizeof head)) return false;
    if (head[0] != 'B' || head[1] != 'M') return false;
    const uint64_t pixelOffset = get32(head + 10);
    const uint8_t* hdr = head + DibImage::kFileHeaderSize;
    // Just uncompressed 24-bit pictures with one plane get through; pictures of 8 bits come from
    // create or copyFrom.
    if (get16(hdr + kHdrPlanes) != 1 || get32(hdr + kHdrCompression) != 0 || get16(hdr + kHdrBits) != 24) return false;
    const int32_t width = getSigned32(hdr + kHdrWidth);
    const int32_t height = getSigned32(hdr + kHdrHeight);
    // A negative height, which in a BMP means rows from the top down, is refused as well, so the
    // loop below can rely on bottom-up rows.
    if (width <= 0 || height <= 0) return false;
    // Pixel data cannot start inside the headers.
    if (pixelOffset < kHeadersSize) return false;
    const int64_t stride = strideOf(width, 24);
    const int64_t bytes = stride * height;
    if (bytes > DibImage::kMaxPixelBytes) return false;
    // A file too short for its rows fails before anything is allocated.
    if (pixelOffset > src.size() || static_cast<uint64_t>(bytes) > src.size() - pixelOffset) return false;
    if (!img.create(width, height, 24)) return false;
    // k counts the rows in the file and y those in memory: with a height of 3, file row 0 goes to
    // row 2, the lowest.
    for (int y = height - 1, k = 0; y >= 0; --y, ++k) {
        if (!src.readAt(pixelOffset + static_cast<uint64_t>(k) * static_cast<uint64_t>(stride), img.row(y),
                        static_cast<size_t>(stride))) {
            img.free();
            return false;
        }
    }
    return true;
}

}  // namespace

int DibImage::strideFor(int width, int bits) { return static_cast<int>(strideOf(width, bits)); }

// Exchanges the blocks without copying pixels, so it can't run out of memory.
void DibImage::swap(DibImage& o) noexcept {
    block_.swap(o.block_);
    std::swap(width_, o.width_);
    std::swap(height_, o.height_);
    std::swap(bits_, o.bits_);
    std::swap(stride_, o.stride_);
}

// The old picture goes first, whatever the outcome. The new one is zero-filled: black at 24 bits,
// and at 8 bits with an all-black palette until setPaletteEntry fills it.
bool DibImage::create(int width, int height, int bits) {
    free();
    if ((bits != 24 && bits != 8) || width <= 0 || height <= 0) return false;
    const int64_t stride = strideOf(width, bits);
    if (stride * height > kMaxPixelBytes) return false;
    const size_t total = static_cast<size_t>(kHeaderSize + (bits == 8 ? kPaletteSize : 0) + stride * height);
    try {
        block_.assign(total, 0);
    } catch (const std::bad_alloc&) {
        block_.clear();
        block_.shrink_to_fit();
        return false;
    }
    // Set after the allocation succeeded, so that the fields don't describe a block that isn't
    // there, and before writeHeader, which reads them.
    width_ = width;
    height_ = height;
    bits_ = bits;
    stride_ = static_cast<int>(stride);
    writeHeader();
    return true;
}

void DibImage::writeHeader() {
    uint8_t* h = block_.data();
    put32(h, kHeaderSize);
    put32(h + kHdrWidth, static_cast<uint32_t>(width_));
    // A negative height marks rows stored from the top down; bmpBytes puts the positive one into
    // its copy.
    put32(h + kHdrHeight, static_cast<uint32_t>(-height_));
    put16(h + kHdrPlanes, 1);
    put16(h + kHdrBits, static_cast<uint32_t>(bits_));
    put32(h + kHdrCompression, 0);
    // The same padding as strideOf, reckoned in bits: a width of 5 at 24 bits gives (120 + 31) /
    // 32 = 4 words, 16 bytes a row.
    put32(h + kHdrImageSize, static_cast<uint32_t>(((int64_t{width_} * bits_ + 31) / 32) * 4 * height_));
    put32(h + kHdrXRes, static_cast<uint32_t>(width_));
    put32(h + kHdrYRes, static_cast<uint32_t>(height_));
    const uint32_t used = bits_ == 8 ? 256 : 0;
    put32(h + kHdrUsed, used);
    put32(h + kHdrImportant, used);
}

void DibImage::free() {
    // Swapping with an empty vector gives the memory back; clear would keep its capacity.
    std::vector<uint8_t>().swap(block_);
    width_ = height_ = bits_ = stride_ = 0;
}

DibImage::Bgr DibImage::pixel(int x, int y) const {
    if (empty() || x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    const uint8_t* p = row(y);
    if (bits_ == 24) {
        p += 3 * x;
        return {p[0], p[1], p[2]};
    }
    // The stored byte is a position in the palette, whose entries take 4 bytes: blue, green, red
    // and a zero.
    const uint8_t* e = palette() + 4 * p[x];
    return {e[0], e[1], e[2]};
}

void DibImage::setPaletteEntry(int index, uint8_t blue, uint8_t green, uint8_t red) {
    // At 24 bits no palette lies behind the header, and the write would land in the pixels. An
    // empty picture has bits_ 0 and is turned away by the same test.
    if (bits_ != 8 || index < 0 || index > 255) return;
    uint8_t* e = block_.data() + kHeaderSize + 4 * index;
    e[0] = blue;
    e[1] = green;
    e[2] = red;
    e[3] = 0;
}

bool DibImage::copyFrom(const DibImage& other) {
    if (this == &other) return true;
    if (other.empty()) {
        free();
        return true;
    }
    try {
        // The block is copied before the fields change; if memory runs out, free resets both, so
        // no mixture of the two pictures remains.
        block_ = other.block_;
    } catch (const std::bad_alloc&) {
        free();
        return false;
    }
    width_ = other.width_;
    height_ = other.height_;
    bits_ = other.bits_;
    stride_ = other.stride_;
    return true;
}

std::vector<uint8_t> DibImage::bmpBytes() const {
    std::vector<uint8_t> out;
    if (empty()) return out;
    const size_t offset = kFileHeaderSize + pixelOffset();
    const size_t rows = static_cast<size_t>(stride_) * static_cast<size_t>(height_);
    // The new bytes are zero, which leaves the reserved fields of the file header, not written
    // below, at the 0 they need.
    out.resize(offset + rows);
    uint8_t* p = out.data();
    p[0] = 'B';
    p[1] = 'M';
    put32(p + 10, static_cast<uint32_t>(offset));
    std::memcpy(p + kFileHeaderSize, block_.data(), pixelOffset());
    // Replaces the negative height copied with the header, to match the bottom-up order in which
    // the rows follow.
    put32(p + kFileHeaderSize + kHdrHeight, static_cast<uint32_t>(height_));
    uint8_t* dst = p + offset;
    for (int y = height_ - 1; y >= 0; --y, dst += stride_) std::memcpy(dst, row(y), static_cast<size_t>(stride_));
    put32(p + 2, static_cast<uint32_t>(out.size()));
    put32(p + kFileHeaderSize + kHdrImageSize, static_cast<uint32_t>(out.size() - offset));
    return out;
}

bool DibImage::writeBmp(std::FILE* file) const {
    if (!file || empty()) return false;
    std::vector<uint8_t> bytes;
    try {
        bytes = bmpBytes();
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The flush brings out errors that buffering would hide until the file is closed, such as a
    // full disk.
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
}

bool DibImage::writeBmp(const std::filesystem::path& path) const {
    std::string error;
    return writeBmp(path, error);
}

bool DibImage::writeBmp(const std::filesystem::path& path, std::string& error) const {
    if (empty()) {
        error = path.string() + ": there is no picture to write";
        return false;
    }
    try {
        // bmpBytes allocates a second copy of the whole picture, hence its place inside the try;
        // replaceFile reports its own errors through the same text.
        return replaceFile(path, bmpBytes(), error);
    } catch (const std::bad_alloc&) {
        error = path.string() + ": there is not enough memory to write it";
        return false;
    }
}

bool DibImage::readBmp(const uint8_t* data, size_t size) {
    // Null data counts as 0 bytes, so the header read fails and the picture ends up empty.
    MemorySource src(data, data ? size : 0);
    return readBmpFrom(src, *this);
}

bool DibImage::readBmp(std::FILE* file) {
    if (!file) {
        free();
        return false;
    }
    FileSource src(file);
    return readBmpFrom(src, *this);
}

bool DibImage::readBmp(const std::filesystem::path& path) {
    // Only regular files: a pipe or a device in the picture's place could block or never end.
    std::string error;
    const int fd = openRegularFile(path, error);
    std::FILE* f = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
    if (!f) {
        // fdopen takes over the descriptor when it succeeds, and fclose then closes both; when it
        // fails, the descriptor has to be closed here.
        if (fd >= 0) ::close(fd);
        free();
        return false;
    }
    const bool ok = readBmp(f);
    std::fclose(f);
    return ok;
}

namespace {

// Checks nothing: the target must have 24 bits and the position must lie inside it, which both
// drawing methods ensure by clipping first.
void putPixel(DibImage& target, int x, int y, DibImage::Bgr c) {
    uint8_t* p = target.row(y) + 3 * x;
    p[0] = c.b;
    p[1] = c.g;
    p[2] = c.r;
}

}  // namespace

void DibImage::drawStretched(DibImage& target, int x, int y, int w, int h) const {
    if (empty() || target.empty() || target.bits() != 24 || w <= 0 || h <= 0) return;
    // The sum is formed in 64 bits, as x + w can exceed an int. Clipping limits the loop alone;
    // the scale still follows the full w and h.
    const int x0 = std::max(x, 0), x1 = static_cast<int>(std::min<int64_t>(int64_t{x} + w, target.width()));
    const int y0 = std::max(y, 0), y1 = static_cast<int>(std::min<int64_t>(int64_t{y} + h, target.height()));
    for (int ty = y0; ty < y1; ++ty) {
        const int sy = static_cast<int>((int64_t{ty} - y) * height_ / h);
        for (int tx = x0; tx < x1; ++tx) {
            // Takes the nearest source pixel, rounding down: a picture 4 wide drawn 8 wide gives
            // column 5 the source column 5 * 4 / 8 = 2. The last column stays below width_.
            const int sx = static_cast<int>((int64_t{tx} - x) * width_ / w);
            putPixel(target, tx, ty, pixel(sx, sy));
        }
    }
}

void DibImage::draw(DibImage& target, int x, int y, int w, int h, int srcX, int srcY) const {
    if (empty() || target.empty() || target.bits() != 24 || w <= 0 || h <= 0) return;
    // Clip the block to this picture, then to the target.
    int64_t sx = srcX, sy = srcY, tx = x, ty = y, cw = w, ch = h;
    // Cuts off the part before 0 and moves the other side along by as much: srcX = -3, x = 10 and
    // w = 20 become 0, 13 and 17.
    auto clipStart = [](int64_t& start, int64_t& other, int64_t& len) {
        if (start < 0) {
            other -= start;
            len += start;
            start = 0;
        }
    };
    clipStart(sx, tx, cw);
    clipStart(sy, ty, ch);
    // The target's turn comes second and can just raise sx and sy, so the source starts fixed
    // above stay at 0 or more.
    clipStart(tx, sx, cw);
    clipStart(ty, sy, ch);
    cw = std::min({cw, int64_t{width_} - sx, int64_t{target.width()} - tx});
    ch = std::min({ch, int64_t{height_} - sy, int64_t{target.height()} - ty});
    if (cw <= 0 || ch <= 0) return;
    for (int64_t r = 0; r < ch; ++r) {
        const int srow = static_cast<int>(sy + r), trow = static_cast<int>(ty + r);
        // Equal depths allow a whole row to be copied at once; at 8 bits each pixel has to go
        // through the palette.
        if (bits_ == 24) {
            std::memcpy(target.row(trow) + 3 * tx, row(srow) + 3 * sx, static_cast<size_t>(3 * cw));
        } else {
            for (int64_t c = 0; c < cw; ++c)
                putPixel(target, static_cast<int>(tx + c), trow, pixel(static_cast<int>(sx + c), srow));
        }
    }
}

PictureRect fitPicture(int pictureW, int pictureH, int clientW, int clientH) {
    PictureRect r;
    if (pictureW <= 0 || pictureH <= 0 || clientW <= 0 || clientH <= 0) return r;
    // Tries the full height first and falls back to the full width if that is too wide. A 200 x
    // 100 picture in 300 x 300 would be 600 wide, so it becomes 300 x 150 at (0, 75). Rounding
    // down can leave a very thin picture with a side of 0, which drawStretched skips.
    int64_t e = int64_t{pictureW} * clientH / pictureH, f = clientH;
    if (clientW < e) {
        e = clientW;
        f = int64_t{clientW} * pictureH / pictureW;
    }
    r.width = static_cast<int>(e);
    r.height = static_cast<int>(f);
    r.x = (clientW - r.width) / 2;
    r.y = (clientH - r.height) / 2;
    return r;
}

}  // namespace talvo
