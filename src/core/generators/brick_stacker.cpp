/*
 * Fills a relief with parts from the bottom up, greedily, the largest pieces first. Stacker::run
 * picks a piece for the current size and sub-layer, placeLayer scans the relief with it, and place
 * appends the part and lowers the columns beneath it. The column heights, the occupancy marks and
 * the remaining total are shared state that place updates together; run ends when the total
 * reaches zero. Size 0 fits on any single column the sub-layer accepts, so no such column is left
 * behind when a sub-layer ends.
 */
#include "generators/brick_stacker.h"

#include <algorithm>
#include <memory>
#include <new>

#include "common/progress.h"
#include "geometry/element_list.h"
#include "geometry/meta_elements.h"
#include "geometry/part_element.h"
#include "library/part_index.h"

namespace talvo {

int32_t heightColor(int pieceTop, int top) {
    // With top 12, a piece top at 1 gives 0 + 1, index 1, and one at 12 gives 7, cut to 6. Stacked
    // pieces end at least one unit up, so index 0 is not reached from colorOf.
    const int k = top > 0 ? std::min(pieceTop * 6 / top + 1, 6) : 6;
    return kHeightColors[static_cast<size_t>(std::max(k, 0))];
}

StudColumns::StudColumns(int w, int d)
    : width(w), depth(d), heights(static_cast<size_t>(w) * static_cast<size_t>(d), 0) {}

uint64_t StudColumns::totalHeight() const {
    uint64_t sum = 0;
    for (uint8_t h : heights) sum += h;
    return sum;
}

double pieceTopY(int level, bool plate, bool plateUnits) {
    // Adding 0 turns the -0 of level 0 into 0, which files show as "0".
    if (!plateUnits) return -24.0 * level + 0.0;
    // A plate is 8 high and a brick 24, so their tops differ by 16 at the same level: at level 0
    // the plate's top is at 16 and the brick's at 0, and both bottoms are at 24.
    return plate ? -8.0 * level + 16 : -8.0 * level + 0.0;
}

namespace {

// The piece of one layer: its kind, whether it is a plate and how many units it fills.
struct LayerPiece {
    const PieceKind* kind = nullptr;
    const char* file = nullptr;
    bool plate = false;
    int units = 1;
};

class Stacker {
public:
    Stacker(StudColumns& columns, const StackOptions& options, const PartIndex& index, ElementList& target)
        : cols_(columns), opt_(options), index_(index), target_(target),
          occupied_(columns.heights.size(), 0), remaining_(columns.totalHeight()) {}

    StackResult run(Progress& progress);

private:
    bool done() const { return remaining_ == 0; }
    LayerPiece pieceFor(int size, int subLayer) const;
    // Lays the piece wherever it fits at the level; false when the build must stop.
    bool placeLayer(const LayerPiece& piece, int level);
    bool fits(const LayerPiece& piece, int x, int z) const;
    void place(const LayerPiece& piece, int x, int z, int level);
    int32_t colorOf(const LayerPiece& piece, int x, int z, int level) const;
    // Ends a sub-layer: clears the occupancy and appends a STEP when anything was placed.
    void endSubLayer();
    bool fail(StackFailure f) {
        result_.failure = f;
        return false;
    }
    StackResult stop(StackFailure f) {
        result_.failure = f;
        return result_;
    }

