#include "generators/color_reduction.h"

#include <algorithm>
#include <limits>

#include "render/dib_image.h"

namespace talvo {

SolidPalette solidPalette(const ColorTable& table) {
    SolidPalette p{};
    for (int n = 0; n < kPaletteSize; ++n) p[static_cast<size_t>(n)] = colorChannels(table, n).primary;
    return p;
}

ColorCell colorCell(int r, int g, int b) {
    const int y = (306 * r + 601 * g + 117 * b) / 1024;
    const int cb = (8192 * b - 5428 * g - 2764 * r + 2097152) / 16384;
    const int cr = (8192 * r - 6860 * g - 1332 * b + 2097152) / 16384;
    return {cr / 16, cb / 16, y / 8};
}

namespace {

constexpr int kAxes = 3;  // Cr, Cb, Y
constexpr int kCellLimit[kAxes] = {ColorReducer::kCrCells, ColorReducer::kCbCells, ColorReducer::kYCells};
// The width of a cell in colour values, per axis.
constexpr int kCellWidth[kAxes] = {16, 16, 8};

int extent(const ColorReducer::Box& b, int axis) { return b.hi[axis] - b.lo[axis]; }

int squaredExtent(const ColorReducer::Box& b) {
    int sum = 0;
    for (int a = 0; a < kAxes; ++a) sum += extent(b, a) * extent(b, a);
    return sum;
}

// Y when its extent exceeds both others, else Cb when it exceeds Cr, else Cr.
int longestAxis(const ColorReducer::Box& b) {
    const int eCr = extent(b, 0), eCb = extent(b, 1), eY = extent(b, 2);
    if (eY > eCr && eY > eCb) return 2;
    return eCb > eCr ? 1 : 0;
}

// Calls f(cell) for every cell inside the box.
template <class F>
void forEachCell(const ColorReducer::Box& b, F f) {
    for (int cr = b.lo[0]; cr <= b.hi[0]; ++cr)
        for (int cb = b.lo[1]; cb <= b.hi[1]; ++cb)
            for (int y = b.lo[2]; y <= b.hi[2]; ++y) f(ColorCell{cr, cb, y});
}

int cellCoordinate(const ColorCell& c, int axis) { return axis == 0 ? c.cr : axis == 1 ? c.cb : c.y; }

}  // namespace

ColorReducer::ColorReducer(const SolidPalette& palette)
    : palette_(palette), counts_(static_cast<size_t>(kCrCells) * kCbCells * kYCells, 0),
      boxOfCell_(counts_.size(), -1) {
    countPalette();
    cut();
    computeMeans();
    markCells();
}

void ColorReducer::countPalette() {
    for (int n : kSolidColors) {
        const Rgba& c = palette_[static_cast<size_t>(n)];
        ++counts_[cellIndex(colorCell(c.r, c.g, c.b))];
    }
}

// Narrows the box to the smallest bounds that hold all its non-empty cells.
void ColorReducer::shrink(Box& box) const {
    Box found;
    for (int a = 0; a < kAxes; ++a) {
        found.lo[a] = kCellLimit[a];
        found.hi[a] = -1;
    }
    forEachCell(box, [&](const ColorCell& c) {
        if (counts_[cellIndex(c)] == 0) return;
        for (int a = 0; a < kAxes; ++a) {
            found.lo[a] = std::min(found.lo[a], cellCoordinate(c, a));
            found.hi[a] = std::max(found.hi[a], cellCoordinate(c, a));
        }
    });
    if (found.hi[0] < 0) return;  // nothing inside: the bounds stay
    std::copy(found.lo, found.lo + kAxes, box.lo);
    std::copy(found.hi, found.hi + kAxes, box.hi);
}

void ColorReducer::cut() {
    Box all;
    for (int a = 0; a < kAxes; ++a) all.hi[a] = kCellLimit[a] - 1;
    shrink(all);
    boxes_.push_back(all);
    while (boxes_.size() < static_cast<size_t>(kMaxBoxes)) {
        size_t widest = 0;
        for (size_t i = 1; i < boxes_.size(); ++i)
            if (squaredExtent(boxes_[i]) > squaredExtent(boxes_[widest])) widest = i;
        if (squaredExtent(boxes_[widest]) == 0) break;
        split(widest);
    }
}

// The lower half of the longest axis, up to the middle cell, becomes a new box at the end.
void ColorReducer::split(size_t which) {
    Box& old = boxes_[which];
    const int axis = longestAxis(old);
    Box lower = old;
    lower.hi[axis] = old.lo[axis] + extent(old, axis) / 2;
    old.lo[axis] = lower.hi[axis] + 1;
    shrink(old);
    shrink(lower);
    boxes_.push_back(lower);
}

void ColorReducer::computeMeans() {
    for (Box& b : boxes_) {
        int64_t sum[kAxes] = {0, 0, 0}, total = 0;
        forEachCell(b, [&](const ColorCell& c) {
            const uint32_t n = counts_[cellIndex(c)];
            total += n;
            for (int a = 0; a < kAxes; ++a) sum[a] += int64_t{n} * (cellCoordinate(c, a) * kCellWidth[a] + kCellWidth[a] / 2);
        });
        for (int a = 0; a < kAxes; ++a) b.mean[a] = total > 0 ? static_cast<int>((sum[a] + total / 2) / total) : 0;
    }
}

void ColorReducer::markCells() {
    for (size_t i = 0; i < boxes_.size(); ++i)
        forEachCell(boxes_[i], [&](const ColorCell& c) { boxOfCell_[cellIndex(c)] = static_cast<int16_t>(i); });
    // kSolidColors ascend, so the highest number inside a box is the one it keeps.
    for (int n : kSolidColors) {
        const Rgba& c = palette_[static_cast<size_t>(n)];
        boxes_[static_cast<size_t>(boxOfCell_[cellIndex(colorCell(c.r, c.g, c.b))])].color = n;
    }
}

// Distances in cell units, scaled by 256 to stay whole: a Cr or Cb cell is 16 wide, a Y cell 8.
int ColorReducer::nearestBox(const ColorCell& c) const {
    int best = 0;
    int64_t bestDistance = std::numeric_limits<int64_t>::max();
    for (size_t i = 0; i < boxes_.size(); ++i) {
        const Box& b = boxes_[i];
        const int64_t dCr = c.cr * 16 + 8 - b.mean[0], dCb = c.cb * 16 + 8 - b.mean[1], dY = c.y * 8 + 4 - b.mean[2];
        const int64_t d = dCr * dCr + dCb * dCb + 4 * dY * dY;
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

int ColorReducer::colorOf(int r, int g, int b) {
    const ColorCell cell = colorCell(r, g, b);
    int16_t& box = boxOfCell_[cellIndex(cell)];
    if (box < 0) box = static_cast<int16_t>(nearestBox(cell));
    return boxes_[static_cast<size_t>(box)].color;
}

namespace {

// The diffused error of two picture rows, three channels (blue, green, red) a pixel, in
// sixteenths.
class ErrorRows {
public:
    explicit ErrorRows(int width) : width_(width), current_(3 * static_cast<size_t>(width), 0), next_(current_) {}
    int* current(int x) { return &current_[3 * static_cast<size_t>(x)]; }
    // Adds weight x the difference to pixel x of the current (below false) or the next row;
    // outside the picture nothing.
    void spread(int x, bool below, int weight, const int diff[3]) {
        if (x < 0 || x >= width_) return;
        int* e = &(below ? next_ : current_)[3 * static_cast<size_t>(x)];
        for (int ch = 0; ch < 3; ++ch) e[ch] += weight * diff[ch];
    }
    void nextRow() {
        current_.swap(next_);
        std::fill(next_.begin(), next_.end(), 0);
    }

private:
    int width_;
    std::vector<int> current_, next_;
};

}  // namespace

std::vector<uint8_t> reduceToSolidColors(const DibImage& picture, ColorReducer& reducer) {
    const int w = picture.width(), h = picture.height();
    std::vector<uint8_t> out(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    ErrorRows errors(w);
    for (int y = 0; y < h; ++y, errors.nextRow()) {
        const bool forward = y % 2 == 0;
        const int dir = forward ? 1 : -1;
        for (int i = 0; i < w; ++i) {
            const int x = forward ? i : w - 1 - i;
            const DibImage::Bgr p = picture.pixel(x, y);
            const int* e = errors.current(x);
            const int bgr[3] = {std::clamp(p.b + ((e[0] + 8) >> 4), 0, 255), std::clamp(p.g + ((e[1] + 8) >> 4), 0, 255),
                                std::clamp(p.r + ((e[2] + 8) >> 4), 0, 255)};
            const int n = reducer.colorOf(bgr[2], bgr[1], bgr[0]);
            const Rgba& c = reducer.primary(n);
            const int diff[3] = {bgr[0] - c.b, bgr[1] - c.g, bgr[2] - c.r};
            errors.spread(x + dir, false, 7, diff);
            errors.spread(x + dir, true, 1, diff);
            errors.spread(x, true, 5, diff);
            errors.spread(x - dir, true, 3, diff);
            out[static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = static_cast<uint8_t>(n);
        }
    }
    return out;
}

}  // namespace talvo
