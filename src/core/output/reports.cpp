/*
 * Works out a model's piece counts, dimensions and comments as rows and texts. piecesReport takes
 * its counts from the countParts functions and turns them into rows. dimensionsRows formats a size
 * such as modelDimensions returns, in model units of 0.4 mm. Nothing is kept between calls, and
 * the model is only read.
 */
#include "output/reports.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "color/color_table.h"
#include "geometry/element_list.h"
#include "geometry/meta_elements.h"

namespace talvo {

namespace {

PiecesRow piecesRow(const ElementList& model, int step, const PartCount& c) {
    return PiecesRow{step, c.count, c.colour, piecesColourName(model, c.colour), c.name, c.description};
}

std::string formatted(const char* format, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

constexpr double kInchPerMillimetre = 0.03937007874015748;

// Whole studs (20 units) or plates (8 units) that a length covers, a part of one counting whole.
std::string covered(double length, int unit) {
    // Adding unit - 1 before the whole-number division rounds up: 41 units give (41 + 19) / 20 = 3
    // studs.
    return std::to_string((static_cast<int>(length) + unit - 1) / unit);
}

std::string inches(double length, int unit) { return formatted("%.1f", (length + unit - 1) * 0.4 * kInchPerMillimetre); }

}  // namespace

std::string piecesColourName(const ElementList& model, int32_t colour) {
    return colorName(model.colors.table(), colour, "Custom");
}

PiecesReport piecesReport(const ElementList& model, const PartIndex& index, bool perStep) {
    PiecesReport report;
    const PartCounts whole = countParts(model, index);
    report.total = totalPieces(whole);
    // Both totals are set before the modes part, so they do not depend on perStep.
    report.allParts = totalPieces(countPartsExpanded(model, index));
    if (!perStep) {
        // Step 0 marks a row for the whole model, as real steps count from 1.
        for (const PartCount& c : whole) report.rows.push_back(piecesRow(model, 0, c));
        // Smallest count first; the stable sort keeps the order of countParts among equal counts.
        std::stable_sort(report.rows.begin(), report.rows.end(),
                         [](const PiecesRow& a, const PiecesRow& b) { return a.count < b.count; });
        return report;
    }
    const std::vector<PartCounts> steps = countPartsPerStep(model, index);
    // These rows stay in step order, and a part used in two steps has a row in each.
    for (size_t s = 0; s < steps.size(); ++s)
        for (const PartCount& c : steps[s]) report.rows.push_back(piecesRow(model, static_cast<int>(s + 1), c));
    return report;
}

Vec3 modelDimensions(const ElementList& model) {
    const Box box = modelBox(model, Mat3());
    const Vec3 &lo = box.lo, &hi = box.hi;
    // Written as a negation so that a NaN corner, for which every comparison is false, also gives
    // the zero size, as does a box with its corners reversed.
    if (!(lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z)) return Vec3();
    return Vec3(std::fabs(hi.x - lo.x), std::fabs(hi.y - lo.y), std::fabs(hi.z - lo.z));
}

std::array<DimensionsRow, 3> dimensionsRows(const Vec3& size) {
    // Height is y, yet the rows list width, depth, height. A size of (40, 24, 80) gives the studs
    // row 2, 4, 3 and the metric row 1.60, 3.20, 0.96.
    const double w = size.x, h = size.y, d = size.z;
    return {{
        {"Studs", {covered(w, 20), covered(d, 20), covered(h, 8)}},
        {"Metric [cm]", {formatted("%.2f", w * 0.04), formatted("%.2f", d * 0.04), formatted("%.2f", h * 0.04)}},
        {"Imperial", {inches(w, 20), inches(d, 20), inches(h, 8)}},
    }};
}

std::vector<std::string> modelComments(const ElementList& model, bool parts, bool oldStyle) {
    std::vector<std::string> list;
    const int flags = (parts ? COMMENTS_PARTS : 0) | (oldStyle ? COMMENTS_OLD_STYLE : 0);
    // Each element appends its own texts, so the list follows the order of the elements; null
    // entries are passed over.
    for (const ElementPtr& e : model.elements())
        if (e) e->collectComments(list, flags);
    return list;
}

}  // namespace talvo
