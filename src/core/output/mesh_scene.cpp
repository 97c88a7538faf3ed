#include "output/mesh_scene.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <tuple>
#include <unordered_set>

#include "color/color_table.h"
#include "common/part_handle.h"
#include "common/text.h"
#include "edit/part_sections.h"
#include "geometry/element_list.h"
#include "geometry/part_element.h"
#include "geometry/state_statements.h"
#include "render/draw_context.h"
#include "render/element_drawing.h"
#include "render/model_drawing.h"

namespace talvo {

size_t PartMesh::triangleCount() const {
    size_t n = 0;
    for (const MeshGroup& g : groups) n += g.triangleCount();
    return n;
}

Vec3 faceNormal(const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3 u = b - a, v = c - a;
    return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}

Box sceneBox(const Scene& scene) {
    Box box;
    forEachPlacedMesh(scene, [&](const SceneNode& node, const Mat3& m, const Vec3& t, int) {
        for (const MeshGroup& g : scene.meshes[static_cast<size_t>(node.mesh)].groups)
            for (const Vec3& p : g.corners) box.add(m * p + t);
    });
    return box;
}

namespace {

// Definitions nested deeper than this are left out, as the drawing leaves them.
constexpr int kMaxDepth = kMaxDrawDepth;

// Sub-models of the file and models of the library become nodes of their own, except sections
// that say they are parts; every other definition is a part, flattened into one mesh.
bool isSubModel(const ElementList& def) {
    const int category = handleCategory(def.handle);
    return isValidHandle(def.handle) && (category == kCategoryDocument || category == kCategoryModels) &&
           !isPartSection(def, programLibrary());
}

const ColorTable& tableOf(const DrawContext& ctx) {
    return ctx.colourTable ? *ctx.colourTable : defaultColorTable();
}

// The faces of one mesh being gathered, a group for each colour, sidedness and colour table, and the edges
// across which they are smooth.
class MeshFaces {
public:
    explicit MeshFaces(PartMesh& mesh) : mesh_(mesh) {}

    // A triangle or quadrilateral placed by the context, turned to face out where it is culled.
    void add(const ModelElement& e, const DrawContext& ctx) {
        if (e.hidden) return;
        const FaceCulling f = faceCulling(ctx);
        MeshGroup& g = group(resolveColor(e.colour, ctx.colour, tableOf(ctx)), !f.cull, &tableOf(ctx));
        const Vec3* p = e.points;
        triangle(g, ctx.place(p[0]), ctx.place(p[1]), ctx.place(p[2]), f.cull && f.expectedCw);
        if (e.type != TYPE_QUAD) return;
        triangle(g, ctx.place(p[0]), ctx.place(p[2]), ctx.place(p[3]), f.cull && f.expectedCw);
        smoothEdge(ctx.place(p[0]), ctx.place(p[2]));
    }
    // An optional line's two ends placed by the context.
    void addOptionalLine(const ModelElement& e, const DrawContext& ctx) {
        if (!e.hidden) smoothEdge(ctx.place(e.points[0]), ctx.place(e.points[1]));
    }

private:
    MeshGroup& group(int32_t colour, bool twoSided, const ColorTable* table) {
        const auto key = std::make_tuple(colour, twoSided, table);
        const auto it = index_.find(key);
        if (it != index_.end()) return mesh_.groups[it->second];
        index_.emplace(key, mesh_.groups.size());
        mesh_.groups.push_back(MeshGroup{colour, twoSided, {}, table});
        return mesh_.groups.back();
    }
    void smoothEdge(const Vec3& a, const Vec3& b) { mesh_.smoothEdges.push_back({a, b}); }
    static void triangle(MeshGroup& g, const Vec3& a, const Vec3& b, const Vec3& c, bool turn) {
        g.corners.push_back(a);
        g.corners.push_back(turn ? c : b);
        g.corners.push_back(turn ? b : c);
    }

    PartMesh& mesh_;
    std::map<std::tuple<int32_t, bool, const ColorTable*>, size_t> index_;
};

// The placement of a reference's definition under the context that holds the reference.
void placeChild(const ModelElement& part, const DrawContext& ctx, DrawContext& child) {
    child.translation = ctx.place(part.position);
    child.matrix = ctx.matrix * part.matrix;
    child.det = static_cast<const PartElement&>(part).orientationSign * ctx.det;
    child.colour = resolveColor(part.colour, ctx.colour, tableOf(ctx));
}

class SceneBuilder {
public:
    explicit SceneBuilder(const SceneOptions& options) : options_(options) {}

    Scene scene;

    // The elements of a model (the file's model or a sub-model) into the node, the model's own
    // faces as the node's mesh; `inverted` turns the whole model round.
    void walkModel(const ElementList& model, int node, int32_t colour, bool inverted, int lastStep);

private:
    // A reference of a model: a sub-model's node with its own walk below, or a part's node with
    // the part's mesh; nothing for hidden, missing, empty or self-including definitions.
    void placeReference(const ModelElement& part, int parent, const DrawContext& ctx);
    // The mesh of a definition under the reference's context (made once), or -1 without faces.
    int meshFor(const ElementList& def, const DrawContext& ctx);
    // Every face below a definition into `faces`, in the space of the mesh being made.
    void flatten(const ElementList& def, const DrawContext& parent, DrawContext& child, MeshFaces& faces, int depth);
    // A new node under `parent` with the reference's placement; its index.
    int addNode(const std::string& name, const ModelElement& part, int parent);

