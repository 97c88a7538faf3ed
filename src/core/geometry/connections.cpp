#include "geometry/connections.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "common/text.h"
#include "geometry/element.h"
#include "geometry/element_list.h"

namespace talvo {

namespace {

constexpr double kStudPitch = 20;
constexpr double kSamePoint = 0.5;     // points closer than this are one
constexpr double kUpright = 0.999;     // the cosine within which a direction counts as -y
const Vec3 kPartUp{0, -1, 0};

// The stud primitives of the 20-unit system, upper case without ".DAT". Duplo, Scala and Quatro
// studs, the placeholder studline.dat and extensions such as stud2s2e.dat do not count.
constexpr std::array<std::string_view, 17> kStuds = {
    "STUD",  "STUD2",  "STUDA",  "STUD2A",  "STUD6", "STUD6A", "STUD9",  "STUD10", "STUD13",
    "STUD15", "STUD17", "STUD17A", "STUD26", "STUDEL", "STUDP01", "STUDX", "STUDXA"};
constexpr std::array<std::string_view, 14> kTubes = {
    "STUD3",  "STUD3A",  "STUD4",   "STUD4A", "STUD4H", "STUD4O",  "STUD4OD",
    "STUD12", "STUD16",  "STUD16A", "STUD16OD", "STUD18A", "STUD21A", "STUD22A"};

bool listed(std::string_view name, const auto& list) { return std::find(list.begin(), list.end(), name) != list.end(); }

// The file's bare name in upper case without the folder of high- and low-resolution primitives
// and without ".DAT"; empty when it does not end in ".DAT".
std::string bareName(std::string_view fileName) {
    std::string name = upperAscii(fileName);
    for (std::string_view folder : {"48\\", "48/", "8\\", "8/"})
        if (name.starts_with(folder)) name.erase(0, folder.size());
    if (!name.ends_with(".DAT")) return {};
    name.resize(name.size() - 4);
    return name;
}

// Tubes whose names have variants by suffix: stud4f1n, stud4s, stud4s2, stud23, stud23d, stud2s.
bool tubeFamily(std::string_view name) {
    return name.starts_with("STUD4F") || name.starts_with("STUD4S") || name.starts_with("STUD23") ||
           name == "STUD2S" || name == "STUD2S2";
}

ConnectionPoint placed(const ConnectionPoint& c, const Mat3& M, const Vec3& t) {
    return {M * c.position + t, normalized(M * c.up)};
}

void addPlaced(std::vector<ConnectionPoint>& to, const std::vector<ConnectionPoint>& from, const ModelElement& e) {
    for (const ConnectionPoint& c : from) to.push_back(placed(c, e.matrix, e.position));
}

bool upright(const ConnectionPoint& c) { return dot(c.up, kPartUp) > kUpright; }

bool holds(const std::vector<ConnectionPoint>& points, const Vec3& p) {
    return std::any_of(points.begin(), points.end(),
                       [&](const ConnectionPoint& c) { return length(c.position - p) < kSamePoint; });
}

void addOnce(std::vector<ConnectionPoint>& points, const Vec3& p) {
    if (!holds(points, p)) points.push_back({p, kPartUp});
}

// The centres of the grid cells along one axis of the footprint [lo, hi], laid through `phase`
// (a stud's coordinate) when there is one, else centred in the footprint.
std::vector<double> gridCentres(double lo, double hi, const double* phase) {
    const long cells = std::lround((hi - lo) / kStudPitch);
    std::vector<double> out;
    if (cells < 1) return out;
    double first = (lo + hi) / 2 - (static_cast<double>(cells) - 1) * kStudPitch / 2;
    if (phase) first += std::remainder(*phase - first, kStudPitch);
    for (long k = 0; k < cells; ++k) out.push_back(first + static_cast<double>(k) * kStudPitch);
    return out;
}

// The grid under the bottom face: under every upward stud first, then the footprint's cells.
void addGridReceptors(Connections& c, const ElementList& definition) {
    const ListBox& box = definition.bounds();
    if (!box.box.holdsPoints()) return;
    const double bottom = box.box.hi.y;
    const ConnectionPoint* phase = nullptr;
    for (const ConnectionPoint& s : c.studs)
        if (upright(s)) {
            if (!phase) phase = &s;
            addOnce(c.receptors, Vec3(s.position.x, bottom, s.position.z));
        }
    const std::vector<double> xs = gridCentres(box.box.lo.x, box.box.hi.x, phase ? &phase->position.x : nullptr);
    const std::vector<double> zs = gridCentres(box.box.lo.z, box.box.hi.z, phase ? &phase->position.z : nullptr);
    for (double z : zs)
        for (double x : xs) addOnce(c.receptors, Vec3(x, bottom, z));
}

// For a part without a grid: its upright tubes on the bottom face, the others where they are.
void addTubeReceptors(Connections& c, const ElementList& definition) {
    const double bottom = definition.bounds().box.hi.y;
    for (const ConnectionPoint& t : c.tubes) {
        if (!upright(t)) c.receptors.push_back(t);
        else addOnce(c.receptors, Vec3(t.position.x, bottom, t.position.z));
    }
}

}  // namespace

StudKind studKindOf(std::string_view fileName) {
    const std::string name = bareName(fileName);
    if (listed(name, kStuds) || name.starts_with("STUD-LOGO") || name.starts_with("STUD2-LOGO")) return StudKind::Stud;
    if (listed(name, kTubes) || tubeFamily(name)) return StudKind::Tube;
    return StudKind::None;
}

Connections findConnections(const ElementList& definition) {
    Connections c;
    for (const ElementPtr& e : definition.elements()) {
        if (!e || e->hidden || e->type != TYPE_PART) continue;
        const StudKind kind = studKindOf(e->text);
        if (kind != StudKind::None) {
            const ConnectionPoint p = placed(ConnectionPoint{}, e->matrix, e->position);
            (kind == StudKind::Stud ? c.studs : c.tubes).push_back(p);
        } else if (e->definition && e->definition != &definition) {
            const Connections& inner = connectionsOf(*e->definition);
            addPlaced(c.studs, inner.studs, *e);
            addPlaced(c.tubes, inner.tubes, *e);
        }
    }
    addGridReceptors(c, definition);
    if (c.receptors.empty()) addTubeReceptors(c, definition);
    return c;
}

const Connections& connectionsOf(const ElementList& definition) {
    if (const Connections* kept = definition.keptConnections()) return *kept;
    return definition.keepConnections(std::make_unique<Connections>(findConnections(definition)));
}

}  // namespace talvo
