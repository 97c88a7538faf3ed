#include "common/number_parser.h"
#include "common/text.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>

namespace talvo {

namespace {

constexpr float kPow10[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
constexpr double kNegPow10[] = {1e0, 1e-1, 1e-2, 1e-3, 1e-4, 1e-5, 1e-6, 1e-7, 1e-8, 1e-9, 1e-10};
constexpr int kMaxFastExponent = 10;          // 10^10 = 2^10 * 5^10 is exact in a float
constexpr uint64_t kMaxFastMantissa = 1u << 24;  // every integer up to 2^24 is exact in a float
constexpr int kMaxMantissaDigits = 19;        // what fits a uint64_t without overflow
constexpr int kExponentClamp = 100000;        // far beyond any float exponent

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

// strtof in the C locale, whatever locale the program has set.
locale_t cLocale() {
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

// Reads a number with strtof from [p, end); returns the characters used (0 for none).
size_t slowFloat(const char* p, const char* end, float& value) {
    const size_t n = static_cast<size_t>(end - p);
    char local[512];
    std::string heap;
    char* buf = local;
    if (n >= sizeof local) {
        heap.assign(p, n);
        buf = heap.data();
    } else {
        std::memcpy(local, p, n);
        local[n] = '\0';
    }
    char* stop = buf;
    const float v = strtof_l(buf, &stop, cLocale());
    const size_t used = static_cast<size_t>(stop - buf);
    if (used > 0) value = v;
    return used;
}

// mantissa * 10^exponent rounded to a float, when that can be done exactly the fast way.
//  - 10^e for e <= 10 is an exact float, so for a mantissa up to 2^24 one float multiply
//    rounds the exact product.
//  - For e >= -10 the quotient is formed in double with the rounded reciprocal: its error is
//    below 2^-52 relative, while m / 10^k with m <= 2^24 lies at least 2^-48 (relative) away
//    from any point halfway between two floats (and is never on one), so rounding the double
//    to float gives the float nearest the exact quotient.
bool fastDecimal(uint64_t mantissa, int exponent, bool negative, float& value) {
    if (mantissa == 0) {
        value = negative ? -0.0f : 0.0f;
        return true;
    }
    while (mantissa > kMaxFastMantissa && mantissa % 10 == 0) {
        mantissa /= 10;
        ++exponent;
    }
    if (mantissa > kMaxFastMantissa || exponent < -kMaxFastExponent || exponent > kMaxFastExponent) return false;
    float v;
    if (exponent >= 0) {
        v = static_cast<float>(mantissa) * kPow10[exponent];
    } else {
        v = static_cast<float>(static_cast<double>(mantissa) * kNegPow10[-exponent]);
    }
    value = negative ? -v : v;
    return true;
}

// strtof over [start, end); the cursor moves past what it read.
template <bool finiteOnly>
bool slowFloatAt(Scanner& s, const char* start, const char* end, float& value) {
    float v = 0;
    const size_t used = slowFloat(start, end, v);
    if (used == 0 || (finiteOnly && !std::isfinite(v))) {
        s.p = start;
        return false;
    }
    value = v;
    s.p = start + used;
    return true;
}

}  // namespace

namespace {

// The float at the cursor. Values from the direct conversion are always finite; with
// finiteOnly set, strtof's infinities and NaN are refused and the cursor stays.
template <bool finiteOnly>
bool scanFloatAt(Scanner& s, float& value) {
    s.skipWhite();
    const char* const start = s.p;
    const char* const end = s.end;
    const char* q = start;
    bool negative = false;
    if (q < end && (*q == '+' || *q == '-')) {
        negative = *q == '-';
        ++q;
    }
    const char* const body = q;
    const bool hexForm = end - q > 1 && q[0] == '0' && (q[1] == 'x' || q[1] == 'X');
    if (!hexForm) {
        // Decimal form: digits, an optional fraction, an optional exponent with at least one digit.
        uint64_t mantissa = 0;  // wraps beyond 19 digits; such numbers take the strtof path
        for (; q < end && isDigit(*q); ++q) mantissa = mantissa * 10 + static_cast<uint64_t>(*q - '0');
        long digits = q - body;
        int exponent = 0;
        if (q < end && *q == '.') {
            const char* const fraction = ++q;
            for (; q < end && isDigit(*q); ++q) mantissa = mantissa * 10 + static_cast<uint64_t>(*q - '0');
            digits += q - fraction;
            exponent = -static_cast<int>(std::min<long>(q - fraction, kExponentClamp));
        }
        if (digits > 0) {
            if (q < end && (*q == 'e' || *q == 'E')) {
                const char* r = q + 1;
                bool expNegative = false;
                if (r < end && (*r == '+' || *r == '-')) {
                    expNegative = *r == '-';
                    ++r;
                }
                if (r < end && isDigit(*r)) {
                    int e = 0;
                    for (; r < end && isDigit(*r); ++r)
                        if (e < kExponentClamp) e = e * 10 + (*r - '0');
                    exponent += expNegative ? -e : e;
                    q = r;
                }
            }
            if (digits <= kMaxMantissaDigits && fastDecimal(mantissa, exponent, negative, value)) {
                s.p = q;
                return true;
            }
            return slowFloatAt<finiteOnly>(s, start, q, value);  // the span is known: strtof reads it all
        }
        // No digits: inf and nan go to strtof; a lone sign or dot is no number.
        if (!(body < end && (*body == 'i' || *body == 'I' || *body == 'n' || *body == 'N'))) return false;
    }
    return slowFloatAt<finiteOnly>(s, start, end, value);
}

}  // namespace

bool scanFloat(Scanner& s, float& value) {
    const char* const origin = s.p;
    if (scanFloatAt<false>(s, value)) return true;
    s.p = origin;
    return false;
}

bool scanFiniteFloat(Scanner& s, float& value) {
    const char* const origin = s.p;
    if (scanFloatAt<true>(s, value)) return true;
    s.p = origin;
    return false;
}

namespace {

// The first character past the white space and the sign at the cursor; negative tells
// whether the sign was '-'.
const char* pastSign(const Scanner& s, bool& negative) {
    const char* q = s.p;
    while (q < s.end && isWhite(*q)) ++q;
    negative = q < s.end && *q == '-';
    if (q < s.end && (*q == '+' || *q == '-')) ++q;
    return q;
}

}  // namespace

bool scanDecimal(Scanner& s, int64_t& value, int64_t min, int64_t max) {
    bool negative = false;
    const char* q = pastSign(s, negative);
    if (q >= s.end || !isDigit(*q)) return false;
    // Magnitudes are kept below 2^63 + 10; beyond that the value is out of every range anyway.
    uint64_t magnitude = 0;
    bool huge = false;
    for (; q < s.end && isDigit(*q); ++q) {
        if (magnitude > (UINT64_MAX - 9) / 10) huge = true;
        if (!huge) magnitude = magnitude * 10 + static_cast<uint64_t>(*q - '0');
    }
    constexpr uint64_t kLimit = static_cast<uint64_t>(INT64_MAX);
    if (huge || magnitude > kLimit + (negative ? 1 : 0)) return false;
    const int64_t v = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    if (v < min || v > max) return false;
    value = v;
    s.p = q;
    return true;
}

namespace {

int hexDigit(char c) { return hexDigitValue(c); }

}  // namespace

bool scanHex(Scanner& s, uint64_t& value, uint64_t max) {
    bool negative = false;
    const char* q = pastSign(s, negative);
    // "0x" counts as a prefix only when a hex digit follows; otherwise the "0" is the number.
    if (s.end - q > 2 && q[0] == '0' && (q[1] == 'x' || q[1] == 'X') && hexDigit(q[2]) >= 0) q += 2;
    if (q >= s.end || hexDigit(*q) < 0) return false;
    uint64_t magnitude = 0;
    bool huge = false;
    for (; q < s.end && hexDigit(*q) >= 0; ++q) {
        if (magnitude > (UINT64_MAX >> 4)) huge = true;
        if (!huge) magnitude = (magnitude << 4) | static_cast<uint64_t>(hexDigit(*q));
    }
    if (huge || magnitude > max) return false;
    value = negative ? 0 - magnitude : magnitude;
    s.p = q;
    return true;
}

namespace {

// Whether the number at the cursor (past white space and a sign) is written with "0x" or "0X".
bool hasHexPrefix(const Scanner& s) {
    bool negative = false;
    const char* q = pastSign(s, negative);
    return s.end - q > 2 && q[0] == '0' && (q[1] == 'x' || q[1] == 'X');
}

}  // namespace

bool scanColour(Scanner& s, bool hex, int32_t& colour) {
    const char* const start = s.p;
    int64_t v = 0;
    if (hex) {
        if (!hasHexPrefix(s)) return false;
        uint64_t u = 0;
        if (!scanHex(s, u, 0xFFFFFFFFu)) return false;
        v = static_cast<int64_t>(u);  // a negated magnitude wraps to a negative value here
        if (v < INT32_MIN || v > static_cast<int64_t>(UINT32_MAX)) {
            s.p = start;
            return false;
        }
    } else if (!scanDecimal(s, v, INT32_MIN, UINT32_MAX)) {
        return false;
    }
    // A whole number only: "4.5" or "1e3" is no colour with a field after it.
    if (!s.atEnd() && !isWhite(*s.p)) {
        s.p = start;
        return false;
    }
    colour = static_cast<int32_t>(static_cast<uint32_t>(v));
    return true;
}

}  // namespace talvo
