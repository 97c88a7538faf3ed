// Reading PNG files back in the tests, through libpng.
#pragma once

#include <string>

#include "render/dib_image.h"

namespace talvo::test {

// The pixels of a PNG file that is 8-bit RGB without alpha, as a 24-bit picture; empty for
// anything else or a file that does not decode.
DibImage readRgbPng(const std::string& bytes);

// The number of pixels in which two pictures differ (all of them when their sizes differ).
long differingPixels(const DibImage& a, const DibImage& b);

}  // namespace talvo::test
