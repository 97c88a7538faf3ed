// Reducing a picture to the solid colours of the colour table: a median cut of those colours in
// a coarse YCbCr grid decides which colour stands for each part of the colour space, and
// serpentine error diffusion spreads what a pixel's colour misses onto its neighbours.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "color/color_table.h"

namespace talvo {

class DibImage;

// The solid colour numbers a picture is reduced to: 0 to 15, 17 to 23 and 25 to 28.
inline constexpr std::array<int, 27> kSolidColors{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                                  14, 15, 17, 18, 19, 20, 21, 22, 23, 25, 26, 27, 28};
inline constexpr int kPaletteSize = 29;

// The primary colours of the numbers 0 to 28 (16 and 24 are not used).
using SolidPalette = std::array<Rgba, kPaletteSize>;
// The primaries of the table in effect (the library's colours where it defines them).
SolidPalette solidPalette(const ColorTable& table);

// A cell of the 16 x 16 x 32 grid: Cr / 16, Cb / 16 and Y / 8.
struct ColorCell {
    int cr = 0, cb = 0, y = 0;
    bool operator==(const ColorCell&) const = default;
};
// The cell of a colour, through the full-range BT.601 conversion in fixed point.
ColorCell colorCell(int r, int g, int b);

class ColorReducer {
public:
    static constexpr int kCrCells = 16, kCbCells = 16, kYCells = 32;
    static constexpr int kMaxBoxes = 27;

    // Cuts the colour space at the medians of the palette's solid colours into at most 27
    // boxes, each standing for the highest colour number that falls into it.
    explicit ColorReducer(const SolidPalette& palette);

    // The colour number a colour maps to: the box of its cell, or the box with the nearest
    // mean for a cell outside every box (remembered for the next time).
    int colorOf(int r, int g, int b);
    const Rgba& primary(int number) const { return palette_[static_cast<size_t>(number)]; }
    int boxCount() const { return static_cast<int>(boxes_.size()); }

    struct Box {
        int lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};  // inclusive cell bounds: Cr, Cb, Y
        int mean[3] = {0, 0, 0};                   // the count-weighted mean of the cell centres
        int color = -1;                            // the highest colour number inside
    };
    const std::vector<Box>& boxes() const { return boxes_; }

private:
    static size_t cellIndex(const ColorCell& c) {
        return (static_cast<size_t>(c.cr) * kCbCells + static_cast<size_t>(c.cb)) * kYCells + static_cast<size_t>(c.y);
    }
    void countPalette();
    void shrink(Box& box) const;
    void cut();
    void split(size_t which);
    void computeMeans();
    void markCells();
    int nearestBox(const ColorCell& c) const;

    SolidPalette palette_;
    std::vector<uint32_t> counts_;  // palette colours per cell
    std::vector<int16_t> boxOfCell_;  // -1 until known
    std::vector<Box> boxes_;
};

// The colour numbers of a 24-bit picture, one per pixel with row 0 the picture's bottom row,
// after Floyd-Steinberg error diffusion in RGB walked from the top row, left to right on even
// rows and right to left on odd ones. Error that would fall outside the picture is dropped.
std::vector<uint8_t> reduceToSolidColors(const DibImage& picture, ColorReducer& reducer);

}  // namespace talvo
