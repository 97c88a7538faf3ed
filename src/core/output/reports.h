// The three reports of Extras > Report about the active model: Pieces (how many of each part in
// each colour, optionally step by step), Dimensions (the size in studs, centimetres and inches)
// and Comments (the comment texts, optionally with those inside the parts). Each only reads
// the model.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/math.h"
#include "output/part_count.h"

namespace talvo {

class ElementList;
class PartIndex;

// ---- Pieces

// One row of the Pieces list; step is 0 for the list of the whole model.
struct PiecesRow {
    int step = 0;
    uint32_t count = 0;
    int32_t colourNumber = 0;
    std::string colour;  // the colour's name, "Custom" for a number nothing names
    std::string part, description;
};

struct PiecesReport {
    std::vector<PiecesRow> rows;
    uint64_t total = 0;     // every piece of the whole model, a placed sub-model counting as one
    uint64_t allParts = 0;  // every part of the whole model with its sub-models taken apart
};

// The colour name of the Pieces list: the table's or the library's name, else "Custom".
std::string piecesColourName(const ElementList& model, int32_t colour);

// The rows for the whole model or, with perStep, step by step; sorted by the numeric value of
// their first column (the step, or the count without perStep), rows of equal value in list order.
PiecesReport piecesReport(const ElementList& model, const PartIndex& index, bool perStep);

// ---- Dimensions

// The size of the model's box in LDraw units (width along X, height along Y, depth along Z);
// zero for a model without geometry.
Vec3 modelDimensions(const ElementList& model);

// A row of the Dimensions list: the unit and the texts of width, depth and height.
struct DimensionsRow {
    std::string units;
    std::array<std::string, 3> values;  // width, depth, height
};

// The rows "Studs", "Metric [cm]" and "Imperial" for a size.
std::array<DimensionsRow, 3> dimensionsRows(const Vec3& size);

// ---- Comments

// The comment texts of the model in order: WRITE comments, plain ones too with oldStyle, and
// with parts those of the referenced files at their place.
std::vector<std::string> modelComments(const ElementList& model, bool parts, bool oldStyle);

}  // namespace talvo
