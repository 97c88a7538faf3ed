/*
 * Writes part counts out in two forms: a fixed-width text table, step by step for one or more
 * models, and a CSV of one model with its sub-models taken apart. The text form needs two passes.
 * The first counts every model and keeps the counts, the second formats them, because the column
 * widths depend on the longest names across all models. The header, rule and lines then share one
 * set of widths, so the columns of every section align.
 */
#include "output/part_list.h"

#include <algorithm>
#include <cstdio>

#include "color/color_table.h"
#include "edit/part_sections.h"
#include "geometry/element_list.h"
#include "library/library_files.h"

namespace talvo {

namespace {

constexpr size_t kRuleLength = 79;

std::string padded(std::string text, size_t width) {
    if (text.size() < width) text.resize(width, ' ');
    return text;
}

// The counts of every model, step by step.
using ModelSteps = std::vector<std::vector<PartCounts>>;

ModelSteps stepsOf(const std::vector<const ElementList*>& models, const PartIndex& index) {
    ModelSteps all;
    for (const ElementList* m : models) all.push_back(countPartsPerStep(*m, index));
    return all;
}

// Starts from the default widths and only grows them, so a list of short names keeps the 16 and 20
// columns. models and steps run in parallel: steps[m] must be the counts of models[m].
PartListWidths widthsOf(const std::vector<const ElementList*>& models, const ModelSteps& steps) {
    PartListWidths w;
    for (size_t m = 0; m < models.size(); ++m)
        for (const PartCounts& step : steps[m])
            for (const PartCount& c : step) {
                w.colour = std::max(w.colour, partListColourName(*models[m], c.colour).size());
                w.part = std::max(w.part, c.name.size());
            }
    return w;
}

// The subtractions are unsigned and rely on widths no smaller than the defaults, as widthsOf
// gives. A colour column of 20 and a part column of 25 make 79 + 4 + 5 = 88 dashes.
std::string ruleFor(const PartListWidths& w) {
    const PartListWidths narrow;
    return std::string(kRuleLength + (w.colour - narrow.colour) + (w.part - narrow.part), '-') + "\n";
}

void appendModelSteps(std::string& out, const ElementList& model, const std::vector<PartCounts>& steps,
                      const PartListWidths& w) {
    out += partListHeader(w) + ruleFor(w);
    // Index 0 is step 1. A step without parts writes no line, yet later steps keep their numbers.
    for (size_t s = 0; s < steps.size(); ++s)
        for (const PartCount& c : steps[s])
            out += partListLine(static_cast<int>(s + 1), c, partListColourName(model, c.colour), w);
}

}  // namespace

std::string partListColourName(const ElementList& model, int32_t colour) {
    return colorName(model.colors.table(), colour);
}

std::string partListLine(int step, const PartCount& count, const std::string& colourName, const PartListWidths& widths) {
    char head[64];
    std::snprintf(head, sizeof head, "%5d %5lu ", step, static_cast<unsigned long>(count.count));
    // A colour name longer than its column is cut, while a part name is never cut and pushes the
    // description right.
    return head + padded(colourName.substr(0, widths.colour), widths.colour) + ' ' + padded(count.name, widths.part) +
           ' ' + count.description + '\n';
}

std::string partListHeader(const PartListWidths& widths) {
    return " Step Numb. " + padded("Color", widths.colour) + ' ' + padded("Part", widths.part) + " Description\n";
}

std::string partListText(const std::vector<const ElementList*>& models, const PartIndex& index) {
    const ModelSteps steps = stepsOf(models, index);
    const PartListWidths widths = widthsOf(models, steps);
    std::string out;
    if (models.size() == 1) {
        appendModelSteps(out, *models.front(), steps.front(), widths);
        return out;
    }
    for (size_t m = 0; m < models.size(); ++m) {
        if (m > 0) out += '\n';
        out += "Parts of sub-model: " + models[m]->description() + " (" + models[m]->name() + ")\n";
        appendModelSteps(out, *models[m], steps[m], widths);
    }
    return out;
}

std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::string csvPartNumber(const std::string& name) {
    std::string number = partName(name);
    // The length test leaves a name that is just ".dat" whole, so the number never becomes empty
    // here.
    if (number.size() > 4 && lowerAscii(number.substr(number.size() - 4)) == ".dat") number.resize(number.size() - 4);
    return number;
}

std::string partListCsv(const ElementList& model, const PartIndex& index, int32_t topColour) {
    std::string out = "Part,Color,Quantity,Color Name\n";
    // The cast prints a negative colour as its unsigned value: -1 gives 4294967295.
    for (const PartCount& c : countPartsExpanded(model, index, topColour))
        out += csvField(csvPartNumber(c.name)) + ',' + std::to_string(static_cast<uint32_t>(c.colour)) + ',' +
               std::to_string(c.count) + ',' + csvField(partListColourName(model, c.colour)) + '\n';
    return out;
}

std::filesystem::path partListPath(const std::string& chosen) {
    std::filesystem::path p(chosen);
    if (p.filename().string().find('.') == std::string::npos) p += ".txt";
    return p;
}

}  // namespace talvo
