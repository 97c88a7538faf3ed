// PNG files of pictures through libpng: 8-bit RGB, no interlace, deflate-compressed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace talvo {

class DibImage;

// How hard the pixel data is compressed. Fast is the default: a rendered picture of 1024 x 768
// takes a few milliseconds and shrinks to a twentieth of its BMP; Small takes several times as
// long for a file about a third smaller.
enum class PngCompression { Fast, Small };

// The PNG file form of a picture (8-bit pictures through their palette); empty for an empty one
// or when memory runs out.
std::vector<uint8_t> pngBytes(const DibImage& image, PngCompression compression = PngCompression::Fast);

// Through a temporary file beside the target, so that a failed write keeps the old file.
bool writePng(const DibImage& image, const std::filesystem::path& path,
              PngCompression compression = PngCompression::Fast);
// The same, with error naming the file and the reason when it fails.
bool writePng(const DibImage& image, const std::filesystem::path& path, std::string& error,
              PngCompression compression = PngCompression::Fast);

}  // namespace talvo
