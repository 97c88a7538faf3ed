// The pages of building instructions, laid out before anything is drawn: a cover, then the step
// panels in building order, then the bill of materials. Everything is measured in the device
// units of the page (dpi of them to the inch), from the top-left corner of its printable area.
//
// Step panels sit in a grid of two columns and two rows. The panels of one model are all of
// one size, so every step of a model is drawn at one scale: a quarter of the page, half of it
// (a whole row) or the whole page, the smallest whose parts box holds the parts of the model's
// busiest step. Panels follow each other in reading order; a panel is never split, a half panel
// starts a row and a whole one a page, and each model begun starts a row. A run of a model's
// steps (a model begun, or taken up again after the sub-models built in between) shows the
// model's heading on its first panel and on its first panel of each page.
#pragma once

#include <cstdint>
#include <vector>

#include "output/instruction_book.h"

namespace talvo {

struct BookRect {
    int x = 0, y = 0, width = 0, height = 0;
    int right() const { return x + width; }
    int bottom() const { return y + height; }
};

// The printable area of a page.
struct PageArea {
    int width = 0, height = 0;
    int dpi = 300;
};

// The size of a model's panels.
enum class PanelSpan { Quarter, Half, Page };

// How the panels of one model are cut up: the same for each of its steps.
struct PanelShape {
    PanelSpan span = PanelSpan::Quarter;
    int boxColumns = 1;  // parts pictures across the parts box
    int boxRows = 1;     // rows of them the box has room for
    int cell = 0;        // the side of one part's square, its count below it inside
};

// One step panel on a page.
struct PlacedStep {
    size_t run = 0;        // into InstructionBook::runs
    size_t model = 0;      // into InstructionBook::models
    size_t step = 0;       // into that model's steps
    bool heading = false;  // the first panel of its run or of its run on the page: the model's heading above it
    BookRect panel, headingText, number, box, picture;
    std::vector<BookRect> partPictures, partCounts;  // one each for every part of the step
    // The pictures of the step and of its parts (planBookPictures).
    size_t pictureId = 0;
    std::vector<size_t> partPictureIds;
};

// One line of the bill of materials, and the heading of a colour.
struct PlacedMaterial {
    size_t line = 0;  // into InstructionBook::materials
    BookRect picture, count, text;
    size_t pictureId = 0;
};
struct PlacedColour {
    int32_t colour = 0;
    BookRect text;
};

enum class BookPageKind { Cover, Steps, Materials };

struct BookPage {
    BookPageKind kind = BookPageKind::Steps;
    BookRect title, picture, pieces;  // the cover; the title of a page of materials too
    size_t pictureId = 0;             // the cover's picture
    std::vector<PlacedStep> steps;
    std::vector<PlacedMaterial> materials;
    std::vector<PlacedColour> colours;
};

// The layout of a whole book on pages of one size.
struct BookLayout {
    std::vector<BookPage> pages;
    std::vector<PanelShape> shapes;  // one for each model of the book
    int dpi = 300;                   // of the page's device units
};

// Millimetres in device units.
int mmToDevice(double mm, int dpi);

// The shape of a model's panels for its busiest step (the most parts) on the page.
PanelShape panelShape(size_t mostParts, const PageArea& page);

// Lays out the book. A book whose models have no steps still gets its cover and its bill of
// materials.
BookLayout layOutBook(const InstructionBook& book, const PageArea& page);

}  // namespace talvo
