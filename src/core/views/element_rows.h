// What the element list shows: which elements have rows (a group's row stands for its
// members) and the texts and icon of each row.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/math.h"

namespace talvo {

class ColorTable;
class ElementList;
class ModelElement;
class PartIndex;

// The columns of the list, in order, with their widths in pixels.
struct ElementListColumn {
    const char* title;
    int width;
};
inline constexpr int kElementListColumnCount = 6;
inline constexpr int kRotationColumn = 3;  // the column whose tip holds a part's matrix
inline constexpr ElementListColumn kElementListColumns[kElementListColumnCount] = {
    {"Type", 60}, {"Color", 110}, {"Position", 100}, {"Rotation", 140}, {"Part nr.", 100}, {"Description", 300},
};

// The icons of the list, by the index elementRow gives.
enum ElementIcon : int {
    IconUnresolved = 0,
    IconComment = 1,
    IconPart = 2,
    IconRotStep = 3,
    IconStep = 4,
    IconRotEnd = 5,
    IconUnknown = 6,
    IconHidden = 7,
    IconLine = 8,
    IconTriangle = 9,
    IconQuad = 10,
    IconOptionalLine = 11,
    IconBackground = 12,
    IconBfc = 13,
    IconClear = 14,
    IconBufExchg = 15,
    IconGroup = 16,
    IconGhost = 17,
    ElementIconCount = 18,
};

struct ElementRowEntry {
    ModelElement* element;
    int position;  // in the model
};

// The elements that have rows, in model order: all but the members of groups.
std::vector<ElementRowEntry> elementRows(const ElementList& model);

struct ElementRow {
    std::string type, colour, position, rotation, partNumber, description;
    int icon = IconUnknown;
    std::string matrix;  // a part's matrix as the element describes it (empty for other rows)
    bool unreadable = false;  // the row stands for a line the reader could not use, kept as read
};

// A rotation as its angles about x, y and z (see toAngles), each to two decimals:
// "0°, 90°, -45°"; none for a matrix that is no rotation.
std::optional<std::string> anglesText(const Mat3& M);

// The row of an element: its type text and icon (an unresolved reference, a ghost, a hidden
// element take their own icons, in that order), the colour named from the table, position and
// rotation as the element describes them (a part's rotation as its angles where its matrix is
// one, the matrix itself kept beside them), the part's file name ("------" for none; an
// unresolved part shows the name it asks for), and its description, for a part reference the
// library's description when it has none of its own, or "Part unknown!". A line kept
// unreadable shows "UNREADABLE", the unknown icon and "Unreadable line: " with its text.
ElementRow elementRow(const ModelElement& e, const ColorTable& colours, const PartIndex& index);

}  // namespace talvo
