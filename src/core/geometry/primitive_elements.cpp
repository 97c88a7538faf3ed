#include "geometry/primitive_elements.h"

#include "color/color_table.h"
#include "common/context.h"
#include "common/number_format.h"
#include "common/number_parser.h"
#include "geometry/export_context.h"
#include "geometry/value_limits.h"

namespace talvo {

namespace {

// "%d %ld %g..." or "%d %lx %g...": line type, colour, then x, y, z of each point. The
// element is changed only when every value was read.
bool readPrimitive(LineText line, int pointCount, bool hexColour, int32_t& colour, Vec3 points[4]) {
    Scanner s{line.data(), line.data() + line.size()};
    int64_t lineType = 0;
    if (!scanDecimal(s, lineType, INT32_MIN, INT32_MAX)) return false;
    int32_t c = 0;
    if (!scanColour(s, hexColour, c)) return false;
    float v[12];
    for (int i = 0; i < pointCount * 3; ++i)
        if (!scanFiniteFloat(s, v[i])) return false;
    colour = c;
    for (int k = 0; k < pointCount; ++k) points[k] = Vec3(v[3 * k], v[3 * k + 1], v[3 * k + 2]);
    return true;
}

// The value rounded to single precision. The volatile keeps the rounding: GCC 12 at -O2
// vectorises neighbouring double-to-float-to-double round trips of a loop into plain copies.
double toSingle(double v) {
    volatile float f = static_cast<float>(v);
    return static_cast<double>(f);
}

}  // namespace

LineElement::LineElement(int typeCode) : ModelElement(typeCode) {
    geometric = 1;
    content = 1;
}

bool LineElement::isEditable() const { return true; }

const char* LineElement::editCaption() const {
    switch (type) {
        case TYPE_TRIANGLE: return "Modify triangle";
        case TYPE_QUAD: return "Modify quad";
        case TYPE_OPTLINE: return "Modify optional line";
        default: return "Modify line";
    }
}

int LineElement::edit() {
    const int n = heldPointCount();
    Vec3 pts[4];
    for (int k = 0; k < 4; ++k) pts[k] = points[k];
    if (!ui().editPoints(editCaption(), n, pts) || refuseValue(pointsProblem(pts, n))) return 0;
    // The dialog works in single precision, like the file.
    for (int k = 0; k < n; ++k) points[k] = Vec3(toSingle(pts[k].x), toSingle(pts[k].y), toSingle(pts[k].z));
    return 2;
}

bool LineElement::parse(LineText line) {
    const int n = heldPointCount();
    return readPrimitive(line, n, false, colour, points) || readPrimitive(line, n, true, colour, points);
}

// "<type> <colour> x y z ..." for the held points placed by (M, t), with a line end.
void LineElement::appendStatement(std::string& out, int32_t c, const Mat3& M, const Vec3& t) const {
    out += static_cast<char>('0' + lineType());
    out += ' ';
    appendColour(out, c);
    for (int k = 0; k < heldPointCount(); ++k) {
        const Vec3 p = M * points[k] + t;
        for (int a = 0; a < 3; ++a) {
            out += ' ';
            appendFileNumber(out, p[a]);
        }
    }
    out += '\n';
}

bool LineElement::write(std::string& out) const {
    if (ghost) out += "0 GHOST ";
    appendStatement(out, colour, Mat3(), Vec3());
    return true;
}

// Flat exports carry the points where the placement puts them and the colour resolved against
// the colour inherited from the part they belong to. A failed write fails the export.
bool LineElement::writeFlat(ExportContext& ctx, const Vec3& t, const Mat3& M, int32_t inheritedColour) const {
    std::string line;
    appendStatement(line, flatColour(colour, inheritedColour, ctx.colours ? *ctx.colours : defaultColorTable()), M, t);
    return ctx.put(line);
}

// The common fields include all four points, so a clone holds every point of its class.
std::unique_ptr<ModelElement> LineElement::clone() const { return cloneAs<LineElement>(); }
std::unique_ptr<ModelElement> TriangleElement::clone() const { return cloneAs<TriangleElement>(); }
std::unique_ptr<ModelElement> QuadElement::clone() const { return cloneAs<QuadElement>(); }
std::unique_ptr<ModelElement> OptionalLineElement::clone() const { return cloneAs<OptionalLineElement>(); }

bool LineElement::describe(ElementDescription& d) const {
    d.colorName = colorName(d.colors ? *d.colors : defaultColorTable(), colour);
    d.position.clear();
    for (int k = 0; k < heldPointCount(); ++k) {
        if (k) d.position += ' ';
        d.position += '(';
        for (int a = 0; a < 3; ++a) {
            if (a) d.position += ',';
            appendNumber(d.position, points[k][a]);
        }
        d.position += ')';
    }
    d.matrix = "------";
    d.handle = 0;
    d.status = hidden ? "Hidden" : elementListName(type);
    d.type = describeType();
    return true;
}

void TriangleElement::set(const Vec3& p0, const Vec3& p1, const Vec3& p2, int32_t c) {
    points[0] = p0;
    points[1] = p1;
    points[2] = p2;
    colour = c;
}

}  // namespace talvo
