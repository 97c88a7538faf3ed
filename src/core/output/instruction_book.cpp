#include "output/instruction_book.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <utility>

#include "color/color_table.h"
#include "edit/part_sections.h"
#include "geometry/element_list.h"
#include "library/library_files.h"
#include "library/part_index.h"
#include "output/part_count.h"
#include "output/part_list.h"

namespace talvo {

namespace {

// Sub-models nested deeper than this are shown as parts.
constexpr int kMaxSubModelDepth = 64;

// Parts of a material list, by colour and then part number.
using Tally = std::map<std::pair<int32_t, std::string>, BookPart>;

class BookBuilder {
public:
    BookBuilder(const PartIndex& index, const LibraryFiles* library) : index_(index), library_(library) {}

    // Adds the model (and, before the steps that first place them, its sub-models) to the book.
    void build(ElementList& model, int32_t colour, int depth) {
        const size_t at = book_.models.size();
        built_.emplace(&model, at);
        book_.models.push_back(BookModel{&model, headingOf(model), colour, {}});
        std::vector<Placed> placed;
        std::vector<BookStep> steps = stepsOf(model, colour, depth, placed);
        book_.models[at].steps = std::move(steps);
        for (size_t s = 0; s < book_.models[at].steps.size(); ++s) {
            for (const Placed& p : placed)
                if (p.step == s && !built_.count(p.model)) build(*p.model, p.colour, depth + 1);
            addToRuns(at, s);
        }
    }

    // The whole model's parts, sub-models taken apart.
    void addMaterials(const ElementList& main, int32_t colour) {
        for (auto& [key, part] : tallyOf(main, colour, 0)) book_.materials.push_back(part);
        for (const BookPart& p : book_.materials) book_.pieces += p.count;
    }

    InstructionBook take() { return std::move(book_); }

private:
    // A sub-model reference of a step: the model, the step (from 0) and the colour it shows.
    struct Placed {
        ElementList* model;
        size_t step;
        int32_t colour;
    };

    // The description, unless it is a bare number or the header says the section is something
    // else than a model (the lines before a packed file's first section are often the colour
    // configuration): then the name without its ending.
    static std::string headingOf(const ElementList& model) {
        std::string d = model.description();
        const bool number = std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!number && headerKind(model) != HeaderKind::Other) return d;
        const std::string& name = model.name();
        const size_t dot = name.rfind('.');
        return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    }

    bool isSubModel(const ModelElement& reference, int depth) const {
        return depth < kMaxSubModelDepth && placesModel(reference, index_, library_) &&
               reference.definition->stepCount() > 0;
    }

    std::string descriptionOf(const ModelElement& reference) const {
        const PartHandle h = index_.find(reference.text);
        if (h != 0 && index_.description(h) && !index_.description(h)->empty()) return *index_.description(h);
        if (reference.definition && reference.definition->count() > 0) return reference.definition->description();
        return kUnknownPartDescription;
    }

    BookPart partOf(const ModelElement& reference, int32_t colour, bool subModel) const {
        const ElementList* definition =
            reference.definition && reference.definition->count() > 0 ? reference.definition : nullptr;
        return BookPart{definition, csvPartNumber(reference.text), descriptionOf(reference), colour, 0, subModel};
    }

    std::vector<BookStep> stepsOf(const ElementList& model, int32_t colour, int depth, std::vector<Placed>& placed) {
        std::vector<BookStep> steps(static_cast<size_t>(model.stepCount()));
        for (size_t s = 0; s < steps.size(); ++s) steps[s].number = static_cast<int>(s + 1);
        std::vector<std::unordered_map<std::string, size_t>> where(steps.size());
        forEachCountedPart(model, [&](const ModelElement& e, int step) {
            if (step > static_cast<int>(steps.size())) return;
            const size_t s = static_cast<size_t>(step - 1);
            const int32_t shown = resolveColor(e.colour, colour, model.colors.table());
            const bool sub = isSubModel(e, depth);
            if (sub) placed.push_back(Placed{e.definition, s, shown});
            const std::string key = lowerAscii(e.text) + '\n' + std::to_string(shown);
            auto [it, added] = where[s].emplace(key, steps[s].parts.size());
            if (added) steps[s].parts.push_back(partOf(e, shown, sub));
            ++steps[s].parts[it->second].count;
        });
        return steps;
    }

    void addToRuns(size_t model, size_t step) {
        std::vector<BookRun>& runs = book_.runs;
        if (!runs.empty() && runs.back().model == model && runs.back().endStep == step)
            ++runs.back().endStep;
        else
            runs.push_back(BookRun{model, step, step + 1});
    }

    // The parts of a model placed in a colour, its sub-models taken apart; worked out once for
    // each model and colour, so models that place others many times are quick.
    const Tally& tallyOf(const ElementList& model, int32_t colour, int depth) {
        const auto key = std::make_pair(&model, colour);
        if (const auto it = tallies_.find(key); it != tallies_.end()) return it->second;
        Tally tally;
        for (const ElementPtr& e : model.elements()) {
            if (!e || e->type != TYPE_PART || e->ghost) continue;
            const int32_t shown = resolveColor(e->colour, colour, model.colors.table());
            if (depth < kMaxSubModelDepth && placesModel(*e, index_, library_)) {
                for (const auto& [k, part] : tallyOf(*e->definition, shown, depth + 1)) addTo(tally, part, part.count);
            } else {
                addTo(tally, partOf(*e, shown, false), 1);
            }
        }
        return tallies_.emplace(key, std::move(tally)).first->second;
    }

    static void addTo(Tally& tally, const BookPart& part, uint64_t count) {
        auto [it, added] = tally.emplace(std::make_pair(part.colour, part.number), part);
        if (added) it->second.count = 0;
        it->second.count += count;
    }

    const PartIndex& index_;
    const LibraryFiles* library_;
    InstructionBook book_;
    std::unordered_map<const ElementList*, size_t> built_;
    std::map<std::pair<const ElementList*, int32_t>, Tally> tallies_;
};

}  // namespace

InstructionBook makeInstructionBook(ElementList& main, const PartIndex& index, const LibraryFiles* library,
                                    int32_t topColour, std::string_view fileTitle) {
    BookBuilder builder(index, library);
    builder.build(main, topColour, 0);
    builder.addMaterials(main, topColour);
    InstructionBook book = builder.take();
    book.title = book.mainModel().heading.empty() ? std::string(fileTitle) : book.mainModel().heading;
    return book;
}

}  // namespace talvo
