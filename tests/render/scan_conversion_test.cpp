// The renderer's filling of faces and lines against a plain scan conversion written here the
// slow way (edge lists, one division per row), over many random primitives of every size and
// shape. Every pixel, depth and identifier must agree, drawn at once or split over threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "color/color_table.h"
#include "common/context.h"
#include "render/renderer.h"

namespace talvo {
namespace {

int64_t step256(int64_t from, int64_t to, int64_t span) { return span == 0 ? 0 : (to - from) * 256 / span; }

// Image, depths and identifiers of a frame, filled the plain way.
class PlainFrame {
public:
    PlainFrame(int width, int height, const ColorTable& table, bool shading, bool ids)
        : w_(width), h_(height), table_(table), shading_(shading), hasIds_(ids),
          depth_(static_cast<size_t>(width * height), Renderer::kEmptyDepth),
          ids_(static_cast<size_t>(width * height), Renderer::kNoId) {
        const ColorChannels ch = colorChannels(table, 15);
        for (int i = 0; i < width * height; ++i) px_.push_back((i & 1) ? ch.secondary : ch.primary);
    }

    void face(int32_t colour, PixelPoint a, PixelPoint b, PixelPoint c, int32_t id) {
        if ((int64_t{c.y} - b.y) * (int64_t{c.x} - a.x) == (int64_t{c.y} - a.y) * (int64_t{c.x} - b.x)) return;
        paint(colour, shading_ ? Renderer::shadingFactor(a, b, c) : 1);
        const bool flat = a.z == b.z && b.z == c.z;
        if (a.y > b.y) std::swap(a, b);
        if (b.y > c.y) std::swap(b, c);
        if (a.y > b.y) std::swap(a, b);
        std::vector<Edge> longEdge(static_cast<size_t>(h_)), shortEdge(static_cast<size_t>(h_));
        const int first = std::max(a.y, 0), last = std::min(c.y, h_ - 1);
        if (first > last) return;
        edge(longEdge, a, c, first, last);
        if (a.y != b.y) edge(shortEdge, a, b, first, std::min(b.y, h_) - 1);
        edge(shortEdge, b, c, std::max(b.y, 0), last);
        for (int y = first; y <= last; ++y) {
            Edge l = longEdge[static_cast<size_t>(y)], r = shortEdge[static_cast<size_t>(y)];
            if (r.x < l.x) std::swap(l, r);
            if (flat && l.x == r.x) continue;
            const int64_t dz = step256(l.z, r.z, r.x - l.x), x0 = std::max<int64_t>(l.x, 0);
            for (int64_t x = x0, z = l.z * 256 + dz * (x0 - l.x); x <= std::min<int64_t>(r.x, w_ - 1); ++x, z += dz)
                plot(static_cast<int>(x), y, static_cast<int32_t>(z >> 8), false, id);
        }
    }

    // A quadrilateral as its two triangles on the diagonal a-c, and a third where b and d lie
    // on the same side of it (concave or crossing); the points are whole pixels.
    void quad(int32_t colour, PixelPoint a, PixelPoint b, PixelPoint c, PixelPoint d, int32_t id) {
        face(colour, a, b, c, id);
        face(colour, a, c, d, id);
        if (sideOfDiagonal(a, c, b) == sideOfDiagonal(a, c, d)) face(colour, b, c, d, id);
    }

    // Whether k lies on or above the line a-c (or on or left of it, when it is upright).
    static bool sideOfDiagonal(const PixelPoint& a, const PixelPoint& c, const PixelPoint& k) {
        if (a.x == c.x) return a.x >= k.x;
        const int64_t along = (int64_t{c.y} - a.y) * (int64_t{k.x} - a.x), across = (int64_t{k.y} - a.y) * (int64_t{c.x} - a.x);
        return c.x > a.x ? along >= across : along <= across;
    }

    void line(int32_t colour, PixelPoint a, PixelPoint b, int32_t id) {
        paint(colour, 1);
        const bool steep = std::abs(int64_t{b.y} - a.y) > std::abs(int64_t{b.x} - a.x);
        auto major = [steep](const PixelPoint& p) { return steep ? p.y : p.x; };
        auto minor = [steep](const PixelPoint& p) { return steep ? p.x : p.y; };
        if (major(a) > major(b)) std::swap(a, b);
        const int64_t span = int64_t{major(b)} - major(a);
        const int64_t step = step256(minor(a), minor(b), span), dz = step256(a.z, b.z, span);
        const int64_t m0 = std::max(major(a), 0), m1 = std::min(major(b), (steep ? h_ : w_) - 1);
        int64_t mi = int64_t{minor(a)} * 256 + step * (m0 - major(a)), z = int64_t{a.z} * 256 + dz * (m0 - major(a));
        for (int64_t m = m0; m <= m1; ++m, mi += step, z += dz) {
            const int64_t q = mi >> 8, x = steep ? q : m, y = steep ? m : q;
            if (x >= 0 && x < w_ && y >= 0 && y < h_)
                plot(static_cast<int>(x), static_cast<int>(y), static_cast<int32_t>(z >> 8), true, id);
        }
    }

