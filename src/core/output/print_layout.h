// The pages of printed building instructions: first the picture pages of every printed model
// (one or two pictures of building steps per page, or one picture of the whole model), then the
// part-list pages of every model, with an optional header and footer. Only positions and texts
// are worked out here, in the device pixels of the page; the window layer paints them onto a
// printer, the print preview or a PDF file alike.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace talvo {

class ElementList;
class PartIndex;
struct AppSettings;

// The printing settings that shape the pages.
struct PrintOptions {
    bool printModel = true;    // picture pages
    bool printSteps = true;    // a picture of every step, else one of the whole model
    bool multiSteps = true;    // two pictures per page
    bool printPartList = true;
    bool partsPerStep = true;  // part-list rows step by step, else once for the whole model
    bool highQuality = true;   // pictures of 2048 x 1536 instead of 1024 x 768
    bool allModels = true;     // every model of the document, else the active one
    bool header = true;
    bool footer = true;
    int apvt = 1;              // with APVT on, one more picture shows the whole model

    static PrintOptions from(const AppSettings& settings);
};

// The printable area of a page in device pixels, its resolution and the printer font's line
// height (character height plus external leading).
struct PageMetrics {
    int width = 0, height = 0;
    int dpiX = 300, dpiY = 300;
    int lineHeight = 1;
    bool landscape = false;
};

// A rectangle in device pixels.
struct PageRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PageRect&) const = default;
};

// What is printed of one model.
struct PrintedModel {
    ElementList* model = nullptr;   // what the pictures draw (not used by the layout)
    std::string name, description;
    int steps = 0;                  // pictures of every step: the steps, with APVT one more
    std::vector<std::string> rows;  // the part-list rows, columns separated by tabs
};

// The models printed, in document order: all of them but the part sections (picturedModels),
// or only the active one. The rows are
// "%lu\t%lu\t%s\t%s\t%s" (step, count, colour name, part name, description) step by step, or
// "%lu\t%s\t%s\t%s" once for the whole model; an unknown part is named by its file name with
// the description "Unknown part". Rows are only made when part lists are printed.
std::vector<PrintedModel> printedModels(const std::vector<ElementList*>& models, size_t active,
                                        const PrintOptions& options, const PartIndex& index);

enum class PageKind { None, Pictures, PartList };

// Where a page belongs: the model (an index into the printed models) and the page's number
// among that model's pages of its kind, from 0.
struct PagePlace {
    PageKind kind = PageKind::None;
    size_t model = 0;
    int page = 0;
    bool operator==(const PagePlace&) const = default;
};

// One picture of a page: the step drawn (from 1; -1 for the whole model) and where it goes.
struct PagePicture {
    int step = -1;
    PageRect rect;
    bool operator==(const PagePicture&) const = default;
};

// A horizontal line across the page: its top and its thickness in device pixels.
struct PageRule {
    int y = 0, thickness = 1;
    bool operator==(const PageRule&) const = default;
};

class PrintLayout {
public:
    // The width and height of the pictures drawn.
    static constexpr int kPictureWidth = 1024, kPictureHeight = 768;
    static constexpr int kHighQualityWidth = 2048, kHighQualityHeight = 1536;
    // Rules are measured in dots of about 1/300 inch (whole pixels, at least one), so that a
    // rule shows on a printer of any resolution.
    static constexpr int kRuleDpi = 300;

    PrintLayout(const PrintOptions& options, const PageMetrics& page, const std::vector<PrintedModel>& models);

    // ---- the page table
    int totalPages() const { return total_; }
    // The number of the first part-list page (the picture pages + 1).
    int firstPartListPage() const { return firstPartListPage_; }
    int picturePages(size_t model) const { return picturePages_[model]; }
    int partListPages(size_t model) const { return partListPages_[model]; }
    // Page n (from 1) in the table; kind None beyond the total.
    PagePlace place(int page) const;

    // ---- lines
    int pageWidth() const { return page_.width; }
    int lineHeight() const { return page_.lineHeight; }
    // Whole lines of the page height, at least 1.
    int linesPerPage() const { return lines_; }
    // Part-list rows on one page: the lines less 2, and 2 each for the header and the footer;
    // at least 1.
    int rowsPerPage() const { return rowsPerPage_; }

    // ---- picture pages
    int pictureWidth() const;
    int pictureHeight() const;
    // 2 when steps are printed two to a page and the model does not have exactly one step.
    int picturesPerPage(size_t model) const;
    // The pictures of page n: the steps that exist, each fitted into its share of the page
    // with the picture's aspect ratio, centred there.
    std::vector<PagePicture> pictures(int page) const;

    // ---- part-list pages
    // The left edges of the columns: 0 and then 6 %, 12 %, 28 %, 46 % of the page width for
    // rows by step, or 6 %, 22 %, 40 % without.
    std::vector<int> tabStops() const;
    // "Stp\tNum\tColor\tPart-Number\tDescription" or "Num\tColor\tPart-Number\tDescription".
    std::string columnHeading() const;
    // The top of the column heading: 0, or 2 lines down with the header.
    int headingTop() const;
    // The rule under the heading: three lines of 2 dots, 1.5 lines below the heading's top.
    std::vector<PageRule> headingRules() const;
    // The rows of the model's list printed on page n: [first, last) of its rows.
    struct RowRange {
        size_t first = 0, last = 0;
        bool operator==(const RowRange&) const = default;
    };
    RowRange rows(int page) const;
    // The top of the k-th row of a page (from 0): 2 lines below the heading's top, a line each.
    int rowTop(int k) const;

    // ---- header and footer
    // "Model : %s (%s)" with the model's description and name.
    static std::string headerText(const PrintedModel& model);
    // The 2-dot line under the header, 1.5 lines from the top.
    PageRule headerRule() const;
    // "Page %lu of %lu".
    std::string footerText(int page) const;
    // The 2-dot line above the footer, half a line below the (lines - 2)-th line.
    PageRule footerRule() const;
    // The top of the footer text: the last line.
    int footerTop() const;

private:
    // Finds page n (from 1) among the pages of a table; -1 when it holds fewer pages.
    static int pageIn(const std::vector<int>& table, int n, size_t& model);
    int picturePagesOf(size_t model) const;
    // n dots in pixels of the page.
    int dots(int n) const;
    PageRect pictureArea() const;
    PageRect fitted(const PageRect& area) const;

    PrintOptions options_;
    PageMetrics page_;
    std::vector<int> steps_;
    std::vector<size_t> rowCounts_;
    std::vector<int> picturePages_, partListPages_;
    int total_ = 0, firstPartListPage_ = 1;
    int lines_ = 1, rowsPerPage_ = 1;
};

}  // namespace talvo
