/*
 * Lays out per-step part counts as the fixed-width text of a part list and settles the path it
 * goes to. partListText puts the heading before each model and appendModelSteps adds that model's
 * lines, taking colour names from the same model's table. No state is kept and nothing is written
 * to disk here.
 */
#include "output/part_list.h"

#include <cstdio>

#include "color/color_table.h"
#include "geometry/element_list.h"

namespace talvo {

namespace {

const std::string kRule = std::string(79, '-') + "\n";

void appendModelSteps(std::string& out, const ElementList& model, const PartIndex& index) {
    const std::vector<PartCounts> steps = countPartsPerStep(model, index);
    // A step without parts adds no line, so the step numbers in the text can have gaps.
    for (size_t s = 0; s < steps.size(); ++s)
        for (const PartCount& c : steps[s])
            out += partListLine(static_cast<int>(s + 1), c, partListColourName(model, c.colour));
}

}  // namespace

std::string partListColourName(const ElementList& model, int32_t colour) {
    return colorName(model.colors.table(), colour);
}

std::string partListLine(int step, const PartCount& count, const std::string& colourName) {
    char head[64];
    std::snprintf(head, sizeof head, "%5d %5lu ", step, static_cast<unsigned long>(count.count));
    std::string line = head;
    std::string colour = colourName.substr(0, 16);
    colour.resize(16, ' ');
    line += colour + ' ';
    // The name is padded but not cut: one longer than 20 characters pushes its description to the
    // right.
    std::string name = count.name;
    if (name.size() < 20) name.resize(20, ' ');
    line += name + ' ' + count.description + '\n';
    return line;
}

std::string partListText(const std::vector<const ElementList*>& models, const PartIndex& index) {
    std::string out;
    if (models.size() == 1) {
        out = kPartListHeader + kRule;
        appendModelSteps(out, *models.front(), index);
        return out;
    }
    for (size_t m = 0; m < models.size(); ++m) {
        if (m > 0) out += '\n';
        out += "Parts of sub-model: " + models[m]->description() + " (" + models[m]->name() + ")\n";
        out += kPartListHeader + kRule;
        appendModelSteps(out, *models[m], index);
    }
    return out;
}

std::filesystem::path partListPath(const std::string& chosen) {
    std::filesystem::path p(chosen);
    // Only the last path component is searched: "/a.b/list" becomes "/a.b/list.txt".
    if (p.filename().string().find('.') == std::string::npos) p += ".txt";
    return p;
}

}  // namespace talvo
