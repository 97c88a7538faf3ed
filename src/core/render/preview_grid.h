// The layout of the part preview grid: square cells of 48 pixels (small images) or 72, as many
// as fit the client area, centred in it, and which parts of a category they show.
#pragma once

#include <cstddef>

namespace talvo {

struct CellRect {
    int x = 0, y = 0, size = 0;
    bool operator==(const CellRect&) const = default;
};

struct PreviewGridLayout {
    int cellSize = 48;
    int columns = 0, rows = 0;
    int left = 0, top = 0;  // margins

    // columns x rows cells of a client area of width x height: the left margin rounded down to
    // a multiple of 4, the top one not.
    static PreviewGridLayout of(int width, int height, bool smallImages);
    int cells() const { return columns * rows; }
    // Cell k (from 0, row by row).
    CellRect cell(int k) const;
    // The cell under a point, from 1; 0 for none.
    int hitTest(int x, int y) const;
};

// The index in the category of the part in the first cell when the grid is set to a position:
// the position itself, lowered so that the last page is full; 0 when every part fits.
size_t firstShownIndex(size_t position, size_t count, size_t cells);

}  // namespace talvo
