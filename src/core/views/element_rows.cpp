/*
 * Turns a model's elements into the texts and icons of the list. elementRows picks which elements
 * get a row, and elementRow then builds one row from the element's own description of itself,
 * filling gaps from the part index. Flags in the described type carry states such as unresolved or
 * hidden from the element to the icon choice.
 */
#include "views/element_rows.h"

#include <cstdio>

#include "geometry/element_list.h"
#include "library/part_index.h"

namespace talvo {

namespace {

int typeIcon(int type) {
    switch (type) {
        case TYPE_STEP: return IconStep;
        case TYPE_COMMENT: return IconComment;
        case TYPE_PART: return IconPart;
        case TYPE_LINE: return IconLine;
        case TYPE_TRIANGLE: return IconTriangle;
        case TYPE_QUAD: return IconQuad;
        case TYPE_OPTLINE: return IconOptionalLine;
        case TYPE_ROTSTEP: return IconRotStep;
        case TYPE_ROTSTEP_END: return IconRotEnd;
        case TYPE_BACKGROUND: return IconBackground;
        case TYPE_BFC: return IconBfc;
        case TYPE_CLEAR: return IconClear;
        case TYPE_BUFEXCHG: return IconBufExchg;
        case TYPE_GROUP: return IconGroup;
        default: return IconUnknown;
    }
}

int rowIcon(int describedType) {
    if (describedType & DESCRIBE_NOT_FOUND) return IconUnresolved;
    if (describedType & DESCRIBE_GHOST) return IconGhost;
    if (describedType & DESCRIBE_HIDDEN) return IconHidden;
    // The flags share one integer with the type; the mask keeps the low 16 bits, which hold the
    // type.
    return typeIcon(describedType & 0xFFFF);
}

// The library's file name for the handle; an unresolved part names the file it asks for, so
// that the user sees which file is missing.
std::string partNumber(const ModelElement& e, const ElementDescription& d, const PartIndex& index) {
    if (e.type == TYPE_PART && (d.type & DESCRIBE_NOT_FOUND)) return e.text;
    // Handle 0 stands for no library part, so the index is not asked.
    const std::string* name = d.handle != 0 ? index.name(d.handle) : nullptr;
    return name ? *name : std::string("------");
}

// "%.2f" without the zeros after the point: 90, -45.5, 0.25.
std::string shortNumber(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    // The point stops the removal of zeros, so 100.00 becomes "100." and then "100", not "1".
    if (s.back() == '.') s.pop_back();
    // A small negative such as -0.001 prints as "-0.00" and would end as "-0".
    return s == "-0" ? "0" : s;
}

}  // namespace

std::optional<std::string> anglesText(const Mat3& M) {
    const std::optional<Vec3> a = toAngles(M);
    if (!a) return std::nullopt;
    return shortNumber(a->x) + "\u00B0, " + shortNumber(a->y) + "\u00B0, " + shortNumber(a->z) + "\u00B0";
}

std::vector<ElementRowEntry> elementRows(const ElementList& model) {
    std::vector<ElementRowEntry> rows;
    rows.reserve(model.count());
    const auto& elements = model.elements();
    for (size_t p = 0; p < elements.size(); ++p) {
        ModelElement* e = elements[p].get();
        if (e->group && e->type != TYPE_GROUP) continue;  // the group's row stands for it
        // The position counts skipped members too: if element 1 of three is a group member,
        // element 2 is row 1 with position 2. The pointer is borrowed from the model and must not
        // outlive the element.
        rows.push_back({e, static_cast<int>(p)});
    }
    return rows;
}

// Only part references fall back to the library's description: statements with nothing to
// say keep an empty one.
ElementRow elementRow(const ModelElement& e, const ColorTable& colours, const PartIndex& index) {
    ElementDescription d;
    // The table has to be set before describe, which gives the colour name read below.
    d.colors = &colours;
    e.describe(d);
    ElementRow row;
    const char* type = elementListName(e.type);
    row.type = *type ? type : "????";
    row.colour = d.colorName;
    row.position = d.position;
    row.rotation = d.matrix;
    if (e.type == TYPE_PART) {
        row.matrix = d.matrix;
        // A matrix without angles, such as a scaled one, keeps its matrix text in the rotation
        // column.
        if (std::optional<std::string> angles = anglesText(e.matrix)) row.rotation = std::move(*angles);
    }
    row.partNumber = partNumber(e, d, index);
    row.description = d.status;
    row.icon = rowIcon(d.type);
    row.unreadable = e.type == TYPE_UNREADABLE;
    if (e.type == TYPE_PART && row.description.empty()) {
        const std::string* library = d.handle != 0 ? index.description(d.handle) : nullptr;
        if (library && !library->empty()) {
            row.description = *library;
        } else {
            row.description = "Part unknown!";
            // This overrides the icon chosen above, so even a hidden part shows as unresolved when
            // no description is found.
            row.icon = IconUnresolved;
        }
    }
    return row;
}

}  // namespace talvo