    const SceneOptions& options_;
    std::map<std::tuple<const ElementList*, int32_t, bool, bool, const ColorTable*>, int> meshes_;
    std::unordered_set<const ElementList*> open_;  // the models being walked, to stop a model that holds itself
};

void SceneBuilder::walkModel(const ElementList& model, int node, int32_t colour, bool inverted, int lastStep) {
    if (open_.size() >= kMaxDepth || !open_.insert(&model).second) return;
    DrawContext ctx = DrawContext::top(Mat3(), colour, &model.colors.table());
    ModelDrawOptions steps;
    steps.lastStep = lastStep;
    PartMesh own{model.name(), {}, {}};
    MeshFaces faces(own);
    forEachInSteps(model, steps, [&](int32_t, const ModelElement& e, bool) {
        prepareTopElement(ctx, e, true);
        ctx.inverted = ctx.inverted != inverted;
        if (e.type == TYPE_BFC) applyBfc(static_cast<const BfcElement&>(e), ctx);
        else if (e.type == TYPE_PART) placeReference(e, node, ctx);
        else if (e.type == TYPE_TRIANGLE || e.type == TYPE_QUAD) faces.add(e, ctx);
        else if (e.type == TYPE_OPTLINE) faces.addOptionalLine(e, ctx);
        finishTopElement(ctx, e);
    });
    open_.erase(&model);
    if (own.groups.empty()) return;
    scene.triangles += static_cast<int64_t>(own.triangleCount());
    scene.nodes[static_cast<size_t>(node)].mesh = static_cast<int>(scene.meshes.size());
    scene.meshes.push_back(std::move(own));
}

int SceneBuilder::addNode(const std::string& name, const ModelElement& part, int parent) {
    const int index = static_cast<int>(scene.nodes.size());
    scene.nodes.push_back(SceneNode{name, part.matrix, part.position, -1, {}});
    scene.nodes[static_cast<size_t>(parent)].children.push_back(index);
    return index;
}

void SceneBuilder::placeReference(const ModelElement& part, int parent, const DrawContext& ctx) {
    if (part.hidden || !part.definition) return;
    const ElementList* def = modelToDraw(*part.definition, options_.studs ? 3 : 0);
    if (!def) return;
    const int32_t colour = resolveColor(part.colour, ctx.colour, tableOf(ctx));
    if (isSubModel(*def)) {
        if (open_.count(def)) return;
        walkModel(*def, addNode(def->name(), part, parent), colour, ctx.inverted, -1);
        return;
    }
    DrawContext local = ctx;
    local.colour = colour;
    const int mesh = meshFor(*def, local);
    if (mesh < 0) return;
    addNode(part.text, part, parent);
    scene.nodes.back().mesh = mesh;
    ++scene.partReferences;
    scene.triangles += static_cast<int64_t>(scene.meshes[static_cast<size_t>(mesh)].triangleCount());
}

// The mesh of a definition drawn in the context's colour, culling and inversion, in the
// definition's own space; made once for each such combination. -1 when it has no face.
int SceneBuilder::meshFor(const ElementList& def, const DrawContext& ctx) {
    const auto key = std::make_tuple(&def, ctx.colour, ctx.inverted, ctx.cull, ctx.colourTable);
    const auto found = meshes_.find(key);
    if (found != meshes_.end()) return found->second;
    PartMesh mesh{def.name(), {}, {}};
    MeshFaces faces(mesh);
    DrawContext child = ctx;
    child.matrix = Mat3();
    child.translation = Vec3();
    child.det = 1;
    flatten(def, ctx, child, faces, 1);
    int index = -1;
    if (!mesh.groups.empty()) {
        index = static_cast<int>(scene.meshes.size());
        scene.meshes.push_back(std::move(mesh));
    }
    meshes_.emplace(key, index);
    return index;
}

// The faces of a definition and of everything it refers to, with the rules of the drawing.
void SceneBuilder::flatten(const ElementList& def, const DrawContext& parent, DrawContext& child, MeshFaces& faces,
                           int depth) {
    const ElementList* model = modelToDraw(def, options_.studs ? 3 : 0);
    if (!model || depth > kMaxDepth || !open_.insert(model).second) return;
    enterDefinition(parent, child, *model);
    for (const ElementPtr& e : model->elements()) {
        if (!e || e->hidden) continue;
        settleElement(parent, child);
        if (e->type == TYPE_BFC) {
            applyBfc(static_cast<const BfcElement&>(*e), child);
            continue;  // the only element that leaves an INVERTNEXT pending
        }
        if (e->type == TYPE_PART && e->definition) {
            DrawContext grandchild = child;
            placeChild(*e, child, grandchild);
            flatten(*e->definition, child, grandchild, faces, depth + 1);
        } else if (e->type == TYPE_TRIANGLE || e->type == TYPE_QUAD) {
            faces.add(*e, child);
        } else if (e->type == TYPE_OPTLINE) {
            faces.addOptionalLine(*e, child);
        }
        child.invertNext = false;
    }
    open_.erase(model);
}

}  // namespace

Scene buildScene(const ElementList& model, const SceneOptions& options) {
    SceneBuilder builder(options);
    builder.scene.colours = &model.colors.table();
    builder.scene.nodes.push_back(SceneNode{model.name(), Mat3(), Vec3(), -1, {}});
    builder.walkModel(model, 0, options.mainColour, false, options.lastStep);
    return std::move(builder.scene);
}

}  // namespace talvo
