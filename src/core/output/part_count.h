// Counting the parts of a model: how many pieces of which part in which colour, for the whole
// model, a range of steps or step by step. Every part list of the program is made from these
// counts: the saved part list file, the printed part-list pages and the Pieces report.
//
// What is counted: the part references at the top of the model (sub-models count as parts;
// their contents are not opened), ghosted ones left out, hidden ones included. Each colour
// number is a colour of its own. A reference is known by its file name through the part index
// (document sub-models first, then other loaded files, then the library parts and models); a
// reference whose file was not found is an unknown part and is listed under its own file name.
// A section of the document that is a part (edit/part_sections.h) is the library part of its
// name, or a part of its own when the library's index does not list it: a packed file lists
// as the same model with its parts in the library does.
//
// Steps are the model's building steps as the editor shows them: a step boundary (STEP, ROTSTEP,
// ROTSTEP END) counts only after the first element with content, so step n of a list is the
// step n of the views, the pictures and the export.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/part_handle.h"
#include "geometry/element_list.h"
#include "geometry/step_walk.h"

namespace talvo {

class PartIndex;

inline constexpr const char* kUnknownPartDescription = "Unknown part";

// One line of a part list: one part in one colour.
struct PartCount {
    PartHandle handle = 0;    // the part's index entry; 0 for an unknown part or an unlisted part section
    std::string name;         // the entry's name, or the reference's own file name when unknown
    std::string description;  // the entry's description (a loaded file's first line when the
                              // index has none), or "Unknown part"
    int32_t colour = 0;       // the colour number as the model has it
    uint32_t count = 0;
};

// The lines of one count, in list order: the library parts in the order of the index, then the
// unknown parts and the part sections the index does not list, by name (without regard to
// case), then library models, sub-models of the
// document and other files, each in index order; the colours of one part ascend by number
// (taken as written in files, unsigned).
using PartCounts = std::vector<PartCount>;

// Calls fn(reference, step) for every counted part reference of the model, with its step from 1.
template <class Fn>
void forEachCountedPart(const ElementList& model, Fn fn) {
    forEachStepPlace(model, [&](size_t, const ModelElement& e, StepPlace place) {
        if (e.type == TYPE_PART && !e.ghost) fn(e, place.boundaries + 1);
        return true;
    });
}

// The counts of the steps first .. last of the model (from 1; last -1 means to the end).
PartCounts countParts(const ElementList& model, const PartIndex& index, int firstStep = 1, int lastStep = -1);

// One count per step of the model, steps 1 .. stepCount, made in one walk.
std::vector<PartCounts> countPartsPerStep(const ElementList& model, const PartIndex& index);

// The counts of the whole model with the document's sub-models taken apart: a reference to a
// sub-model counts the parts inside it (as often as it is placed, colour 16 inside it taking the
// reference's colour), so only parts remain. Part sections stay parts. Colour 16 at the top of
// the model is counted as topColour (the colour such parts are drawn in; 16 keeps it).
PartCounts countPartsExpanded(const ElementList& model, const PartIndex& index, int32_t topColour = 16);

// The sum of the counts.
uint64_t totalPieces(const PartCounts& counts);

}  // namespace talvo
