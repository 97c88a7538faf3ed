/*
 * Makes a random height field on a 129 x 129 grid and turns it into coloured triangles or a brick
 * model. computeLandscape plants three peaks, displaces midpoints from the coarsest cells to the
 * finest, then normalises the heights to plates. The surface and model builders only read the
 * finished Landscape, at points that are multiples of its spacing. A single generator runs through
 * all levels, so the order of the displacements is part of the result: reordering them gives a
 * different landscape for the same seed.
 */
#include "generators/landscape.h"

#include <algorithm>
#include <memory>

#include "common/progress.h"
#include "generators/lcg_random.h"
#include "geometry/element_list.h"
#include "geometry/meta_elements.h"
#include "geometry/part_element.h"
#include "geometry/primitive_elements.h"
#include "library/part_index.h"

namespace talvo {

namespace {

struct GridPoint {
    int r, c;
};

// Sets the target to target + the mean of the two ends + a random share of the amplitude,
// truncated towards zero.
void displace(HeightGrid& g, GridPoint t, GridPoint a, GridPoint b, double amplitude, LcgRandom& random) {
    const double u = random.unit();
    const double mean = (static_cast<double>(g.at(a.r, a.c)) + static_cast<double>(g.at(b.r, b.c))) / 2;
    // The target's earlier value is kept in the sum, which is how the peaks planted by
    // computeLandscape take effect. The random share is at most half the amplitude either way.
    const double value = static_cast<double>(g.at(t.r, t.c)) + mean + (u - 0.5) * amplitude;
    g.at(t.r, t.c) = static_cast<int32_t>(value);
}

// The six displacements of cell (k, j) of a level with cell size d: the edge midpoints of the
// cell and of its mirror image through the grid's centre, and their diagonal midpoints.
void displaceCellPair(HeightGrid& g, int k, int j, int d, double amplitude, LcgRandom& random) {
    constexpr int X = kLandscapeGrid;
    const int h = d / 2;
    displace(g, {j * d + h, k * d}, {j * d + d, k * d}, {j * d, k * d}, amplitude, random);
    displace(g, {k * d, j * d + h}, {k * d, j * d + d}, {k * d, j * d}, amplitude, random);
    displace(g, {X - (k + j) * d - h, j * d + h}, {X - (k + j + 1) * d, (j + 1) * d}, {X - (k + j) * d, j * d},
             amplitude, random);
    displace(g, {X - j * d - h, X - k * d}, {X - j * d - d, X - k * d}, {X - j * d, X - k * d}, amplitude, random);
    displace(g, {X - k * d, X - j * d - h}, {X - k * d, X - j * d - d}, {X - k * d, X - j * d}, amplitude, random);
    displace(g, {(k + j) * d + h, X - j * d - h}, {(k + j + 1) * d, X - (j + 1) * d}, {(k + j) * d, X - j * d},
             amplitude, random);
}

// The cells with j < n - k fill one triangular half of the square, and their mirror images fill
// the other. At d = 64, n is 2 and three cell pairs take 18 random numbers.
void displaceLevel(HeightGrid& g, int d, int height, LcgRandom& random) {
    const int n = kLandscapeGrid / d;
    // The amplitude is in plates and halves with d. At height 10 it starts at 128 x 30 = 3840, far
    // above the final 30 plates, so the heights mean nothing until normalise has run.
    const double amplitude = static_cast<double>(d) * height * 3;
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n - k; ++j) displaceCellPair(g, k, j, d, amplitude, random);
}

// Raises the used points below 0 to 0 and scales them so that the highest is `top`.
void normalise(HeightGrid& g, int spacing, int top) {
    int32_t highest = 0;
    for (int r = 0; r <= kLandscapeGrid; r += spacing)
        for (int c = 0; c <= kLandscapeGrid; c += spacing) {
            g.at(r, c) = std::max(g.at(r, c), 0);
            highest = std::max(highest, g.at(r, c));
        }
    // A field with nothing above 0 stays flat; this also keeps the division below from dividing by
    // zero.
    if (highest == 0) return;
    // The highest point lands on exactly `top`, the others are truncated: with top 30 and highest
    // 1500, a height of 720 becomes 14.
    for (int r = 0; r <= kLandscapeGrid; r += spacing)
        for (int c = 0; c <= kLandscapeGrid; c += spacing)
            g.at(r, c) = static_cast<int32_t>(int64_t{g.at(r, c)} * top / highest);
}

// A stud is 20 units and a plate 8, with up being negative Y. At spacing 8, grid row 128 lies at X
// = 320, which is 16 studs.
Vec3 surfacePoint(const Landscape& l, int r, int c) {
    const int a = l.spacing();
    return Vec3(20.0 * r / a, -8.0 * l.grid.at(r, c), 20.0 * c / a);
}

void addTriangle(const Landscape& l, ElementList& surface, GridPoint p0, GridPoint p1, GridPoint p2) {
    // Whole-number division: corners of 0, 1 and 1 plates average 0, so the triangle still gets
    // the lowest colour.
    const int mean = (l.grid.at(p0.r, p0.c) + l.grid.at(p1.r, p1.c) + l.grid.at(p2.r, p2.c)) / 3;
    auto t = std::make_unique<TriangleElement>();
    t->set(surfacePoint(l, p0.r, p0.c), surfacePoint(l, p1.r, p1.c), surfacePoint(l, p2.r, p2.c),
           surfaceColor(mean, l.height));
    surface.append(std::move(t));
}

// c x c base plates of 32 x 32 studs, centred under the b x b studs of the landscape.
size_t addBasePlates(int studs, ElementList& target) {
    const int c = std::max(1, studs / kBasePlateStuds);
    // Half of what the plates stick out beyond the landscape. With 16 studs, c is 1 and d is 160:
    // the plate covers -160 to 480 around a landscape from 0 to 320. From 32 studs up it is 0.
    const double d = 320.0 * c - 10.0 * studs;
    for (int i = 0; i < c; ++i)
        for (int k = 0; k < c; ++k) {
            auto e = std::make_unique<PartElement>();
            e->colour = 1;
            e->position = Vec3(-d + 640.0 * i + 320, 24, -d + 640.0 * k + 320);
            e->changeFile(kBasePlateFile);
            target.append(std::move(e));
        }
    target.append(std::make_unique<StepElement>());
    return static_cast<size_t>(c) * static_cast<size_t>(c);
}

}  // namespace

