#include "render/png_writer.h"

#include <array>
#include <cstring>
#include <new>
#include <string_view>

#include "render/dib_image.h"
#include "render/replace_file.h"

namespace talvo {

namespace {

constexpr std::array<uint32_t, 256> makeCrcTable() {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[n] = c;
    }
    return t;
}
constexpr std::array<uint32_t, 256> kCrcTable = makeCrcTable();

void appendBE32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

void appendChunk(std::vector<uint8_t>& out, std::string_view type, const std::vector<uint8_t>& data) {
    appendBE32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    appendBE32(out, crc32(out.data() + start, out.size() - start));
}

// Filter byte 0, then red, green, blue of every pixel, row after row from the top.
std::vector<uint8_t> scanlines(const DibImage& image) {
    const size_t w = static_cast<size_t>(image.width());
    std::vector<uint8_t> raw;
    raw.reserve((1 + 3 * w) * static_cast<size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        raw.push_back(0);
        for (int x = 0; x < image.width(); ++x) {
            const DibImage::Bgr c = image.pixel(x, y);
            raw.push_back(c.r);
            raw.push_back(c.g);
            raw.push_back(c.b);
        }
    }
    return raw;
}

// A zlib stream of stored deflate blocks of at most 65535 bytes each.
std::vector<uint8_t> zlibStored(const std::vector<uint8_t>& raw) {
    constexpr size_t kBlock = 65535;
    std::vector<uint8_t> z;
    z.reserve(raw.size() + raw.size() / kBlock * 5 + 16);
    z.push_back(0x78);
    z.push_back(0x01);
    size_t pos = 0;
    do {
        const size_t n = std::min(kBlock, raw.size() - pos);
        const bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
                 raw.begin() + static_cast<std::ptrdiff_t>(pos + n));
        pos += n;
    } while (pos < raw.size());
    appendBE32(z, adler32(raw.data(), raw.size()));
    return z;
}

}  // namespace

uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc) {
    uint32_t c = ~crc;
    for (size_t i = 0; i < size; ++i) c = kCrcTable[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return ~c;
}

uint32_t adler32(const uint8_t* data, size_t size, uint32_t adler) {
    constexpr uint32_t kMod = 65521;
    uint32_t a = adler & 0xFFFF, b = adler >> 16;
    while (size > 0) {
        // 5552 bytes is the most that can be summed before b may overflow.
        const size_t n = std::min<size_t>(size, 5552);
        for (size_t i = 0; i < n; ++i) {
            a += data[i];
            b += a;
        }
        a %= kMod;
        b %= kMod;
        data += n;
        size -= n;
    }
    return b << 16 | a;
}

std::vector<uint8_t> pngBytes(const DibImage& image) {
    std::vector<uint8_t> out;
    if (image.empty()) return out;
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.assign(kSignature, kSignature + 8);

    std::vector<uint8_t> ihdr;
    appendBE32(ihdr, static_cast<uint32_t>(image.width()));
    appendBE32(ihdr, static_cast<uint32_t>(image.height()));
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
    appendChunk(out, "IHDR", ihdr);
    appendChunk(out, "IDAT", zlibStored(scanlines(image)));
    appendChunk(out, "IEND", {});
    return out;
}

bool writePng(const DibImage& image, const std::filesystem::path& path) {
    if (image.empty()) return false;
    try {
        return replaceFile(path, pngBytes(image));
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace talvo
