// What the generator tests look at in a generated model: its parts' bodies (the box of each
// part without the studs on top), whether any two of them share space, and how far they reach.
#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "geometry/element_list.h"
#include "library/part_index.h"
#include "render/dib_image.h"

namespace talvo::test {

struct PartBody {
    std::string file;
    int32_t colour = 0;
    Vec3 position, lo, hi;  // the body spans lo to hi; its top is at the reference's Y
};

// The bodies of the model's part references, in order (a part without a definition gets
// none and is counted in `unlinked`).
struct GeneratedParts {
    std::vector<PartBody> bodies;
    int unlinked = 0;
    int steps = 0;
};

inline GeneratedParts generatedParts(const ElementList& model) {
    GeneratedParts g;
    for (const ElementPtr& e : model.elements()) {
        if (e->type == TYPE_STEP) ++g.steps;
        if (e->type != TYPE_PART) continue;
        PartBody b{e->text, e->colour, e->position, e->position, e->position};
        if (!e->definition) {
            ++g.unlinked;
        } else {
            const Vec3 half = e->definition->size() * 0.5, c = e->definition->centre();
            b.lo = Vec3(e->position.x + c.x - half.x, e->position.y, e->position.z + c.z - half.z);
            b.hi = e->position + c + half;
        }
        g.bodies.push_back(b);
    }
    return g;
}

// The first two bodies that share a cell of 20 x 4 x 20 units (one stud, half a plate), as
// "A and B", or empty when none do; also checks that every body lies on that grid.
inline std::string firstOverlap(const std::vector<PartBody>& bodies) {
    std::map<std::tuple<long, long, long>, size_t> owner;
    const auto cell = [](double v, double size) { return std::lround(v / size); };
    for (size_t i = 0; i < bodies.size(); ++i) {
        const PartBody& b = bodies[i];
        for (double v : {b.lo.x, b.hi.x, b.lo.z, b.hi.z})
            if (std::abs(v / 20 - std::round(v / 20)) > 1e-6) return b.file + " off the stud grid";
        for (long x = cell(b.lo.x, 20); x < cell(b.hi.x, 20); ++x)
            for (long y = cell(b.lo.y, 4); y < cell(b.hi.y, 4); ++y)
                for (long z = cell(b.lo.z, 20); z < cell(b.hi.z, 20); ++z) {
                    const auto [it, fresh] = owner.emplace(std::make_tuple(x, y, z), i);
                    if (!fresh) return bodies[it->second].file + " #" + std::to_string(it->second) + " and " + b.file +
                                       " #" + std::to_string(i);
                }
    }
    return {};
}

// The box around the bodies, leaving out those of the file `except`.
inline std::pair<Vec3, Vec3> bodyBounds(const std::vector<PartBody>& bodies, const std::string& except = {}) {
    Vec3 lo(1e30, 1e30, 1e30), hi(-1e30, -1e30, -1e30);
    for (const PartBody& b : bodies) {
        if (b.file == except) continue;
        lo = Vec3(std::min(lo.x, b.lo.x), std::min(lo.y, b.lo.y), std::min(lo.z, b.lo.z));
        hi = Vec3(std::max(hi.x, b.hi.x), std::max(hi.y, b.hi.y), std::max(hi.z, b.hi.z));
    }
    return {lo, hi};
}

// An index that holds the given names (with nothing to load behind them).
inline void indexWith(PartIndex& index, const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& n : names) text += n + " piece\n";
    index.loadText(text);
}

// A 24-bit picture of one colour.
inline DibImage filled(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    DibImage img;
    img.create(w, h, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.row(y) + 3 * x;
            p[0] = b, p[1] = g, p[2] = r;
        }
    return img;
}

// Every brick and plate of the generators and the base plate.
inline std::vector<std::string> allPieces() {
    return {"3005.dat", "3004.dat", "3003.dat", "3001.dat", "3024.dat",
            "3023.dat", "3022.dat", "3020.dat", "3811.dat"};
}

}  // namespace talvo::test
