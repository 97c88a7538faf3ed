/*
 * Writes numbers through std::to_chars into small stack buffers and appends the characters, with
 * infinities and NaN spelled out separately.
 */
#include "ldraw/number_format.h"

#include <charconv>
#include <cmath>

namespace talvo {

void appendNumber(std::string& out, double v) {
    char buf[32];
    if (!std::isfinite(v)) {
        // Not produced by reading; spelled as printf spells it.
        out += std::isnan(v) ? (std::signbit(v) ? "-nan" : "nan") : (v < 0 ? "-inf" : "inf");
        return;
    }
    // Precision 6 turns 0.1234567 into 0.123457 and 1234567 into 1.23457e+06.
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
    out.append(buf, r.ptr);
}

std::string formatNumber(double v) {
    std::string s;
    appendNumber(s, v);
    return s;
}

void appendColour(std::string& out, int32_t colour) {
    char buf[16];
    // The cast keeps the bit pattern, so -1 is written as 4294967295.
    const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<uint32_t>(colour));
    out.append(buf, r.ptr);
}

}  // namespace talvo
