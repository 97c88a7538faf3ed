// What building instructions show, before anything is laid out or drawn: the models in the
// order they are built (every sub-model just before the step that first places it, its own
// sub-models before it, depth first; the main model last), the parts each step adds with their
// counts, and the bill of materials of the whole model grouped by colour.
//
// A reference to one of the file's model sections is a sub-model: it is built once, under its
// own heading, and the step that places it shows it in its parts box with the number of copies
// placed there. Every other reference, a part section of a packed file included
// (part_sections.h), is one part.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace talvo {

class ElementList;
class LibraryFiles;
class PartIndex;

// One entry of a parts box or of the bill of materials: a part, or a placed sub-model, in one
// colour.
struct BookPart {
    const ElementList* definition = nullptr;  // what is drawn; null when the file was not found
    std::string number;                       // the part number (csvPartNumber of the file name)
    std::string description;
    int32_t colour = 0;  // the colour it shows: 16 resolved through the placements above it
    uint64_t count = 0;
    bool subModel = false;  // a sub-model placed whole
};

// One building step of a model: its number (from 1, as the model's steps count) and what it adds.
struct BookStep {
    int number = 1;
    std::vector<BookPart> parts;
};

// One model as it is built.
struct BookModel {
    ElementList* model = nullptr;
    std::string heading;  // the model's description, or its name when it has none
    int32_t colour = 0;   // what colour 16 stands for at its top
    std::vector<BookStep> steps;
};

// A run of consecutive steps of one model, in building order; a model's steps may be split by
// the sub-models built between them.
struct BookRun {
    size_t model = 0;                   // into InstructionBook::models
    size_t firstStep = 0, endStep = 0;  // into that model's steps: [firstStep, endStep)
};

struct InstructionBook {
    std::string title;                // the main model's heading
    std::vector<BookModel> models;    // the main model first, then the sub-models in the order they are first met
    std::vector<BookRun> runs;        // in building order
    std::vector<BookPart> materials;  // grouped by colour (ascending), by part number within a colour
    uint64_t pieces = 0;              // the sum of the materials' counts

    const BookModel& mainModel() const { return models.front(); }
};

// The book of the main model of a file. topColour is what colour 16 of the main model stands
// for; the library (null: none) tells part sections from model sections; fileTitle is the title
// of a main model that has neither a description nor a name.
InstructionBook makeInstructionBook(ElementList& main, const PartIndex& index, const LibraryFiles* library,
                                    int32_t topColour, std::string_view fileTitle = {});

}  // namespace talvo
