// The fractal landscape: a random height field made by midpoint displacement on a square grid,
// its coloured triangle surface, and the brick model stacked from it.
#pragma once

#include <cstdint>
#include <vector>

#include "generators/brick_stacker.h"

namespace talvo {

class ElementList;
class PartIndex;
class Progress;

inline constexpr int kLandscapeGrid = 128;  // grid points run from 0 to 128 on both sides
inline constexpr int kMinLandscapeLevels = 3, kMaxLandscapeLevels = 7;
inline constexpr int kMinLandscapeHeight = 3, kMaxLandscapeHeight = 30;
inline constexpr const char* kBasePlateFile = "3811.dat";
inline constexpr int kBasePlateStuds = 32;
inline constexpr const char* kLandscapeProgressText = "Computing image & model ...";

// The 129 x 129 heights of the grid, in plates; (r, c) is row r and column c.
class HeightGrid {
public:
    static constexpr int kPoints = kLandscapeGrid + 1;

    HeightGrid() : values_(static_cast<size_t>(kPoints) * kPoints, 0) {}
    int32_t& at(int r, int c) { return values_[static_cast<size_t>(r) * kPoints + static_cast<size_t>(c)]; }
    int32_t at(int r, int c) const { return values_[static_cast<size_t>(r) * kPoints + static_cast<size_t>(c)]; }
    bool operator==(const HeightGrid&) const = default;

private:
    std::vector<int32_t> values_;
};

struct Landscape {
    int levels = 4;   // 3 to 7: the landscape is 2^levels studs wide and deep
    int height = 10;  // 3 to 30: the highest point is this many bricks (three times as many plates)
    HeightGrid grid;  // normalised: the used points hold 0 to 3 height plates

    // The distance of the used grid points: 128 / 2^levels.
    int spacing() const { return kLandscapeGrid >> levels; }
    // Studs per side: 2^levels.
    int studs() const { return 1 << levels; }
};

// A landscape of the levels and height (both clamped to their ranges) from the seed: three
// seed points at 3 height plates, a displacement per level of halving cells with an amplitude
// of cell size x 3 height, then every used point below 0 raised to 0 and all scaled so that
// the highest lies at exactly 3 height plates (all 0 stays 0).
Landscape computeLandscape(int levels, int height, uint32_t seed);

// The colour of a surface triangle whose corners average `mean` plates: blue below 1 plate,
// else the colour of height.
int32_t surfaceColor(int mean, int height);

// Replaces the contents of surface by two triangles for every cell of the used grid, at
// X = 20 r / spacing, Z = 20 c / spacing and Y = -8 plates.
void buildLandscapeSurface(const Landscape& landscape, ElementList& surface);

struct LandscapeOptions {
    bool basePlate = true;   // 3811 base plates under the landscape
    bool useColors = true;   // colours of height; else colour 16
    bool usePlates = false;  // heights in plates; else in bricks (plates divided by 3)
    int maxSize = 0;         // the largest piece, a size index 0 to 3
};

struct LandscapeBuild {
    StackResult result;
    bool basePlateSkipped = false;  // asked for, but 3811.dat is not in the index
};

// The stud columns of the landscape's used points (rows and columns below 128 that are
// multiples of the spacing): column x = r / spacing, z = c / spacing, X and Z from 0.
StudColumns landscapeColumns(const Landscape& landscape, bool usePlates);

// Replaces the contents of target by the brick model: the base plates (when asked for and in
// the index) with a STEP, then the stacked courses. Sets the progress to "Computing image &
// model ...", range 1 to height + 3 at 1, a step per course. On failure target is left empty.
LandscapeBuild buildLandscapeModel(const Landscape& landscape, const LandscapeOptions& options,
                                   const PartIndex& index, ElementList& target, Progress& progress);

}  // namespace talvo
