#include "common/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace talvo {

void appendNumber(std::string& out, double v) {
    char buf[32];
    if (!std::isfinite(v)) {
        // Not produced by reading; spelled as printf spells it.
        out += std::isnan(v) ? (std::signbit(v) ? "-nan" : "nan") : (v < 0 ? "-inf" : "inf");
        return;
    }
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
    out.append(buf, r.ptr);
}

std::string formatNumber(double v) {
    std::string s;
    appendNumber(s, v);
    return s;
}

namespace {

// The significant digits of a mantissa such as "-1.212641" written in fixed form with the
// decimal exponent of its first digit: "-1212.641", "0.0005", "100000".
void appendFixed(std::string& out, std::string_view mantissa, int exponent) {
    if (mantissa.front() == '-') {
        out += '-';
        mantissa.remove_prefix(1);
    }
    std::string digits;
    for (char c : mantissa)
        if (c != '.') digits += c;
    const int n = static_cast<int>(digits.size());
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<size_t>(-exponent - 1), '0');
        out += digits;
        return;
    }
    const int whole = exponent + 1;
    out.append(digits, 0, static_cast<size_t>(std::min(n, whole)));
    if (n <= whole) {
        out.append(static_cast<size_t>(whole - n), '0');
        return;
    }
    out += '.';
    out.append(digits, static_cast<size_t>(whole));
}

}  // namespace

void appendFileNumber(std::string& out, double v) {
    if (!(std::fabs(v) <= std::numeric_limits<float>::max())) {
        appendNumber(out, v);  // NaN, infinities and values no float holds
        return;
    }
    // The shortest scientific text of the float spells the exponent as "%g" does: "1.5e+30".
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<float>(v), std::chars_format::scientific);
    const std::string_view text(buf, static_cast<size_t>(r.ptr - buf));
    const size_t e = text.find('e');
    int exponent = 0;
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
    // Where "%g" with its six digits switches to the exponent form.
    if (exponent < -4 || exponent >= 6)
        out += text;
    else
        appendFixed(out, text.substr(0, e), exponent);
}

void appendFileMatrix(std::string& out, const double (&m)[9]) {
    for (int row = 0; row < 3; ++row) {
        const double* r = m + row * 3;
        const double largest = std::max({std::fabs(r[0]), std::fabs(r[1]), std::fabs(r[2])});
        for (int col = 0; col < 3; ++col) {
            out += ' ';
            if (std::fabs(r[col]) < largest * kMatrixRowZero)
                out += '0';
            else
                appendFileNumber(out, r[col]);
        }
    }
}

void appendColour(std::string& out, int32_t colour) {
    char buf[16];
    const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<uint32_t>(colour));
    out.append(buf, r.ptr);
}

}  // namespace talvo
