// The model element base: one element per kept LDraw statement, with the common fields and
// the virtual operations every element class answers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/math.h"
#include "common/part_handle.h"
#include "geometry/placement_options.h"

namespace talvo {

class ElementList;
class GroupElement;
class Renderer;
struct DrawContext;
struct ExportContext;

enum ElementType : int {
    TYPE_STEP = 1,
    TYPE_COMMENT = 2,
    TYPE_PART = 3,
    TYPE_LINE = 4,
    TYPE_TRIANGLE = 5,
    TYPE_QUAD = 6,
    TYPE_OPTLINE = 7,
    TYPE_ROTSTEP = 10,
    TYPE_ROTSTEP_END = 11,
    TYPE_BACKGROUND = 12,
    TYPE_BFC = 13,
    TYPE_CLEAR = 14,
    TYPE_BUFEXCHG = 15,
    TYPE_UNREADABLE = 16,  // a line the reader could not use, kept as it was read
    TYPE_GROUP = 256,
};

// Flags carried in the upper bits of the type that describe() returns.
constexpr int DESCRIBE_HIDDEN = 0x10000;
constexpr int DESCRIBE_NOT_FOUND = 0x20000;
constexpr int DESCRIBE_GHOST = 0x40000;

// The list name of a type code ("PART", "Line", ...), empty for unknown codes.
const char* elementListName(int typeCode);

// Integer screen box of an element under a view matrix.
struct ScreenBox {
    int left = 32000, top = 32000, right = -32000, bottom = -32000;
    int centreX = 0, centreY = 0;
    bool empty() const { return right < left || bottom < top; }
    void add(int x, int y);
    void finish();  // computes the centre
};

class ColorTable;

// The six columns of an element-list row.
struct ElementDescription {
    const ColorTable* colors = nullptr;  // in: the table that names colours (default table when none)
    std::string colorName, position, matrix, status;
    PartHandle handle = 0;  // 0 none, 0xFFFFFFFF a group
    int type = 0;           // type code with the DESCRIBE_* flags
};

// Line text handed to parse(): the whole (trimmed) statement.
using LineText = std::string_view;

class ModelElement {
public:
    explicit ModelElement(int typeCode) : type(typeCode) {}
    virtual ~ModelElement();
    ModelElement(const ModelElement&) = delete;
    ModelElement& operator=(const ModelElement&) = delete;

    // Turns the element by R: mode 0 about its own centre (a part: about its origin or its
    // centre as the options say), 1 about the model's origin, 2 (parts) to the matrix R.
    virtual void rotate(const Mat3& R, int mode, const PlacementOptions& options);
    // Moves the element: mode 0 by v grid steps, 1 by v then (primitives) onto the grid, 2 to v.
    virtual void move(const Vec3& v, int mode, const PlacementOptions& options);
    virtual void applyBlockTransform(const Mat3& M, const Vec3& t);
    virtual ScreenBox screenBox(const Mat3& V) const;
    virtual bool definitionCentre(Vec3& centre) const;
    virtual bool isEditable() const;
    virtual int edit();
    virtual bool parse(LineText line);
    // Appends the element's file form (lines ending in '\n') to out.
    virtual bool write(std::string& out) const;
    virtual bool writeFlat(ExportContext& ctx, const Vec3& t, const Mat3& M, int32_t inheritedColour) const;
    virtual void setColor(int32_t c);
    virtual int typeCode() const;
    virtual std::unique_ptr<ModelElement> clone() const;
    virtual void collectComments(std::vector<std::string>& list, int flags) const;
    virtual void draw(Renderer& r, int32_t id, DrawContext& ctx) const;
    virtual void drawTranslated(Renderer& r, int32_t id, DrawContext& ctx) const;
    virtual bool describe(ElementDescription& d) const;

    // What the undo history asks of an element (edit/edit_history.cpp):
    //   stateCopy: a detached copy of everything the element holds, its group and a group's
    //     member list included (not the selected flag); it stands in for no element.
    //   swapState: exchanges that state with such a copy of the same class, so that the
    //     element itself (and every pointer to it) stays while its contents go back or forth.
    //   forgetLinks: drops the group and member pointers without telling the elements they
    //     name, before the history deletes an element no model holds any more.
    virtual std::unique_ptr<ModelElement> stateCopy() const;
    virtual void swapState(ModelElement& other);
    virtual void forgetLinks();

    // Geometry shared by the drawing primitives.
    int boxPointCount() const;   // 2 lines and optional lines, 3 triangles, 4 quads, 0 others
    int heldPointCount() const;  // 2 lines, 3 triangles, 4 quads and optional lines, 0 others
    Vec3 pointsCentre() const;
    ScreenBox vertexScreenBox(int k, const Mat3& V) const;
    void moveVertex(int k, const Vec3& v, const PlacementOptions& options);  // by v grid steps
    bool isPrimitive() const { return type >= TYPE_LINE && type <= TYPE_OPTLINE; }
    // The type code with the hidden and ghost flags of describe().
    int describeType() const {
        return type | (hidden ? DESCRIBE_HIDDEN : 0) | (ghost ? DESCRIBE_GHOST : 0);
    }

    // Every element of a model carries these fields, so they are laid out without gaps and the
    // flags (each 0 or 1) take a byte each.
    GroupElement* group = nullptr;
    Vec3 points[4];
    Vec3 position;
    Mat3 matrix;
    std::string text = "Unknown";
    ElementList* definition = nullptr;
    int type;
    int32_t colour = -1;
    int8_t ghost = 0;
    int8_t selected = 0;
    int8_t stepBreak = 0;
    int8_t hidden = 0;
    int8_t identityMatrix = 1;
    int8_t geometric = 0;
    int8_t content = 0;

protected:
    // Copies the common fields into a clone (not the group, selection or definition).
    void copyCommonTo(ModelElement& e) const;
    // A default-constructed T with the common fields copied.
    template <class T>
    std::unique_ptr<ModelElement> cloneAs() const {
        auto e = std::make_unique<T>();
        copyCommonTo(*e);
        return e;
    }
};

using ElementPtr = std::unique_ptr<ModelElement>;

// Extends [lo, hi] by the element under the placement (M, t); hidden elements are skipped.
void extendBounds(const ModelElement& e, const Mat3& M, const Vec3& t, Vec3& lo, Vec3& hi);

}  // namespace talvo