    // Where the renderer's frame differs, or "" when it does not.
    std::string difference(const Renderer& r) const {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                const size_t i = index(x, y);
                const Rgba& c = px_[i];
                const DibImage::Bgr want{c.b, c.g, c.r};
                if (r.image().pixel(x, y) != want || r.depthAt(x, y) != depth_[i] || r.idAt(x, y) != ids_[i])
                    return "at " + std::to_string(x) + "," + std::to_string(y) + ": depth " +
                           std::to_string(r.depthAt(x, y)) + " for " + std::to_string(depth_[i]);
            }
        return "";
    }

private:
    struct Edge {
        int64_t x = 0, z = 0;
    };
    size_t index(int x, int y) const { return static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x); }

    static void edge(std::vector<Edge>& e, const PixelPoint& from, const PixelPoint& to, int first, int last) {
        const int64_t span = int64_t{to.y} - from.y;
        const int64_t sx = step256(from.x, to.x, span), sz = step256(from.z, to.z, span);
        for (int y = first; y <= last; ++y) {
            const int64_t k = int64_t{y} - from.y;
            e[static_cast<size_t>(y)] = Edge{(int64_t{from.x} * 256 + sx * k) >> 8, (int64_t{from.z} * 256 + sz * k) >> 8};
        }
    }

    void paint(int32_t colour, double factor) {
        const ColorChannels ch = colorChannels(table_, colour);
        auto scale = [factor](Rgba v) {
            auto s = [factor](uint8_t b) { return static_cast<uint8_t>(static_cast<int>(b * factor)); };
            return Rgba{s(v.r), s(v.g), s(v.b), v.a};
        };
        solid_ = ch.primary == ch.secondary;
        primary_ = scale(ch.primary);
        secondary_ = scale(ch.secondary);
    }

    // A face pixel must lie in front of what is there, a line pixel 2 depth units in front.
    void plot(int x, int y, int32_t z, bool line, int32_t id) {
        const size_t i = index(x, y);
        if (line ? int64_t{z} + 2 > depth_[i] : z >= depth_[i]) return;
        const bool primary = ((x + y) & 1) != 0;
        if (!solid_ && (primary ? primary_.a : secondary_.a) == 0) return;
        px_[i] = solid_ || primary ? primary_ : secondary_;
        depth_[i] = z;
        if (hasIds_) ids_[i] = id;
    }

    int w_, h_;
    const ColorTable& table_;
    bool shading_, hasIds_;
    std::vector<int32_t> depth_, ids_;
    std::vector<Rgba> px_;
    bool solid_ = true;
    Rgba primary_, secondary_;
};

// Random primitives: mostly a few pixels across as the studs of a model, some larger, some
// reaching far outside the frame, flat ones, ones with level edges, lines in every direction.
struct Primitive {
    bool line;
    int32_t colour;
    Vec3 p[4];
    bool quad = false;
};

