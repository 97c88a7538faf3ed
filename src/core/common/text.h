// Small text helpers shared by the statement readers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace talvo {

// The C-locale white-space test (blank, tab, line feed, vertical tab, form feed, carriage return).
constexpr bool isBlankChar(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// ASCII upper case; other bytes are kept.
std::string upperAscii(std::string_view s);

// The words of a text, split at runs of white space.
std::vector<std::string_view> splitWords(std::string_view s, size_t maxWords = static_cast<size_t>(-1));

}  // namespace talvo
