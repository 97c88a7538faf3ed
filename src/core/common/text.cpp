/*
 * Upper-cases ASCII text and splits text into words, which are views into the caller's text and
 * must not outlive it.
 */
#include "common/text.h"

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
        // Trailing white space leaves start at the end of the text, so no empty word is added.
        if (i > start) words.push_back(s.substr(start, i - start));
    }
    return words;
}

}  // namespace talvo