std::vector<Primitive> randomPrimitives(unsigned seed, int count, int width, int height) {
    std::mt19937 rng(seed);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const int32_t colours[] = {4, 15, 0, 36, 33, 256 + 4 * 16 + 1, 0x2000000 | 0x336699, 0x3000000 | 0x112233};
    std::vector<Primitive> out;
    for (int i = 0; i < count; ++i) {
        Primitive p{false, colours[pick(8)], {}};
        const int kind = pick(12);
        if (kind == 0 && !out.empty() && !out.back().line) {
            // An edge of the face before, a little in front of it or behind.
            const Primitive& f = out.back();
            const double dz = uniform(-1, 1);
            p.line = true;
            p.p[0] = f.p[0] + Vec3(0, 0, dz);
            p.p[1] = f.p[1] + Vec3(0, 0, dz);
            out.push_back(p);
            continue;
        }
        if (kind == 1 && !out.empty() && !out.back().line) {
            // Within the face before (or as large), a depth unit or two in front of it or behind.
            p = out.back();
            const Vec3 centre = (p.p[0] + p.p[1] + p.p[2]) * (1.0 / 3);
            const double shrink = pick(2) ? 1 : 0.5;
            for (Vec3& v : p.p) {
                v = centre + (v - centre) * shrink;
                v = Vec3(std::round(v.x), std::round(v.y), v.z + 0.25 * (pick(5) - 2));
            }
            out.push_back(p);
            continue;
        }
        p.line = kind < 3;
        // Slivers a pixel or two wide, small faces, larger ones, faces reaching far out.
        const double sizeX = kind == 3 ? 1 : kind < 8 ? 6 : kind < 11 ? 60 : 3e5;
        const double sizeY = kind == 3 ? 30 : sizeX;
        const double cx = uniform(-20, width + 20), cy = uniform(-20, height + 20), cz = uniform(-300, 300);
        const double slope = pick(4) == 0 ? 0 : uniform(-3, 3);
        for (Vec3& v : p.p) {
            v = Vec3(std::round(cx + uniform(-sizeX, sizeX)), std::round(cy + uniform(-sizeY, sizeY)), 0);
            v.z = kind == 3 ? std::round(uniform(-300, 300)) : std::round(cz + slope * (v.x - cx) + uniform(-2, 2) * (slope != 0));
        }
        if (pick(5) == 0) p.p[1].y = p.p[pick(2) * 2].y;  // a level edge
        if (pick(9) == 0) p.p[2] = p.p[0] + (p.p[1] - p.p[0]) * 2;  // in a line
        out.push_back(p);
    }
    return out;
}

// Random quadrilaterals of whole pixels: small, larger and reaching far out, convex, concave
// and crossing, none with three corners in a line or a corner on the diagonal a-c.
std::vector<Primitive> randomQuads(unsigned seed, int count, int width, int height) {
    std::mt19937 rng(seed);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto pixel = [](const Vec3& v) { return PixelPoint{static_cast<int>(v.x), static_cast<int>(v.y), 0}; };
    auto inLine = [](const PixelPoint& a, const PixelPoint& b, const PixelPoint& c) {
        return (int64_t{c.y} - b.y) * (int64_t{c.x} - a.x) == (int64_t{c.y} - a.y) * (int64_t{c.x} - b.x);
    };
    const int32_t colours[] = {4, 15, 36, 0x2000000 | 0x336699};
    std::vector<Primitive> out;
    while (static_cast<int>(out.size()) < count) {
        Primitive q{false, colours[pick(4)], {}, true};
        const int kind = pick(8);
        const double size = kind < 4 ? 5 : kind < 7 ? 40 : 3e5;
        const double cx = uniform(-20, width + 20), cy = uniform(-20, height + 20), cz = uniform(-300, 300);
        const double slopeX = uniform(-2, 2), slopeY = uniform(-2, 2);
        // Convex: corners in the order of their angles about the centre; otherwise any order.
        double angles[4];
        for (double& a : angles) a = uniform(0, 6.283);
        if (pick(2)) std::sort(angles, angles + 4);
        for (int k = 0; k < 4; ++k) {
            const double r = size * uniform(0.3, 1);
            Vec3& v = q.p[k];
            v = Vec3(std::round(cx + r * std::cos(angles[k])), std::round(cy + r * std::sin(angles[k])), 0);
            v.z = std::round(cz + slopeX * (v.x - cx) + slopeY * (v.y - cy));
        }
        const PixelPoint a = pixel(q.p[0]), b = pixel(q.p[1]), c = pixel(q.p[2]), d = pixel(q.p[3]);
        if (inLine(a, b, c) || inLine(a, c, d) || inLine(b, c, d)) continue;
        out.push_back(q);
    }
    return out;
}

class ScanConversion : public ::testing::TestWithParam<int> {
protected:
    static constexpr int kWidth = 97, kHeight = 83;

