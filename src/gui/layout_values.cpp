/*
 * Turns window placements and splitter positions into comma-separated text and back. Both parsers
 * share one strict list reader, then check that each number fits its field, and give either a
 * complete value or none. The order of numbers in the formatter and its parser must stay the same.
 */
#include "layout_values.h"

#include <cctype>
#include <climits>
#include <cstdio>

namespace talvo {

namespace {

void skipBlanks(const std::string& s, size_t& k) {
    while (k < s.size() && std::isspace(static_cast<unsigned char>(s[k]))) ++k;
}

// Leaves k behind the number and its trailing blanks. The limit is tested after each digit, so
// value cannot overflow: 4294967295 passes and 4294967296 is refused. A blank between sign and
// digits is refused too.
std::optional<long long> readNumber(const std::string& s, size_t& k) {
    skipBlanks(s, k);
    bool negative = false;
    if (k < s.size() && (s[k] == '-' || s[k] == '+')) negative = s[k++] == '-';
    size_t start = k;
    long long value = 0;
    while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) {
        value = value * 10 + (s[k] - '0');
        if (value > 0xFFFFFFFFLL) return std::nullopt;
        ++k;
    }
    if (k == start) return std::nullopt;
    skipBlanks(s, k);
    return negative ? -value : value;
}

bool fitsInt(long long v) { return v >= INT_MIN && v <= INT_MAX; }

}  // namespace

bool WindowPlacement::isMinimized() const {
    return showCmd == kShowMinimized || showCmd == kShowMinimize || showCmd == kShowMinimizedNoActivate;
}

// Exactly count numbers are accepted: for a count of 2, "1, 2" is read, while "1", "1,2," and
// "1,2,3" give nothing.
std::optional<std::vector<long long>> parseNumberList(const std::string& text, size_t count) {
    std::vector<long long> out;
    size_t k = 0;
    while (out.size() < count) {
        if (!out.empty()) {
            if (k >= text.size() || text[k] != ',') return std::nullopt;
            ++k;
        }
        auto n = readNumber(text, k);
        if (!n) return std::nullopt;
        out.push_back(*n);
    }
    if (k != text.size()) return std::nullopt;
    return out;
}

std::string formatWindowPlacement(const WindowPlacement& p) {
    // Ten numbers of at most 11 characters and nine commas stay below 120, so nothing is cut off.
    char buf[160];
    std::snprintf(buf, sizeof buf, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", p.flags, p.showCmd, p.minX, p.minY, p.maxX,
                  p.maxY, p.left, p.top, p.right, p.bottom);
    return buf;
}

std::optional<WindowPlacement> parseWindowPlacement(const std::string& text) {
    auto n = parseNumberList(text, 10);
    if (!n) return std::nullopt;
    const auto& v = *n;
    // These two are unsigned and may exceed INT_MAX; readNumber already bounds them above, so only
    // a minus needs refusing.
    if (v[0] < 0 || v[1] < 0) return std::nullopt;
    for (size_t k = 2; k < 10; ++k)
        if (!fitsInt(v[k])) return std::nullopt;
    WindowPlacement p;
    p.flags = static_cast<unsigned>(v[0]);
    p.showCmd = static_cast<unsigned>(v[1]);
    p.minX = static_cast<int>(v[2]);
    p.minY = static_cast<int>(v[3]);
    p.maxX = static_cast<int>(v[4]);
    p.maxY = static_cast<int>(v[5]);
    p.left = static_cast<int>(v[6]);
    p.top = static_cast<int>(v[7]);
    p.right = static_cast<int>(v[8]);
    p.bottom = static_cast<int>(v[9]);
    return p;
}

std::string formatSplitterPositions(const SplitterPositions& p) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%d,%d,%d,%d,%d,%d,%d,%d", p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
    return buf;
}

std::optional<SplitterPositions> parseSplitterPositions(const std::string& text) {
    auto n = parseNumberList(text, 8);
    if (!n) return std::nullopt;
    SplitterPositions p{};
    for (size_t k = 0; k < 8; ++k) {
        // 3000000000 gets through the list reader but not through an int, and one such value
        // rejects the whole text.
        if (!fitsInt((*n)[k])) return std::nullopt;
        p[k] = static_cast<int>((*n)[k]);
    }
    return p;
}

}  // namespace talvo
