/*
 * Places a part or sub-model by colour, position, matrix and file name, and links the name to a
 * shared definition. A point p of the definition lies at matrix * p + position in the model. Each
 * link taken from the definition source has to be given back once, so a new file is linked after
 * the old link is dropped. Code that changes the matrix must also refresh the orientation sign
 * kept beside it. Without a definition the reference keeps its name and can still be written, but
 * moving, rotating and measuring it do nothing.
 */
#include "geometry/part_element.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

#include "color/color_table.h"
#include "common/context.h"
#include "common/number_format.h"
#include "common/number_parser.h"
#include "common/text.h"
#include "geometry/definition_source.h"
#include "geometry/element_list.h"
#include "geometry/export_context.h"
#include "geometry/meta_elements.h"
#include "geometry/value_limits.h"
#include "library/library_files.h"
#include "library/part_index.h"

namespace talvo {

namespace {

// Halves away from zero.
double roundHalfAway(double v) { return std::round(v); }

void roundPosition(Vec3& p) {
    p.x = roundHalfAway(p.x) + 0.0;  // + 0.0 turns -0 into 0
    p.y = roundHalfAway(p.y) + 0.0;
    p.z = roundHalfAway(p.z) + 0.0;
}

// The name is a view into the line that was read and is valid no longer than that line; parse
// copies it. v holds the position in 0 to 2 and the matrix in 3 to 11.
struct Placement {
    int32_t colour;
    float v[12];
    std::string_view name;
};

// "1 colour x y z a b c d e f g h i name": the name is the rest of the line after the
// fourteen numbers, without its surrounding white space, blanks inside it kept.
bool readPlacement(LineText line, bool hexColour, Placement& out) {
    Scanner s{line.data(), line.data() + line.size()};
    int64_t lineType = 0;
    if (!scanDecimal(s, lineType, INT32_MIN, INT32_MAX)) return false;
    if (!scanColour(s, hexColour, out.colour)) return false;
    for (float& f : out.v)
        if (!scanFiniteFloat(s, f)) return false;
    // The name must be separated from the last number.
    if (s.atEnd() || !isWhite(*s.p)) return false;
    s.skipWhite();
    const char* e = s.end;
    while (e > s.p && isWhite(e[-1])) --e;
    // Nothing but white space after the numbers means there is no name, and the line is refused.
    if (e == s.p) return false;
    out.name = std::string_view(s.p, static_cast<size_t>(e - s.p));
    return true;
}

bool isDocumentModel(const std::string& name) {
    const PartHandle h = partIndex().find(name);
    // Handle 0 means the index does not know the name. Such a name is not a document model, so
    // exportsAsOneLine keeps it as a reference in mode 1.
    return h != 0 && handleCategory(h) == kCategoryDocument;
}

}  // namespace

PartElement::PartElement() : ModelElement(TYPE_PART) {
    geometric = 1;
    content = 1;
}

PartElement::~PartElement() { dropDefinition(); }

void PartElement::dropDefinition() {
    // While the source is emptying itself nothing is given back to it; the pointer is just
    // cleared. Clearing it also makes a second call harmless, so a link is not released twice.
    if (definition && !definitionSource().emptying()) definitionSource().release(definition->handle);
    definition = nullptr;
}

bool PartElement::linkDefinition(const std::string& name) {
    // Overwrites the pointer without releasing what it held, so dropDefinition has to come first.
    definition = definitionSource().acquire(name);
    return definition != nullptr;
}

void PartElement::matrixChanged() {
    identityMatrix = matrix.isIdentity() ? 1 : 0;
    orientationSign = talvo::orientationSign(matrix);
}

bool PartElement::parse(LineText line) {
    Placement p;
    // The hexadecimal colour reading is tried after the decimal one has failed. If both fail, the
    // element is still unchanged, because its fields are set from here on.
    if (!readPlacement(line, false, p) && !readPlacement(line, true, p)) return false;
    colour = p.colour;
    position = Vec3(p.v[0], p.v[1], p.v[2]);
    matrix = Mat3(p.v[3], p.v[4], p.v[5], p.v[6], p.v[7], p.v[8], p.v[9], p.v[10], p.v[11]);
    matrixChanged();
    text = std::string(p.name);
    dropDefinition();
    // The result is not passed on: a line whose file cannot be linked is still a valid reference
    // and keeps its name for writing.
    linkDefinition(text);
    return true;
}

bool PartElement::write(std::string& out) const {
    if (ghost) out += "0 GHOST ";
    out += "1 ";
    appendColour(out, colour);
    for (int a = 0; a < 3; ++a) {
        out += ' ';
        appendFileNumber(out, position[a]);
    }
    appendFileMatrix(out, matrix.m);
    out += ' ';
    out += text;
    out += '\n';
    return true;
}

void PartElement::rotate(const Mat3& R, int mode, const PlacementOptions& options) {
    if (!definition) return;
    if (mode == 0) {
        if (options.rotateViaOrigin) {
            matrix = R * matrix;
        } else {
            const Vec3 c = definition->centre();
            const Mat3 old = matrix;
            const Mat3 turned = R * matrix;
            // Keeps the definition's centre where it was while the part turns. With position 0, an
            // identity matrix, c = (10,0,0) and a quarter turn taking x to y, turned * c is
            // (0,10,0) and the position becomes (10,-10,0), which puts the centre back at
            // (10,0,0). The rounding below can then shift it by up to half a unit on each axis.
            position = position + old * c - turned * c;
            matrix = turned;
            roundPosition(position);
        }
    } else if (mode == 1) {
        // Mode 1 turns the whole placement about the model's origin, so the position moves too;
        // mode 2 replaces the matrix and leaves the position.
        position = R * position;
        matrix = R * matrix;
        cleanNearZero(position);
    } else if (mode == 2) {
        matrix = R;
    }
    cleanNearZero(matrix);
    matrixChanged();
}

void PartElement::move(const Vec3& v, int mode, const PlacementOptions& options) {
    if (!definition) return;
    if (mode == 0) {
        const Vec3 g = options.gridStep;
        // In mode 0, v counts grid steps along the part's own axes. With v = (1,0,0), a step of 20
        // and a matrix that takes x to y, the part moves by (0,20,0). Mode 1 adds v in model axes
        // and mode 2 sets it as the position.
        position = position + matrix * Vec3(v.x * g.x, v.y * g.y, v.z * g.z);
    } else if (mode == 1) {
        position = position + v;
    } else if (mode == 2) {
        position = v;
    }
    roundPosition(position);
}

void PartElement::applyBlockTransform(const Mat3& M, const Vec3& t) {
    matrix = M * matrix;
    // Applying M and t to matrix * p + position gives (M * matrix) * p + (M * position + t), hence
    // t goes into the position alone.
    position = M * position + t;
    // Cleared without a comparison, so 0 does not prove that the matrix differs from the identity.
    identityMatrix = 0;
    orientationSign = talvo::orientationSign(matrix);
}

ScreenBox PartElement::screenBox(const Mat3& V) const {
    ScreenBox box;
    if (!definition) return box;
    const Vec3 c = definition->centre();
    const Vec3 ref = V * (matrix * c + position);
    for (const Vec3& corner : definition->corners()) {
        const Vec3 s = V * (matrix * corner + position);
        // A rotated box can have its extremes at any corner, so all of them are projected. The
        // clamp keeps far-off coordinates within the range of int, outside which the conversion is
        // undefined.
        box.add(static_cast<int>(std::clamp(s.x, -1e9, 1e9)), static_cast<int>(std::clamp(s.y, -1e9, 1e9)));
    }
    box.centreX = static_cast<int>(std::clamp(ref.x, -1e9, 1e9));
    box.centreY = static_cast<int>(std::clamp(ref.y, -1e9, 1e9));
    return box;
}

bool PartElement::definitionCentre(Vec3& centre) const {
    if (!definition) return false;
    centre = definition->centre();
    return true;
}

int PartElement::edit() {
    std::string name = text;
    if (!ui().selectPartFile(name)) return 0;
    const std::string_view kept = trimmedView(name);
    if (kept.empty() || refuseValue(fileNameProblem(kept))) return 0;
    changeFile(std::string(kept));
    return 2;
}

bool PartElement::assignFile(const std::string& name, const Vec3& point, bool centred,
                             const PlacementOptions& options) {
    dropDefinition();
    const bool found = linkDefinition(name);
    const Vec3 g = options.gridStep;
    if (found) {
        const Vec3 c = definition->centre();
        if (centred) {
            position = point - c;
            snapToGrid(position, g);
        } else {
            // Puts the low corner of the definition's box, taken before the matrix, at the point.
            // A centre of (0,4,0) and a size of (20,8,20) give lo = (-10,0,-10); the point
            // (5.7,0,0) then gives d = (15.7,0,10), cut to (15,0,10).
            const Vec3 lo = c - definition->size() * 0.5;
            const Vec3 d = point - lo;
            position = Vec3(std::trunc(d.x) + 0.0, std::trunc(d.y) + 0.0, std::trunc(d.z) + 0.0);
        }
        orientationSign = talvo::orientationSign(matrix);
    } else {
        position = point;
        snapToGrid(position, g);
    }
    // The name is kept even when it could not be linked; the return value tells the caller.
    text = name;
    colour = 0;
    return found;
}

bool PartElement::changeFile(const std::string& name) {
    dropDefinition();
    text = name;
    return linkDefinition(name);
}

void PartElement::releaseDefinition(const ElementList* model) {
    if (!definition) return;
    // With a model given, only a link to that very model is cut. With null, a link to any document
    // model is cut, while links to other definitions stay.
    if (model ? definition == model : handleCategory(definition->handle) == kCategoryDocument) {
        definitionSource().release(definition->handle);
        definition = nullptr;
    }
}

void PartElement::snapToRotatedGrid(const PlacementOptions& options) {
    // Turns the grid steps into model axes. Steps of (20,8,10) under a quarter turn about z become
    // (-8,20,10), and the signs are dropped because a step is a length.
    const Vec3 g = matrix * options.gridStep;
    snapToGrid(position, Vec3(std::fabs(g.x), std::fabs(g.y), std::fabs(g.z)));
}

bool PartElement::definitionHasCycle() const { return definition && definition->hasCycle(); }

namespace {

// The file a moved library part now lives in ("~Moved to NEW" as its first line gives NEW.dat).
std::optional<std::string> movedTo(const ElementList* definition) {
    if (!definition) return std::nullopt;
    const ModelElement* first = definition->at(0);
    // Only a plain comment as the very first element marks a moved part; a WRITE comment with the
    // same words does not.
    if (!first || first->type != TYPE_COMMENT || static_cast<const CommentElement*>(first)->isWrite) return std::nullopt;
    const std::vector<std::string_view> words = splitWords(first->text);
    if (words.size() < 3 || !equalsNoCase(words[0], "~moved") || !equalsNoCase(words[1], "to")) return std::nullopt;
    return std::string(words[2]) + ".dat";
}

}  // namespace

// The chain is followed to its end before anything changes: a missing file or a chain longer
// than the bound (a cycle of moves) leaves the reference on its own file.
bool PartElement::upgradeMoved(bool checkOnly) {
    std::optional<std::string> name = movedTo(definition);
    // With checkOnly, true means there is something to upgrade. Without it, true also covers a
    // part that has not moved.
    if (checkOnly) return name.has_value();
    if (!name) return true;
    // Each file acquired on the way is either kept as the new link or released before the next
    // one. If A moved to B and B to C, B is acquired and released again, then C is acquired and
    // kept.
    for (int moves = 1; moves <= kMaxMoveChain; ++moves) {
        ElementList* next = definitionSource().acquire(*name);
        if (!next) return false;
        // A file that was not found is kept as an empty definition: no part to upgrade to.
        const bool missing = definitionSource().wasMissing(*name);
        std::optional<std::string> further = missing ? std::nullopt : movedTo(next);
        if (!missing && !further) {
            dropDefinition();
            // The link acquired for next passes to this element, so it is not released here.
            definition = next;
            text = *name;
            return true;
        }
        // The next name was already copied into a string of its own, so it does not depend on the
        // definition given back here.
        definitionSource().release(next->handle);
        if (missing) return false;
        name = std::move(further);
    }
    return false;
}

bool PartElement::exportsAsOneLine(int mode) const { return mode == 1 && !isDocumentModel(text); }

bool PartElement::writeFlat(ExportContext& ctx, const Vec3& t, const Mat3& M, int32_t inheritedColour) const {
    const ColorTable& table = ctx.colours ? *ctx.colours : defaultColorTable();
    if (exportsAsOneLine(ctx.mode)) {
        std::string line = "1 ";
        appendColour(line, flatColour(colour, inheritedColour, table));
        // The surrounding transform is folded into the line, so the reference lands where M and t
        // would have taken it.
        const Vec3 p = M * position + t;
        const Mat3 m = M * matrix;
        for (int a = 0; a < 3; ++a) {
            line += ' ';
            appendFileNumber(line, p[a]);
        }
        appendFileMatrix(line, m.m);
        line += ' ' + text + '\n';
        return ctx.put(line);
    }
    // Nothing to flatten is not a failure; the export goes on without this reference.
    if (!definition) return true;
    const int32_t c = flatColour(colour, inheritedColour, table);
    const Mat3 M2 = M * matrix;
    const Vec3 t2 = M * position + t;
    for (const ElementPtr& e : definition->elements()) {
        // A CLEAR written from inside a definition would empty the export file, including what
        // came before this reference.
        if (!e || e->ghost || e->type == TYPE_CLEAR || e->type == TYPE_BUFEXCHG) continue;
        // The children get the combined transform and this reference's resolved colour as the
        // inherited one; nested references repeat the same step. The first failed write ends the
        // export.
        if (!e->writeFlat(ctx, t2, M2, c)) return false;
    }
    return true;
}

std::unique_ptr<ModelElement> PartElement::clone() const {
    auto e = std::make_unique<PartElement>();
    copyCommonTo(*e);
    // Takes a further link to the same definition, because the copy and the original each release
    // their own.
    if (definition) e->definition = definitionSource().acquire(definition->handle);
    e->orientationSign = orientationSign;
    return e;
}

void PartElement::swapState(ModelElement& other) {
    ModelElement::swapState(other);
    std::swap(orientationSign, static_cast<PartElement&>(other).orientationSign);
}

void PartElement::collectComments(std::vector<std::string>& list, int flags) const {
    // Bit 2 is COMMENTS_PARTS. The flags are handed down unchanged, so references inside the
    // definition are followed as well.
    if (!definition || !(flags & 2)) return;
    for (const ElementPtr& e : definition->elements())
        if (e) e->collectComments(list, flags);
}

bool PartElement::describe(ElementDescription& d) const {
    const ColorTable& table = d.colors ? *d.colors : defaultColorTable();
    d.colorName = colorName(table, colour);
    std::string pos;
    for (int a = 0; a < 3; ++a) {
        if (a) pos += ',';
        appendNumber(pos, position[a]);
    }
    d.position = pos;
    char buf[256];
    const double* m = matrix.m;
    std::snprintf(buf, sizeof buf, "%.3f,%.3f,%.3f %.3f,%.3f,%.3f %.3f,%.3f,%.3f", m[0], m[1], m[2], m[3], m[4], m[5],
                  m[6], m[7], m[8]);
    d.matrix = buf;
    // A file that was not found keeps an empty definition once the user chose to go on loading.
    if (!definition || definitionSource().wasMissing(text)) {
        d.status = "FILE NOT FOUND!";
        d.type = TYPE_PART | DESCRIBE_NOT_FOUND;
        // Looked up by name, because there may be no definition to take the handle from.
        d.handle = partIndex().find(text);
        return true;
    }
    d.handle = definition->handle;
    d.type = TYPE_PART;
    d.status.clear();
    if (hidden) {
        d.status = "Hidden";
        d.type |= DESCRIBE_HIDDEN;
    }
    if (ghost) {
        d.type |= DESCRIBE_GHOST;
        // The type carries both marks, but the status shows one word, and "Hidden" goes before
        // "Ghost".
        if (d.status.empty()) d.status = "Ghost";
    }
    return true;
}

}  // namespace talvo
