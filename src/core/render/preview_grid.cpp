/*
 * Whole-pixel arithmetic places the grid, and hitTest inverts cell, giving k + 1.
 */
#include "render/preview_grid.h"

namespace talvo {

// Width 310 with small images: 6 columns, 22 pixels over, half is 11, left becomes 8.
PreviewGridLayout PreviewGridLayout::of(int width, int height, bool smallImages) {
    PreviewGridLayout g;
    g.cellSize = smallImages ? 48 : 72;
    g.columns = width > 0 ? width / g.cellSize : 0;
    g.rows = height > 0 ? height / g.cellSize : 0;
    g.left = (width - g.columns * g.cellSize) / 2 / 4 * 4;
    g.top = (height - g.rows * g.cellSize) / 2;
    return g;
}

CellRect PreviewGridLayout::cell(int k) const {
    if (columns <= 0) return {};
    return {left + k % columns * cellSize, top + k / columns * cellSize, cellSize};
}

// Division truncates towards zero, so without the first test points just left of the grid would
// land in column 0.
int PreviewGridLayout::hitTest(int x, int y) const {
    if (x < left || y < top) return 0;
    const int c = (x - left) / cellSize, r = (y - top) / cellSize;
    return c < columns && r < rows ? r * columns + c + 1 : 0;
}

// With 10 parts and 4 cells, position 8 gives 6.
size_t firstShownIndex(size_t position, size_t count, size_t cells) {
    if (count <= cells) return 0;
    return position + cells > count ? count - cells : position;
}

}  // namespace talvo
