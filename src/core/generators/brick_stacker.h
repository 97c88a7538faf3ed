// Stacking a relief of stud columns into courses of bricks and plates, shared by the landscape
// and the picture model: every column holds a number of height units to fill, and pieces from
// the largest chosen size down to 1 x 1 are laid course by course on the columns that still
// need them, each part over exactly its own stud columns.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace talvo {

class ElementList;
class PartIndex;
class Progress;

// The pieces by size index 0 to 3: studs along X, studs along Z, brick and plate files.
struct PieceKind {
    int x, z;
    const char* brick;
    const char* plate;
};
inline constexpr std::array<PieceKind, 4> kPieceKinds{{
    {1, 1, "3005.dat", "3024.dat"},
    {2, 1, "3004.dat", "3023.dat"},
    {2, 2, "3003.dat", "3022.dat"},
    {4, 2, "3001.dat", "3020.dat"},
}};
inline constexpr int kLargestPieceSize = 3;

// The colours of height, from water up to snow.
inline constexpr std::array<int32_t, 7> kHeightColors{1, 6, 10, 2, 8, 7, 15};

// The colour of height for a piece whose top lies `pieceTop` units up, of `top` units in all:
// kHeightColors[min(pieceTop * 6 / top + 1, 6)].
int32_t heightColor(int pieceTop, int top);

// No model is built with more part references than this.
inline constexpr size_t kMaxGeneratedParts = 2'000'000;

// The stud columns of a relief, each with the height units still to fill. Column (x, z)
// covers LDraw X from originX + 20 x to originX + 20 (x + 1), and Z likewise.
struct StudColumns {
    int width = 0, depth = 0;       // columns along X and along Z
    std::vector<uint8_t> heights;   // row by row: index z * width + x
    std::vector<uint8_t> colors;    // a colour number per column, or empty for none
    double originX = 0, originZ = 0;

    // width x depth columns of height 0, without colours.
    StudColumns(int w, int d);
    uint8_t& height(int x, int z) { return heights[index(x, z)]; }
    uint8_t height(int x, int z) const { return heights[index(x, z)]; }
    size_t index(int x, int z) const { return static_cast<size_t>(z) * static_cast<size_t>(width) + static_cast<size_t>(x); }
    // The sum of all heights.
    uint64_t totalHeight() const;
};

// How the pieces are coloured: by their height, by the colour of their first column, or 16.
enum class PieceColoring { Height, Columns, None };

struct StackOptions {
    bool usePlates = false;  // heights count plates: three-plate bricks, plates for what is left under 3
    int maxSize = 0;         // the largest piece, a size index 0 to 3
    int top = 1;             // the highest column, in height units (for the colours and the check)
    PieceColoring coloring = PieceColoring::Height;
    size_t maxParts = kMaxGeneratedParts;
};

enum class StackFailure { None, MissingPiece, PastTop, TooManyParts, OutOfMemory, Cancelled };

struct StackResult {
    StackFailure failure = StackFailure::None;
    std::string missingPiece;  // the piece's file when it is not in the part index
    size_t parts = 0;          // part references added
    int steps = 0;             // STEP statements added
    bool ok() const { return failure == StackFailure::None; }
};

// Stacks the columns into pieces appended to target, a STEP after every sub-layer that placed
// any; the heights end at 0. A course is a sub-layer of bricks or, with plates, a sub-layer of
// plates, one of plates a plate higher and one of bricks. Within a sub-layer each size from
// the largest down is laid once over the whole relief, row by row along X; a piece fits where
// every column of its footprint is free in this sub-layer, needs at least its height and, for
// a plate, at most two plates, and (with column colours) has the colour of the first. Piece
// names are looked up in the index; each course advances the progress once. On failure the
// target holds what was added so far (the callers empty it).
StackResult stackColumns(StudColumns& columns, const StackOptions& options, const PartIndex& index,
                         ElementList& target, Progress& progress);

// What the user is told about a failed build.
std::string stackFailureMessage(const StackResult& result);

// The LDraw Y of the top of a piece laid at a level: plates in plate units at -8 level + 16,
// bricks in plate units at -8 level, bricks in brick units at -24 level (every bottom at level
// 0 lies at Y = 24).
double pieceTopY(int level, bool plate, bool plateUnits);

}  // namespace talvo