    // Draws the primitives in frames of perFrame each, with and without shading and
    // identifiers, at once and split over threads, rows filled eight pixels at a time (where the
    // processor can) and one by one, and compares every frame.
    void expectPlainFilling(const std::vector<Primitive>& prims, size_t perFrame) {
        std::vector<bool> vectorModes{false};
        if (wideLanesSupported()) vectorModes.push_back(true);
        for (bool shading : {true, false})
            for (bool ids : {true, false})
                for (int threads : {1, 3})
                    for (bool vector : vectorModes) {
                        SCOPED_TRACE("shading " + std::to_string(shading) + ", identifiers " + std::to_string(ids) +
                                     ", threads " + std::to_string(threads) + ", eight at a time " + std::to_string(vector));
                        Renderer r;
                        r.setThreads(threads);
                        r.setWideLanes(vector);
                        for (size_t first = 0; first < prims.size(); first += perFrame) {
                            ASSERT_TRUE(r.beginFrame(kWidth, kHeight, shading));
                            r.enableIds(ids);
                            const size_t end = std::min(prims.size(), first + perFrame);
                            r.drawSplit([&](Renderer& band) {
                                for (size_t i = first; i < end; ++i) {
                                    const Primitive& p = prims[i];
                                    const int32_t id = static_cast<int32_t>(i);
                                    if (p.line) band.drawLine(p.colour, p.p[0], p.p[1], id);
                                    else if (p.quad) band.drawQuad(p.colour, p.p[0], p.p[1], p.p[2], p.p[3], id, false, false);
                                    else band.drawTriangle(p.colour, p.p[0], p.p[1], p.p[2], id, false, false);
                                }
                            });
                            const Projection& pr = r.projection();
                            PlainFrame plain(kWidth, kHeight, defaults, shading, ids);
                            for (size_t i = first; i < end; ++i) {
                                const Primitive& p = prims[i];
                                const int32_t id = static_cast<int32_t>(i);
                                if (p.line)
                                    plain.line(p.colour, projectLineVertex(pr, p.p[0]), projectLineVertex(pr, p.p[1]), id);
                                else if (p.quad)
                                    plain.quad(p.colour, projectQuadVertex(pr, p.p[0]), projectQuadVertex(pr, p.p[1]),
                                               projectQuadVertex(pr, p.p[2]), projectQuadVertex(pr, p.p[3]), id);
                                else
                                    plain.face(p.colour, projectTriangleVertex(pr, p.p[0]),
                                               projectTriangleVertex(pr, p.p[1]), projectTriangleVertex(pr, p.p[2]), id);
                            }
                            ASSERT_EQ(plain.difference(r), "") << "in the frame of primitives from " << first;
                        }
                    }
    }

    ColorTable defaults;
    ScopedContext scope{Context{nullptr, nullptr, &defaults, nullptr, nullptr}};
};

// Frames of a few dozen primitives each, so that few of them hide the others' pixels.
TEST_P(ScanConversion, FacesAndLinesMatchAPlainFilling) {
    expectPlainFilling(randomPrimitives(static_cast<unsigned>(GetParam()), 2400, kWidth, kHeight), 30);
}

// Quadrilaterals against their triangles, some of each frame hiding parts of others.
TEST_P(ScanConversion, QuadrilateralsMatchTheirTriangles) {
    expectPlainFilling(randomQuads(static_cast<unsigned>(GetParam()), 600, kWidth, kHeight), 12);
}

// Small faces a depth unit in front of a face covering the frame, at its depth and behind it,
// level or sloping away, at the frame's edges and inside.
TEST_F(ScanConversion, SmallFacesAtTheDepthOfWhatLiesBehindThem) {
    std::vector<Primitive> prims;
    const Primitive cover{false, 1, {{-500, -500, 10}, {900, -500, 10}, {-500, 900, 10}}};
    for (double x : {-3.0, 0.0, 40.0, kWidth - 9.0, kWidth - 4.0})
        for (double size : {2.0, 7.0, 15.0})
            for (double dz : {-0.25, 0.0, 0.25})
                for (double slope : {0.0, 0.5}) {
                    prims.push_back(cover);
                    prims.push_back(Primitive{false, 4, {{x, 30, 10 + dz}, {x + size, 31, 10 + dz + slope * size}, {x + 1, 30 + size, 10 + dz}}});
                }
    expectPlainFilling(prims, 2);
}

// Wide faces whose depths lie about 2^22 from 0 and beyond it, where eight pixels at a time
// no longer fit their arithmetic in 32 bits; steep ones too, whose steps across a row are large.
TEST_F(ScanConversion, WideFacesFarInFrontAndBehind) {
    std::vector<Primitive> prims;
    const double sz = Projection().sz;
    for (double depth : {4194300.0, 4194303.0, 4194304.0, 8388608.0, 16777216.0, 1e9})
        for (double sign : {1.0, -1.0})
            for (double slope : {-1.0, -1e-3, 0.0, 1e-3, 1.0}) {
                const double z = sign * depth / sz, dz = slope * depth / sz;
                prims.push_back(Primitive{false, 4, {{5, 10, z}, {80, 14, z + dz}, {30, 60, z - dz}}});
            }
    expectPlainFilling(prims, 1);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ScanConversion, ::testing::Values(1, 2, 3));

}  // namespace
}  // namespace talvo
