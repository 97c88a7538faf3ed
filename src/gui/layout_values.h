// The stored forms of the main window's layout: its placement ("WindowPos") and the
// positions of its splitters ("SplitterPos"). Text in, text out; nothing here knows windows.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace talvo {

// Show states of a placement.
inline constexpr unsigned kShowNormal = 1;
inline constexpr unsigned kShowMinimized = 2;
inline constexpr unsigned kShowMaximized = 3;
inline constexpr unsigned kShowMinimizedNoActivate = 7;
inline constexpr unsigned kShowMinimize = 6;
// Placement flag: a minimised window comes back maximised.
inline constexpr unsigned kRestoreToMaximized = 2;

struct WindowPlacement {
    unsigned flags = 0;
    unsigned showCmd = kShowNormal;
    int minX = -1, minY = -1;
    int maxX = -1, maxY = -1;
    int left = 0, top = 0, right = 0, bottom = 0;  // the normal rectangle

    bool isMinimized() const;
    bool operator==(const WindowPlacement&) const = default;
};

// "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d": flags, show state, minimised x and y, maximised x and y,
// normal rectangle left, top, right, bottom.
std::string formatWindowPlacement(const WindowPlacement& p);
// The placement, or nullopt unless the text holds exactly ten numbers.
std::optional<WindowPlacement> parseWindowPlacement(const std::string& text);

// Width of column 0 and height of row 0 of the main, left, right and views splitters.
using SplitterPositions = std::array<int, 8>;
std::string formatSplitterPositions(const SplitterPositions& p);
// The positions, or nullopt unless the text holds exactly eight numbers.
std::optional<SplitterPositions> parseSplitterPositions(const std::string& text);

// Exactly `count` whole numbers separated by commas (blanks around them allowed).
std::optional<std::vector<long long>> parseNumberList(const std::string& text, size_t count);

}  // namespace talvo
