// Number scanning for LDraw lines: the conversions of a "%g" / "%ld" / "%lx" scan, without
// the cost of sscanf. Each function skips leading white space, reads the longest number at
// the cursor and advances it; on failure the cursor is left where it was.
#pragma once

#include <cstdint>

namespace talvo {

// The C-locale white-space test (blank, tab, line feed, vertical tab, form feed, carriage return).
constexpr bool isWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Cursor over a line of text. The text need not be NUL-terminated.
struct Scanner {
    const char* p;
    const char* end;

    void skipWhite() {
        while (p < end && isWhite(*p)) ++p;
    }
    bool atEnd() const { return p >= end; }
};

// A single-precision number exactly as strtof reads it (decimal, hexadecimal float, inf and
// nan forms included). Common decimal forms are converted directly; anything else goes
// through strtof. Returns false when no number starts at the cursor.
bool scanFloat(Scanner& s, float& value);

// scanFloat that also refuses infinities and NaN (a value too large for a float reads as an
// infinity and is refused too).
bool scanFiniteFloat(Scanner& s, float& value);

// A decimal integer with optional sign ("%d"/"%ld"). Values outside [min, max] are refused.
bool scanDecimal(Scanner& s, int64_t& value, int64_t min, int64_t max);

// A hexadecimal integer with optional sign and optional "0x"/"0X" prefix ("%lx"). Values
// above max are refused; a minus sign negates modulo 2^64.
bool scanHex(Scanner& s, uint64_t& value, uint64_t max);

// An LDraw colour number: decimal when hex is false, else hexadecimal written with "0x" or "0X". Accepted values
// lie in [-2^31, 2^32 - 1] and are kept as the 32 bits they name (so 4294967295 is -1, the way
// "%lu" writes -1 back). The number must end at white space or the end of the text: "4.5" and
// "1e3" are refused.
bool scanColour(Scanner& s, bool hex, int32_t& colour);

}  // namespace talvo
