// A model as triangles for the 3D files: one mesh for each distinct library part in each
// colour and facing, placed by a tree of nodes that follows the model's part references and
// sub-models. The walk keeps the drawing's rules: colours 16 and 24 inherit as they are drawn,
// and the BFC state (certification, CW / CCW, INVERTNEXT, mirroring matrices) decides which way
// each face looks. Lines and optional lines are left out, and so are hidden elements.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/math.h"
#include "geometry/bounds.h"

namespace talvo {

class ColorTable;
class ElementList;

// The triangles of one colour in a mesh. Faces of certified geometry are turned so that their
// corners run counter-clockwise seen from the front (the normal (b - a) x (c - a) points out);
// the other faces keep the order of their lines and are two-sided.
struct MeshGroup {
    int32_t colour = 0;        // resolved: never 16 or 24
    bool twoSided = false;
    std::vector<Vec3> corners;  // three for each triangle, in LDraw units of the mesh's own space
    const ColorTable* table = nullptr;  // the table that names and paints the colour (a model's own)

    size_t triangleCount() const { return corners.size() / 3; }
};

// The faces of one definition as one reference draws it.
struct PartMesh {
    std::string name;  // the definition's file name
    std::vector<MeshGroup> groups;
    // Edges across which the surface is smooth: those of the optional lines, and the diagonal a
    // quadrilateral is split along.
    std::vector<std::array<Vec3, 2>> smoothEdges;

    size_t triangleCount() const;
};

// A unit normal for each corner of the group: the face's own normal averaged, weighed by the
// faces' angles at the corner, with
// those of the faces around the corner that are reached across smooth edges of the mesh and
// bend by less than 60 degrees at each; a face without area has (0, 1, 0).
std::vector<Vec3> cornerNormals(const PartMesh& mesh, const MeshGroup& group);

// One node of the tree: a placement relative to its parent (p goes to matrix·p + position, in
// LDraw units), a mesh or none, and the nodes below it.
struct SceneNode {
    std::string name;
    Mat3 matrix;
    Vec3 position;
    int mesh = -1;  // index into Scene::meshes
    std::vector<int> children;
};

// What to take of a model.
struct SceneOptions {
    int lastStep = -1;   // the exported model as it stands at the end of this step (from 1); -1 all
    bool studs = true;   // false leaves the stud files out
    int32_t mainColour = 0;  // what colour 16 of the exported model stands for (the preview colour)
};

// The whole model: meshes shared by every node that places them, node 0 the model itself.
struct Scene {
    std::vector<PartMesh> meshes;
    std::vector<SceneNode> nodes;
    const ColorTable* colours = nullptr;  // the table the colour numbers are named and painted by
    int64_t partReferences = 0;           // the part references that placed a mesh node
    int64_t triangles = 0;                // every placed triangle, quadrilaterals counted as two

    const SceneNode& root() const { return nodes.front(); }
};

// The scene of a model. A reference to a library part (or to a file beside the model) becomes a
// node with that part's mesh; a reference to a sub-model of the file or to a model of the
// library becomes a node named after it with the sub-model's nodes below it; the faces a model
// holds itself form a mesh of the model's own node. Models that refer to themselves are cut
// where they would repeat.
Scene buildScene(const ElementList& model, const SceneOptions& options);

// Calls fn(node, matrix, position, det) for every node that carries a mesh, with its placement
// composed from the root down and the sign of that matrix's determinant (1, 0 or -1).
template <class Fn>
void forEachPlacedMesh(const Scene& scene, Fn&& fn);

// The box of every placed triangle corner, in LDraw units.
Box sceneBox(const Scene& scene);

// (b - a) x (c - a): the face's normal, as long as twice its area.
Vec3 faceNormal(const Vec3& a, const Vec3& b, const Vec3& c);

// ---- template definitions ----

namespace detail {
template <class Fn>
void placeNode(const Scene& scene, int index, const Mat3& m, const Vec3& t, Fn& fn) {
    const SceneNode& node = scene.nodes[static_cast<size_t>(index)];
    const Mat3 matrix = m * node.matrix;
    const Vec3 position = m * node.position + t;
    if (node.mesh >= 0) fn(node, matrix, position, orientationSign(matrix));
    for (int child : node.children) placeNode(scene, child, matrix, position, fn);
}
}  // namespace detail

template <class Fn>
void forEachPlacedMesh(const Scene& scene, Fn&& fn) {
    if (!scene.nodes.empty()) detail::placeNode(scene, 0, Mat3(), Vec3(), fn);
}

}  // namespace talvo