Landscape computeLandscape(int levels, int height, uint32_t seed) {
    Landscape l;
    l.levels = std::clamp(levels, kMinLandscapeLevels, kMaxLandscapeLevels);
    l.height = std::clamp(height, kMinLandscapeHeight, kMaxLandscapeHeight);
    const int top = 3 * l.height;
    // These must be set before the displacements, which add to them when their level comes: (96,
    // 64) at cell size 64, (16, 96) at 32 and (24, 88) at 16. With 3 levels the spacing is 16, so
    // (24, 88) is neither displaced nor used.
    l.grid.at(16, 96) = top;
    l.grid.at(24, 88) = top;
    l.grid.at(96, 64) = top;
    LcgRandom random(seed);
    // Coarse to fine is required: the ends read at cell size d are multiples of d, settled by the
    // levels before. The last level fills the points at the final spacing. The four corners are
    // never targets and stay 0.
    for (int level = 0, d = kLandscapeGrid; level < l.levels; ++level, d /= 2) displaceLevel(l.grid, d, l.height, random);
    normalise(l.grid, l.spacing(), top);
    return l;
}

int32_t surfaceColor(int mean, int height) { return mean < 1 ? kHeightColors[0] : heightColor(mean, 3 * height); }

void buildLandscapeSurface(const Landscape& l, ElementList& surface) {
    surface.removeAll();
    const int a = l.spacing();
    for (int r = 0; r < kLandscapeGrid; r += a)
        for (int c = 0; c < kLandscapeGrid; c += a) {
            // Both triangles share the edge from (r, c + a) to (r + a, c), the same direction in
            // which displaceCellPair takes its diagonal midpoints.
            addTriangle(l, surface, {r, c + a}, {r + a, c}, {r + a, c + a});
            addTriangle(l, surface, {r, c}, {r + a, c}, {r, c + a});
        }
}

StudColumns landscapeColumns(const Landscape& l, bool usePlates) {
    const int a = l.spacing(), b = l.studs();
    StudColumns cols(b, b);
    for (int z = 0; z < b; ++z)
        for (int x = 0; x < b; ++x) {
            // Rows run along X and columns along Z, as in surfacePoint. The points at 128 have no
            // stud of their own.
            const int32_t plates = l.grid.at(x * a, z * a);
            // At most 90 plates, so the value fits a byte. In bricks the remainder is dropped: 2
            // plates become 0, 30 become 10.
            cols.height(x, z) = static_cast<uint8_t>(usePlates ? plates : plates / 3);
        }
    return cols;
}

LandscapeBuild buildLandscapeModel(const Landscape& l, const LandscapeOptions& options, const PartIndex& index,
                                   ElementList& target, Progress& progress) {
    progress.setText(kLandscapeProgressText);
    progress.setRange(1, l.height + 3);
    progress.setPos(1);
    progress.setStep(1);
    target.removeAll();
    LandscapeBuild build;
    // A missing base plate is reported but does not fail the build.
    build.basePlateSkipped = options.basePlate && !index.find(kBasePlateFile);
    const size_t plates = options.basePlate && !build.basePlateSkipped ? addBasePlates(l.studs(), target) : 0;
    StudColumns cols = landscapeColumns(l, options.usePlates);
    // The top height must be in the same unit as the columns, plates or bricks.
    const StackOptions stack{options.usePlates, options.maxSize, options.usePlates ? 3 * l.height : l.height,
                             options.useColors ? PieceColoring::Height : PieceColoring::None, kMaxGeneratedParts};
    build.result = stackColumns(cols, stack, index, target, progress);
    // Added only now, because the assignment above replaces the whole result.
    build.result.parts += plates;
    build.result.steps += plates > 0 ? 1 : 0;
    // Also removes the base plates placed before the stacking.
    if (!build.result.ok()) target.removeAll();
    return build;
}

}  // namespace talvo
