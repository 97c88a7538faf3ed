#include "output/part_count.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "edit/part_sections.h"
#include "geometry/element_list.h"
#include "geometry/export_context.h"
#include "library/library_files.h"
#include "library/part_index.h"

namespace talvo {

namespace {

// Where a kind of part stands in a list: library parts, unknown parts, then the other categories.
int listRank(PartHandle h) {
    if (h == 0) return 1;
    const int c = handleCategory(h);
    return c == kCategoryParts ? 0 : c + 1;
}

// A referenced file whose definition was not found: empty, or no definition at all.
bool fileMissing(const ModelElement& reference) {
    return !reference.definition || reference.definition->count() == 0;
}

// The parts met in one walk, each found once by its file name as written. A part section of
// the document is the library part of its name when the index lists one, else a part of its
// own listed with the parts the index does not list; a reference that names a library part
// with its folder before it ("parts/3001.dat") is that library part.
class PartResolver {
public:
    PartResolver(const PartIndex& index, const LibraryFiles* library) : index_(index), library_(library) {}

    struct Part {
        PartHandle handle = 0;
        std::string name, description;
        std::string sortName;  // lower case, for parts the index does not list
    };

    // The part of a reference, as a number into parts().
    uint32_t slotOf(const ModelElement& reference) {
        const auto it = byText_.find(reference.text);
        if (it != byText_.end()) return it->second;
        const uint32_t slot = resolve(reference);
        byText_.emplace(reference.text, slot);
        return slot;
    }
    // Whether the reference places a model of the document, whose parts are counted instead.
    bool placesModel(const ModelElement& reference) {
        const auto it = placesModel_.find(reference.text);
        if (it != placesModel_.end()) return it->second;
        const bool places = talvo::placesModel(reference, index_, library_);
        placesModel_.emplace(reference.text, places);
        return places;
    }
    const Part& part(uint32_t slot) const { return parts_[slot]; }
    uint32_t size() const { return static_cast<uint32_t>(parts_.size()); }

private:
    uint32_t resolve(const ModelElement& reference) {
        const PartHandle h = index_.find(reference.text);
        const int category = h == 0 ? -1 : handleCategory(h);
        if (category == kCategoryDocument && reference.definition && isPartSection(*reference.definition, library_))
            return sectionSlot(reference);
        const bool found = h != 0 && !(category == kCategoryOther && fileMissing(reference));
        if (!found) return unknownSlot(reference.text);
        if (category == kCategoryOther)
            if (const PartHandle listed = libraryPart(reference.text)) return handleSlot(listed, reference);
        return handleSlot(h, reference);
    }

    // The library part of the index a name stands for, its folder taken off; 0 for none.
    PartHandle libraryPart(const std::string& name) const { return index_.find(partName(name), kCategoryParts); }

    uint32_t sectionSlot(const ModelElement& reference) {
        if (const PartHandle listed = libraryPart(reference.text)) return handleSlot(listed, reference);
        return unlistedSlot(partName(reference.text), partDescription(*reference.definition));
    }

    uint32_t handleSlot(PartHandle h, const ModelElement& reference) {
        if (const auto it = byHandle_.find(h); it != byHandle_.end()) return it->second;
        Part p;
        p.handle = h;
        p.name = *index_.name(h);
        p.description = *index_.description(h);
        if (p.description.empty() && reference.definition) p.description = reference.definition->description();
        const uint32_t slot = add(std::move(p));
        byHandle_.emplace(h, slot);
        return slot;
    }

    uint32_t unknownSlot(const std::string& name) { return unlistedSlot(name, kUnknownPartDescription); }

    uint32_t unlistedSlot(const std::string& name, const std::string& description) {
        std::string lower = lowerAscii(name);
        const auto it = unlistedByName_.find(lower);
        if (it != unlistedByName_.end()) return it->second;
        const uint32_t slot = add(Part{0, name, description, lower});
        unlistedByName_.emplace(std::move(lower), slot);
        return slot;
    }

    uint32_t add(Part p) {
        parts_.push_back(std::move(p));
        return static_cast<uint32_t>(parts_.size() - 1);
    }

