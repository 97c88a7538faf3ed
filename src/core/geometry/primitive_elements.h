// The drawing primitives of LDraw line types 2 to 5: edge line, triangle, quadrilateral and
// optional line. One family: each class adds points to the one before and keeps its geometry
// in the base element.
#pragma once

#include "geometry/element.h"

namespace talvo {

class LineElement : public ModelElement {
public:
    LineElement() : LineElement(TYPE_LINE) {}

    bool isEditable() const override;
    int edit() override;
    bool parse(LineText line) override;
    bool write(std::string& out) const override;
    bool writeFlat(ExportContext& ctx, const Vec3& t, const Mat3& M, int32_t inheritedColour) const override;
    std::unique_ptr<ModelElement> clone() const override;
    bool describe(ElementDescription& d) const override;
    // Lines, faces and optional lines by the type code (drawn in render/element_drawing.cpp).
    void draw(Renderer& r, int32_t id, DrawContext& ctx) const override;
    void drawTranslated(Renderer& r, int32_t id, DrawContext& ctx) const override;

    // The LDraw line type written for this element (2 to 5).
    int lineType() const { return type - TYPE_LINE + 2; }
    // The caption of the point dialog ("Modify line", ...).
    const char* editCaption() const;

protected:
    explicit LineElement(int typeCode);

private:
    void appendStatement(std::string& out, int32_t c, const Mat3& M, const Vec3& t) const;
};

class TriangleElement : public LineElement {
public:
    TriangleElement() : TriangleElement(TYPE_TRIANGLE) {}
    std::unique_ptr<ModelElement> clone() const override;

    // Sets the three points and the colour at once.
    void set(const Vec3& p0, const Vec3& p1, const Vec3& p2, int32_t colour);

protected:
    explicit TriangleElement(int typeCode) : LineElement(typeCode) {}
};

class QuadElement : public TriangleElement {
public:
    QuadElement() : QuadElement(TYPE_QUAD) {}
    std::unique_ptr<ModelElement> clone() const override;

protected:
    explicit QuadElement(int typeCode) : TriangleElement(typeCode) {}
};

// p0, p1 are the line; p2, p3 the control points, which move and turn with it.
class OptionalLineElement : public QuadElement {
public:
    OptionalLineElement() : QuadElement(TYPE_OPTLINE) {}
    std::unique_ptr<ModelElement> clone() const override;
};

}  // namespace talvo