    StudColumns& cols_;
    const StackOptions& opt_;
    const PartIndex& index_;
    ElementList& target_;
    // One mark per column, set while the current sub-layer has a piece there.
    std::vector<uint8_t> occupied_;
    // Height units still to fill, equal to the sum of the column heights between placements, which
    // spares done() a scan.
    uint64_t remaining_;
    bool placedInSubLayer_ = false;
    StackResult result_;
};

LayerPiece Stacker::pieceFor(int size, int subLayer) const {
    LayerPiece p;
    p.kind = &kPieceKinds[static_cast<size_t>(size)];
    // With plates, sub-layers 0 and 1 lay plates and 2 lays bricks. A column of 7 plates gets a
    // brick at level 0, a brick at 3 and a plate at 6.
    p.plate = opt_.usePlates && subLayer < 2;
    p.file = p.plate ? p.kind->plate : p.kind->brick;
    p.units = opt_.usePlates && !p.plate ? 3 : 1;
    return p;
}

// Does no bounds check: the caller must keep the whole footprint inside the relief.
bool Stacker::fits(const LayerPiece& piece, int x, int z) const {
    const uint8_t* colors = cols_.colors.empty() ? nullptr : cols_.colors.data();
    const uint8_t first = colors ? colors[cols_.index(x, z)] : 0;
    for (int dz = 0; dz < piece.kind->z; ++dz)
        for (int dx = 0; dx < piece.kind->x; ++dx) {
            const size_t i = cols_.index(x + dx, z + dz);
            const int h = cols_.heights[i];
            // The occupancy mark is needed because a filled column may still have height left, and
            // a second piece would then overlap the first at the same level. Plates skip columns
            // above 2, which wait for the brick sub-layer.
            if (occupied_[i] || h == 0 || h < piece.units || (piece.plate && h > 2)) return false;
            if (colors && colors[i] != first) return false;
        }
    return true;
}

int32_t Stacker::colorOf(const LayerPiece& piece, int x, int z, int level) const {
    switch (opt_.coloring) {
        case PieceColoring::Height: return heightColor(level + piece.units, opt_.top);
        // The first column speaks for the whole piece, since fits has refused mixed colours.
        case PieceColoring::Columns: return cols_.colors.empty() ? 16 : cols_.colors[cols_.index(x, z)];
        case PieceColoring::None: break;
    }
    return 16;
}

void Stacker::place(const LayerPiece& piece, int x, int z, int level) {
    auto e = std::make_unique<PartElement>();
    e->colour = colorOf(piece, x, z, level);
    // X and Z are the centre of the footprint: a piece two studs wide at x = 3 with origin 0 gets
    // 60 + 20 = 80 and covers 60 to 100.
    e->position = Vec3(cols_.originX + 20.0 * x + 10.0 * piece.kind->x, pieceTopY(level, piece.plate, opt_.usePlates),
                       cols_.originZ + 20.0 * z + 10.0 * piece.kind->z);
    e->changeFile(piece.file);
    target_.append(std::move(e));
    ++result_.parts;
    for (int dz = 0; dz < piece.kind->z; ++dz)
        for (int dx = 0; dx < piece.kind->x; ++dx) {
            const size_t i = cols_.index(x + dx, z + dz);
            // Cannot wrap below zero, because fits required at least this many units in each
            // column.
            cols_.heights[i] = static_cast<uint8_t>(cols_.heights[i] - piece.units);
            occupied_[i] = 1;
        }
    // Must match what the loop took off the heights, or run would stop too early or go on past the
    // finished relief.
    remaining_ -= static_cast<uint64_t>(piece.units) * static_cast<uint64_t>(piece.kind->x * piece.kind->z);
    placedInSubLayer_ = true;
}

bool Stacker::placeLayer(const LayerPiece& piece, int level) {
    for (int z = 0; z + piece.kind->z <= cols_.depth; ++z)
        for (int x = 0; x + piece.kind->x <= cols_.width; ++x) {
            if (!fits(piece, x, z)) continue;
            // Tested when another piece is due, so a model of exactly maxParts parts still
            // succeeds.
            if (result_.parts >= opt_.maxParts) return fail(StackFailure::TooManyParts);
            place(piece, x, z, level);
        }
    return true;
}

void Stacker::endSubLayer() {
    // Cleared even when nothing was placed, so that the next sub-layer can build on the same
    // columns.
    std::fill(occupied_.begin(), occupied_.end(), 0);
    if (!placedInSubLayer_) return;
    target_.append(std::make_unique<StepElement>());
    ++result_.steps;
    placedInSubLayer_ = false;
}

StackResult Stacker::run(Progress& progress) {
    int base = 0, subLayer = 0, size = opt_.maxSize;
    while (!done()) {
        // Guards against a top set lower than the columns really are; otherwise each course takes
        // a brick's height off every unfinished column, or finishes it, and the loop ends first.
        if (base > opt_.top) return stop(StackFailure::PastTop);
        const LayerPiece piece = pieceFor(size, subLayer);
        // Looked up before the scan, so a missing file stops the build even if the piece would
        // have fitted nowhere.
        if (!index_.find(piece.file)) {
            result_.missingPiece = piece.file;
            return stop(StackFailure::MissingPiece);
        }
        // The second plate sub-layer sits one plate higher: a column of 2 gets plates at base and
        // base + 1.
        if (!placeLayer(piece, base + (subLayer == 1 ? 1 : 0))) return result_;
        if (size > 0) {
            --size;
            // The loop condition is tested again between sizes, so the build may end in the middle
            // of a sub-layer.
            continue;
        }
        size = opt_.maxSize;
        endSubLayer();
        // The sub-layer advances only with plates; without them each sub-layer is a whole course.
        if (opt_.usePlates && ++subLayer < 3) continue;
        subLayer = 0;
        base += opt_.usePlates ? 3 : 1;
        progress.stepOnce();
        if (progress.cancelled()) return stop(StackFailure::Cancelled);
    }
    // The sub-layer the relief was finished in is a building step too.
    endSubLayer();
    return result_;
}

}  // namespace

StackResult stackColumns(StudColumns& columns, const StackOptions& options, const PartIndex& index,
                         ElementList& target, Progress& progress) {
    StackOptions checked = options;
    // The size indexes kPieceKinds, so it is forced into range on a copy. Stacker keeps a
    // reference to that copy, which must outlive it.
    checked.maxSize = std::clamp(options.maxSize, 0, kLargestPieceSize);
    Stacker stacker(columns, checked, index, target);
    try {
        return stacker.run(progress);
    } catch (const std::bad_alloc&) {
        // A fresh result: its part and step counts are 0 even though target may already hold
        // elements.
        StackResult r;
        r.failure = StackFailure::OutOfMemory;
        return r;
    }
}

std::string stackFailureMessage(const StackResult& result) {
    switch (result.failure) {
        case StackFailure::None: return {};
        case StackFailure::MissingPiece:
            return "The part " + result.missingPiece + " is not in the part library!\nThe model cannot be built.";
        case StackFailure::PastTop:
            return "The courses of the model passed the top of the relief!\nThe model cannot be built.";
        case StackFailure::TooManyParts:
            // Whole millions, by integer division: 2000000 reads as 2.
            return "The model would need more than " + std::to_string(kMaxGeneratedParts / 1000000) +
                   " million parts!\nPlease choose a smaller picture, a lower height or larger bricks.";
        case StackFailure::OutOfMemory: return "Error: Out of memory!";
        case StackFailure::Cancelled: return "The model was not built.";
    }
    return {};
}

}  // namespace talvo
