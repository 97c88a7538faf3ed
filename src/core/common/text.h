// Small text helpers shared by the statement readers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace talvo {

// The C-locale white-space test (blank, tab, line feed, vertical tab, form feed, carriage return).
constexpr bool isBlankChar(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The value of a hexadecimal digit in either case, -1 for any other character.
constexpr int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The text without the UTF-8 byte-order mark it may begin with.
constexpr std::string_view withoutByteOrderMark(std::string_view text) {
    return text.substr(0, 3) == "\xEF\xBB\xBF" ? text.substr(3) : text;
}

// ASCII upper case; other bytes are kept.
std::string upperAscii(std::string_view s);

// The words of a text, split at runs of white space.
std::vector<std::string_view> splitWords(std::string_view s, size_t maxWords = static_cast<size_t>(-1));

// Removes leading and trailing white space in place (the text moves left); returns the length
// left, 0 for a missing, empty or all-white text.
size_t trimLine(std::string& text);
size_t trimLine(char* text);
// The text without its leading and trailing white space.
std::string_view trimmedView(std::string_view text);

}  // namespace talvo
