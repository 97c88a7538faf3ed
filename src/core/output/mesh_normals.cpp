// Smooth normals: a corner's normal averaged over the faces around it that the part's optional
// lines join to its face.
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "output/mesh_scene.h"

namespace talvo {

namespace {

// Corners closer than this (in LDraw units) are one point: the ends of an optional line and the
// corners of the faces beside it come through the same placements, give or take a rounding.
constexpr double kSamePoint = 1e-3;
// Faces that bend more than this against each other keep their own normals (cos 60 degrees).
constexpr double kLeastCosine = 0.5;

using PointKey = std::array<long long, 3>;
using EdgeKey = std::pair<PointKey, PointKey>;

PointKey keyOf(const Vec3& p) {
    return {std::llround(p.x / kSamePoint), std::llround(p.y / kSamePoint), std::llround(p.z / kSamePoint)};
}

EdgeKey edgeOf(const PointKey& a, const PointKey& b) { return a < b ? EdgeKey{a, b} : EdgeKey{b, a}; }

struct KeyHash {
    size_t operator()(const PointKey& k) const {
        return std::hash<long long>()(k[0]) ^ (std::hash<long long>()(k[1]) * 31) ^ (std::hash<long long>()(k[2]) * 1009);
    }
    size_t operator()(const EdgeKey& e) const { return (*this)(e.first) * 7919 ^ (*this)(e.second); }
};
using EdgeSet = std::unordered_set<EdgeKey, KeyHash>;

// The group's faces: their corners' keys, unit normals and angles, and for each point the faces
// that have a corner there.
struct Faces {
    std::vector<std::array<PointKey, 3>> keys;
    std::vector<Vec3> normals;
    std::vector<std::array<double, 3>> angles;  // at each corner, in radians
    std::unordered_map<PointKey, std::vector<size_t>, KeyHash> around;

    explicit Faces(const MeshGroup& g) {
        for (size_t k = 0; k + 2 < g.corners.size(); k += 3) {
            const Vec3* c = &g.corners[k];
            const Vec3 n = faceNormal(c[0], c[1], c[2]);
            const double l = length(n);
            keys.push_back({keyOf(c[0]), keyOf(c[1]), keyOf(c[2])});
            normals.push_back(l > 0 ? n * (1 / l) : Vec3(0, 1, 0));
            angles.push_back({angle(c[1] - c[0], c[2] - c[0]), angle(c[2] - c[1], c[0] - c[1]), angle(c[0] - c[2], c[1] - c[2])});
            for (const PointKey& p : keys.back()) around[p].push_back(keys.size() - 1);
        }
    }
    // The angle of face f at its corner p: the weight of its normal there.
    double angleAt(size_t f, const PointKey& p) const {
        for (size_t c = 0; c < 3; ++c)
            if (keys[f][c] == p) return angles[f][c];
        return 0;
    }
    static double angle(const Vec3& u, const Vec3& v) {
        const double l = length(u) * length(v);
        return l > 0 ? std::acos(std::clamp(dot(u, v) / l, -1.0, 1.0)) : 0;
    }
    // The corner of face f other than p and q: faces f and g share the edge (p, q) when both have both.
    bool has(size_t f, const PointKey& p) const {
        const auto& k = keys[f];
        return k[0] == p || k[1] == p || k[2] == p;
    }
};

// The normal at corner p of face f: the faces around p reached across smooth edges at p.
Vec3 normalAt(const Faces& faces, const EdgeSet& smooth, size_t f, const PointKey& p) {
    const std::vector<size_t>& fan = faces.around.at(p);
    std::vector<size_t> reached{f}, queue{f};
    while (!queue.empty()) {
        const size_t u = queue.back();
        queue.pop_back();
        for (size_t w : fan) {
            if (std::find(reached.begin(), reached.end(), w) != reached.end()) continue;
            if (dot(faces.normals[u], faces.normals[w]) < kLeastCosine) continue;
            for (const PointKey& q : faces.keys[u]) {
                if (q == p || !faces.has(w, q) || !smooth.count(edgeOf(p, q))) continue;
                reached.push_back(w);
                queue.push_back(w);
                break;
            }
        }
    }
    Vec3 sum;
    for (size_t w : reached) sum += faces.normals[w] * faces.angleAt(w, p);
    const double l = length(sum);
    return l > 0 ? sum * (1 / l) : faces.normals[f];
}

}  // namespace

std::vector<Vec3> cornerNormals(const PartMesh& mesh, const MeshGroup& group) {
    const Faces faces(group);
    EdgeSet smooth;
    for (const auto& e : mesh.smoothEdges) smooth.insert(edgeOf(keyOf(e[0]), keyOf(e[1])));
    std::vector<Vec3> out;
    out.reserve(group.corners.size());
    for (size_t f = 0; f < faces.keys.size(); ++f)
        for (const PointKey& p : faces.keys[f]) out.push_back(smooth.empty() ? faces.normals[f] : normalAt(faces, smooth, f, p));
    return out;
}

}  // namespace talvo
