// A type 1 line: a colour, a position, a 3x3 matrix and the name of the file it places, linked
// to that file's definition in the part cache.
#pragma once

#include <string>

#include "geometry/element.h"
#include "geometry/moved_parts.h"

namespace talvo {

class PartElement : public ModelElement {
public:
    PartElement();
    ~PartElement() override;

    void rotate(const Mat3& R, int mode, const PlacementOptions& options) override;
    void move(const Vec3& v, int mode, const PlacementOptions& options) override;
    void applyBlockTransform(const Mat3& M, const Vec3& t) override;
    ScreenBox screenBox(const Mat3& V) const override;
    bool definitionCentre(Vec3& centre) const override;
    bool isEditable() const override { return true; }
    int edit() override;
    bool parse(LineText line) override;
    bool write(std::string& out) const override;
    bool writeFlat(ExportContext& ctx, const Vec3& t, const Mat3& M, int32_t inheritedColour) const override;
    // Whether an export in the mode (0 primitives, 1 normal) writes this reference as one type 1
    // line rather than its definition taken apart: in normal mode, a part that is no sub-model
    // of the document.
    bool exportsAsOneLine(int mode) const;
    std::unique_ptr<ModelElement> clone() const override;
    void swapState(ModelElement& other) override;
    void collectComments(std::vector<std::string>& list, int flags) const override;
    bool describe(ElementDescription& d) const override;
    // The definition's elements with this placement and colour (render/element_drawing.cpp).
    void draw(Renderer& r, int32_t id, DrawContext& ctx) const override;
    void drawTranslated(Renderer& r, int32_t id, DrawContext& ctx) const override;

    // Links the definition for the name and places the part at the point: centred on it, or
    // with its box minimum there. False when the file was not found.
    bool assignFile(const std::string& name, const Vec3& point, bool centred, const PlacementOptions& options);
    // Gives the part another file. False when the new file was not found.
    bool changeFile(const std::string& name);
    // With a model: drops the definition if it is that model. Without: if it is a document sub-model.
    void releaseDefinition(const ElementList* model = nullptr);
    // Snaps the position to the grid turned into the part's frame.
    void snapToRotatedGrid(const PlacementOptions& options);
    // Replaces a renumbered library part by its new number, following chains of at most
    // kMaxMoveChain moves; false, with the file kept, when the chain is longer or ends in a
    // missing file. With checkOnly, tells whether the part is such a moved part.
    bool upgradeMoved(bool checkOnly);
    bool refersTo(const ElementList* model) const { return definition == model; }
    bool definitionHasCycle() const;

    // The matrix changed: recompute identityMatrix and orientationSign.
    void matrixChanged();

    int8_t orientationSign = 1;  // 1 or -1

    // Longest chain of moved files followed by one upgrade.
    static constexpr int kMaxMoveChain = 32;

private:
    bool linkDefinition(const std::string& name);
    void dropDefinition();
};

}  // namespace talvo
