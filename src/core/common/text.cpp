/*
 * Upper-cases, splits and trims text. The views from splitWords and trimmedView point into the
 * caller's text, so they last only while it stays unchanged; both trimLine forms find their span
 * with trimmedView.
 */
#include "common/text.h"

#include <cstring>

#include "common/number_parser.h"

namespace talvo {

std::string upperAscii(std::string_view s) {
    std::string u(s);
    for (char& c : u)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return u;
}

std::vector<std::string_view> splitWords(std::string_view s, size_t maxWords) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < s.size() && words.size() < maxWords) {
        while (i < s.size() && isBlankChar(s[i])) ++i;
        const size_t start = i;
        while (i < s.size() && !isBlankChar(s[i])) ++i;
        if (i > start) words.push_back(s.substr(start, i - start));
    }
    return words;
}

std::string_view trimmedView(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && isWhite(text[b])) ++b;
    while (e > b && isWhite(text[e - 1])) --e;
    return text.substr(b, e - b);
}

size_t trimLine(std::string& text) {
    const std::string_view t = trimmedView(text);
    // Offset and length are taken before erase and resize make the view stale: "  ab " gives 2 and
    // 2.
    const size_t offset = static_cast<size_t>(t.data() - text.data());
    const size_t n = t.size();
    if (offset) text.erase(0, offset);
    text.resize(n);
    return n;
}

size_t trimLine(char* text) {
    if (!text) return 0;
    const std::string_view t = trimmedView(text);
    // Source and destination overlap, hence memmove; the result is never longer, so the terminator
    // fits.
    std::memmove(text, t.data(), t.size());
    text[t.size()] = '\0';
    return t.size();
}

}  // namespace talvo
