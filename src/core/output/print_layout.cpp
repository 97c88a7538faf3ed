/*
 * Works out what each printed page holds and where it stands, without drawing anything.
 * printedModels collects the step count and finished part-list rows of each model, and the
 * PrintLayout constructor turns these into page counts. The picture pages of all models come
 * first, then all part-list pages. place maps a page number to a model and a page within it, and
 * pictures and rows build on that. The layout keeps only counts, so the row texts must come from
 * the same models in the same order.
 */
#include "output/print_layout.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "app/settings.h"
#include "geometry/element_list.h"
#include "output/part_count.h"
#include "output/part_list.h"
#include "output/picture_series.h"

namespace talvo {

namespace {

// Rounds up: 41 rows at 20 per page need 3 pages, 0 rows need none. The divisor must be positive.
int ceilDiv(size_t a, int b) { return static_cast<int>((a + static_cast<size_t>(b) - 1) / static_cast<size_t>(b)); }

std::string formatRow(int step, const PartCount& c, const std::string& colour) {
    const unsigned long count = c.count;
    // The 48 extra bytes cover two numbers of up to 20 digits, four tabs and the closing zero.
    const size_t size = colour.size() + c.name.size() + c.description.size() + 48;
    std::string row(size, '\0');
    // Step 0 means no step column; the fields then match the shorter heading and tab stops used
    // when parts are not listed per step.
    const int n = step > 0 ? std::snprintf(row.data(), size, "%lu\t%lu\t%s\t%s\t%s", static_cast<unsigned long>(step),
                                           count, colour.c_str(), c.name.c_str(), c.description.c_str())
                           : std::snprintf(row.data(), size, "%lu\t%s\t%s\t%s", count, colour.c_str(),
                                           c.name.c_str(), c.description.c_str());
    // The buffer was made larger than needed and is cut to the length printed; a negative result
    // from snprintf gives an empty row.
    row.resize(static_cast<size_t>(std::max(n, 0)));
    return row;
}

std::vector<std::string> partListRows(const ElementList& model, const PartIndex& index, bool perStep) {
    std::vector<std::string> rows;
    const auto add = [&](int step, const PartCounts& counts) {
        for (const PartCount& c : counts) rows.push_back(formatRow(step, c, partListColourName(model, c.colour)));
    };
    if (!perStep) {
        add(0, countParts(model, index));
        return rows;
    }
    const std::vector<PartCounts> steps = countPartsPerStep(model, index);
    for (size_t s = 0; s < steps.size(); ++s) add(static_cast<int>(s + 1), steps[s]);
    return rows;
}

// a * b / c without overflow for page-sized numbers.
int scaled(int a, int b, int64_t c) { return c <= 0 ? 0 : static_cast<int>(int64_t{a} * b / c); }

}  // namespace

PrintOptions PrintOptions::from(const AppSettings& s) {
    PrintOptions o;
    o.printModel = s.printModel != 0;
    o.printSteps = s.printSteps != 0;
    o.multiSteps = s.multiSteps != 0;
    o.printPartList = s.printPL != 0;
    o.partsPerStep = s.printPLPP != 0;
    o.highQuality = s.printHQ != 0;
    o.allModels = s.printSubModel != 0;
    o.header = s.printHeader != 0;
    o.footer = s.printFooter != 0;
    o.apvt = s.apvt;
    return o;
}

std::vector<PrintedModel> printedModels(const std::vector<ElementList*>& models, size_t active,
                                        const PrintOptions& options, const PartIndex& index) {
    std::vector<PrintedModel> printed;
    for (ElementList* m : picturedModels(models, active, options.allModels)) {
        PrintedModel p;
        p.model = m;
        p.name = m->name();
        p.description = m->description();
        p.steps = pictureSteps(*m, options.apvt);
        // The rows are made only when a part list is printed, which spares counting the parts
        // otherwise.
        if (options.printPartList) p.rows = partListRows(*m, index, options.partsPerStep);
        printed.push_back(std::move(p));
    }
    return printed;
}

PrintLayout::PrintLayout(const PrintOptions& options, const PageMetrics& page, const std::vector<PrintedModel>& models)
    : options_(options), page_(page) {
    // At least 1, because the next line divides by it.
    page_.lineHeight = std::max(page_.lineHeight, 1);
    lines_ = std::max(page_.height / page_.lineHeight, 1);
    // Two lines go to the column heading, two each to header and footer: 60 lines with both leave
    // 54 rows. The minimum of 1 keeps the page count below from dividing by zero.
    rowsPerPage_ = std::max(lines_ - 2 - (options_.header ? 2 : 0) - (options_.footer ? 2 : 0), 1);
    for (const PrintedModel& m : models) {
        steps_.push_back(m.steps);
        rowCounts_.push_back(options_.printPartList ? m.rows.size() : 0);
        // picturePagesOf reads steps_, so this model's steps must be stored before the call.
        picturePages_.push_back(picturePagesOf(steps_.size() - 1));
        partListPages_.push_back(ceilDiv(rowCounts_.back(), rowsPerPage_));
    }
    for (int n : picturePages_) firstPartListPage_ += n;
    total_ = firstPartListPage_ - 1;
    for (int n : partListPages_) total_ += n;
}

int PrintLayout::pageIn(const std::vector<int>& table, int n, size_t& model) {
    for (model = 0; model < table.size(); ++model) {
        // n counts from 1 and the result from 0. With the table {3, 2}, page 4 passes the first
        // model as n = 1 and gives page 0 of the second. Models with 0 pages are skipped.
        if (n <= table[model]) return n - 1;
        n -= table[model];
    }
    return -1;
}

PagePlace PrintLayout::place(int page) const {
    if (page < 1 || page > total_) return {};
    PagePlace at;
    if (page < firstPartListPage_) {
        at.kind = PageKind::Pictures;
        at.page = pageIn(picturePages_, page, at.model);
    } else {
        at.kind = PageKind::PartList;
        at.page = pageIn(partListPages_, page - firstPartListPage_ + 1, at.model);
    }
    return at;
}

int PrintLayout::picturePagesOf(size_t model) const {
    // A model without steps has nothing to draw.
    if (!options_.printModel || steps_[model] <= 0) return 0;
    // Two pictures per page put 5 steps on 3 pages. Without step printing one page shows the whole
    // model.
    return options_.printSteps ? ceilDiv(static_cast<size_t>(steps_[model]), picturesPerPage(model)) : 1;
}

int PrintLayout::pictureWidth() const { return options_.highQuality ? kHighQualityWidth : kPictureWidth; }
int PrintLayout::pictureHeight() const { return options_.highQuality ? kHighQualityHeight : kPictureHeight; }

int PrintLayout::picturesPerPage(size_t model) const {
    // A model with a single picture gets the full page even when two per page are chosen.
    return options_.multiSteps && options_.printSteps && steps_[model] != 1 ? 2 : 1;
}

PageRect PrintLayout::pictureArea() const {
    const int lh = page_.lineHeight;
    const int height = page_.height - (options_.header ? 2 * lh : 0) - (options_.footer ? 2 * lh : 0);
    return {0, options_.header ? 2 * lh : 0, page_.width, std::max(height, 0)};
}

PageRect PrintLayout::fitted(const PageRect& area) const {
    const int w = pictureWidth(), h = pictureHeight();
    // Full width is tried first, with the height corrected for unequal dpi so the picture keeps
    // its shape on paper. At equal dpi a 4:3 picture in an area of 1200 x 800 would be 900 high,
    // so the branch below makes it 1066 x 800.
    PageRect r{0, 0, area.width, scaled(h * page_.dpiY, area.width, int64_t{w} * page_.dpiX)};
    if (r.height > area.height) {
        r.height = area.height;
        r.width = scaled(w * page_.dpiX, area.height, int64_t{h} * page_.dpiY);
    }
    r.x = area.x + (area.width - r.width) / 2;
    r.y = area.y + (area.height - r.height) / 2;
    return r;
}

std::vector<PagePicture> PrintLayout::pictures(int page) const {
    const PagePlace at = place(page);
    if (at.kind != PageKind::Pictures) return {};
    const int perPage = picturesPerPage(at.model);
    PageRect area = pictureArea();
    const bool sideBySide = page_.landscape;
    // Landscape pages split the width, portrait pages the height.
    if (perPage == 2) (sideBySide ? area.width : area.height) /= 2;
    std::vector<PagePicture> result;
    for (int k = 0; k < perPage; ++k) {
        // On the second page of a model with two per page, the steps are 3 and 4. The value -1
        // asks for the whole model, as in drawOutputPicture.
        const int step = options_.printSteps ? at.page * perPage + k + 1 : -1;
        // An odd number of steps leaves the last page with one picture.
        if (step > steps_[at.model]) break;
        PageRect r = fitted(area);
        if (k == 1) (sideBySide ? r.x : r.y) += sideBySide ? page_.width / 2 : area.height;
        result.push_back({step, r});
    }
    return result;
}

std::vector<int> PrintLayout::tabStops() const {
    // Percent of the page width, one stop per column of columnHeading and formatRow, so all three
    // must change together.
    const std::vector<int> percent = options_.partsPerStep ? std::vector<int>{0, 6, 12, 28, 46} : std::vector<int>{0, 6, 22, 40};
    std::vector<int> stops;
    for (int p : percent) stops.push_back(scaled(page_.width, p, 100));
    return stops;
}

std::string PrintLayout::columnHeading() const {
    return options_.partsPerStep ? "Stp\tNum\tColor\tPart-Number\tDescription" : "Num\tColor\tPart-Number\tDescription";
}

int PrintLayout::headingTop() const { return options_.header ? 2 * page_.lineHeight : 0; }

// Rule sizes grow with the printer's resolution and do not fall below one device dot per unit.
int PrintLayout::dots(int n) const { return n * std::max(page_.dpiY / kRuleDpi, 1); }

std::vector<PageRule> PrintLayout::headingRules() const {
    // One and a half lines down falls in the second of the two heading lines, above the first row.
    const int y = headingTop() + 3 * page_.lineHeight / 2;
    return {{y, dots(2)}, {y + dots(1), dots(2)}, {y + dots(2), dots(2)}};
}

PrintLayout::RowRange PrintLayout::rows(int page) const {
    const PagePlace at = place(page);
    if (at.kind != PageKind::PartList) return {};
    const size_t first = static_cast<size_t>(at.page) * static_cast<size_t>(rowsPerPage_);
    // The range excludes its end, and the last page is cut short: 120 rows at 54 per page end with
    // rows 108 to 119.
    return {first, std::min(first + static_cast<size_t>(rowsPerPage_), rowCounts_[at.model])};
}

// k counts from 0 on the page; the 2 is the heading's share, already taken off in rowsPerPage_.
int PrintLayout::rowTop(int k) const { return headingTop() + (2 + k) * page_.lineHeight; }

std::string PrintLayout::headerText(const PrintedModel& model) {
    return "Model : " + model.description + " (" + model.name + ")";
}

PageRule PrintLayout::headerRule() const { return {3 * page_.lineHeight / 2, dots(2)}; }

std::string PrintLayout::footerText(int page) const {
    char text[64];
    std::snprintf(text, sizeof text, "Page %lu of %lu", static_cast<unsigned long>(page), static_cast<unsigned long>(total_));
    return text;
}

// The footer owns the last two whole lines, the rule midway in the first and the text in the
// second: 60 lines of height 10 put them at 585 and 590.
PageRule PrintLayout::footerRule() const { return {(lines_ - 2) * page_.lineHeight + page_.lineHeight / 2, dots(2)}; }

int PrintLayout::footerTop() const { return (lines_ - 1) * page_.lineHeight; }

}  // namespace talvo
