// Arbitrary bytes as a BMP file: reading fails cleanly or gives a picture that writes and reads
// back unchanged.
#include <cstdint>
#include <cstdlib>

#include "render/dib_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    talvo::DibImage img;
    if (!img.readBmp(data, size)) {
        if (!img.empty()) std::abort();
        return 0;
    }
    const auto bytes = img.bmpBytes();
    talvo::DibImage back;
    if (!back.readBmp(bytes.data(), bytes.size()) || back.block() != img.block()) std::abort();
    return 0;
}
