// The COLOR statement parser on arbitrary text: no crash, and an accepted statement writes
// back a line that is accepted again with the same result.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "color/color_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view line(reinterpret_cast<const char*>(data), size);
    // Statements reach the parser through the line reader, which ends a line at a NUL byte.
    line = line.substr(0, line.find('\0'));
    talvo::ModelColors colors;
    if (!talvo::parseColorStatement(colors, line)) {
        if (!colors.isShared()) std::abort();  // a refused statement changes nothing
        return 0;
    }
    std::string out;
    talvo::writeColorStatements(colors, out);
    talvo::ModelColors again;
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        if (end == std::string::npos) end = out.size();
        const std::string_view written(out.data() + start, end - start);
        if (!talvo::parseColorStatement(again, written)) std::abort();
        start = end + 1;
    }
    std::string out2;
    talvo::writeColorStatements(again, out2);
    if (out != out2) std::abort();
    return 0;
}
