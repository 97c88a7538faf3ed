// PNG files of pictures: 8-bit RGB, no interlace, the pixel data in stored (uncompressed)
// deflate blocks inside one zlib stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace talvo {

class DibImage;

uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
uint32_t adler32(const uint8_t* data, size_t size, uint32_t adler = 1);

// The PNG file form of a picture (8-bit pictures through their palette); empty for an empty one.
std::vector<uint8_t> pngBytes(const DibImage& image);

// Through a temporary file beside the target, so that a failed write keeps the old file.
bool writePng(const DibImage& image, const std::filesystem::path& path);

}  // namespace talvo