    const PartIndex& index_;
    const LibraryFiles* library_;
    std::unordered_map<std::string_view, uint32_t> byText_;  // views into the model's elements
    std::unordered_map<std::string_view, bool> placesModel_;
    std::unordered_map<PartHandle, uint32_t> byHandle_;
    std::unordered_map<std::string, uint32_t> unlistedByName_;
    std::vector<Part> parts_;
};

// The counted references, each as its part's slot and its colour: slot << 32 | colour bits.
using References = std::vector<uint64_t>;

uint64_t referenceKey(uint32_t slot, int32_t colour) { return uint64_t{slot} << 32 | static_cast<uint32_t>(colour); }

// Sub-models nest at most this deep when taken apart.
constexpr int kMaxSubModelDepth = 32;

// Adds the parts of a model placed in the inherited colour, taking its sub-models apart.
void addExpanded(const ElementList& model, int32_t inherited, int depth, References& refs, PartResolver& parts) {
    for (const ElementPtr& e : model.elements()) {
        if (!e || e->type != TYPE_PART || e->ghost) continue;
        const int32_t colour = flatColour(e->colour, inherited, model.colors.table());
        if (depth < kMaxSubModelDepth && parts.placesModel(*e))
            addExpanded(*e->definition, colour, depth + 1, refs, parts);
        else
            refs.push_back(referenceKey(parts.slotOf(*e), colour));
    }
}

// The place of every slot's part in list order.
std::vector<uint32_t> listOrder(const PartResolver& parts) {
    std::vector<uint32_t> slots(parts.size());
    for (uint32_t i = 0; i < slots.size(); ++i) slots[i] = i;
    std::sort(slots.begin(), slots.end(), [&](uint32_t a, uint32_t b) {
        const PartResolver::Part& pa = parts.part(a);
        const PartResolver::Part& pb = parts.part(b);
        if (listRank(pa.handle) != listRank(pb.handle)) return listRank(pa.handle) < listRank(pb.handle);
        if (pa.handle != pb.handle) return pa.handle < pb.handle;
        return pa.sortName < pb.sortName;
    });
    std::vector<uint32_t> order(slots.size());
    for (uint32_t place = 0; place < slots.size(); ++place) order[slots[place]] = place;
    return order;
}

// The lines of the references: sorted into list order, each (part, colour) counted once.
PartCounts toLines(References& refs, const PartResolver& parts, const std::vector<uint32_t>& order,
                   const std::vector<uint32_t>& slotAt) {
    for (uint64_t& r : refs) r = uint64_t{order[r >> 32]} << 32 | (r & 0xFFFFFFFFu);
    std::sort(refs.begin(), refs.end());
    PartCounts lines;
    for (size_t i = 0; i < refs.size();) {
        size_t j = i;
        while (j < refs.size() && refs[j] == refs[i]) ++j;
        const PartResolver::Part& p = parts.part(slotAt[refs[i] >> 32]);
        lines.push_back(PartCount{p.handle, p.name, p.description, static_cast<int32_t>(refs[i] & 0xFFFFFFFFu),
                                  static_cast<uint32_t>(j - i)});
        i = j;
    }
    return lines;
}

// The lines of each list of references, all of one walk.
std::vector<PartCounts> linesOf(std::vector<References>& lists, const PartResolver& parts) {
    const std::vector<uint32_t> order = listOrder(parts);
    std::vector<uint32_t> slotAt(order.size());
    for (uint32_t slot = 0; slot < order.size(); ++slot) slotAt[order[slot]] = slot;
    std::vector<PartCounts> out;
    out.reserve(lists.size());
    for (References& refs : lists) out.push_back(toLines(refs, parts, order, slotAt));
    return out;
}

}  // namespace

PartCounts countParts(const ElementList& model, const PartIndex& index, int firstStep, int lastStep) {
    PartResolver parts(index, programLibrary());
    std::vector<References> refs(1);
    forEachCountedPart(model, [&](const ModelElement& reference, int step) {
        if (step >= firstStep && (lastStep < 0 || step <= lastStep))
            refs[0].push_back(referenceKey(parts.slotOf(reference), reference.colour));
    });
    return std::move(linesOf(refs, parts).front());
}

std::vector<PartCounts> countPartsPerStep(const ElementList& model, const PartIndex& index) {
    PartResolver parts(index, programLibrary());
    std::vector<References> refs(static_cast<size_t>(model.stepCount()));
    forEachCountedPart(model, [&](const ModelElement& reference, int step) {
        if (step <= static_cast<int>(refs.size()))
            refs[static_cast<size_t>(step - 1)].push_back(referenceKey(parts.slotOf(reference), reference.colour));
    });
    return linesOf(refs, parts);
}

PartCounts countPartsExpanded(const ElementList& model, const PartIndex& index, int32_t topColour) {
    PartResolver parts(index, programLibrary());
    std::vector<References> refs(1);
    addExpanded(model, topColour, 0, refs[0], parts);
    return std::move(linesOf(refs, parts).front());
}

uint64_t totalPieces(const PartCounts& counts) {
    uint64_t total = 0;
    for (const PartCount& c : counts) total += c.count;
    return total;
}

}  // namespace talvo
