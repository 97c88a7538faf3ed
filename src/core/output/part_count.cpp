#include "output/part_count.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "geometry/element_list.h"
#include "library/library_files.h"
#include "library/part_index.h"
#include "output/export_context.h"

namespace talvo {

namespace {

// Calls fn(reference, step) for every counted part reference of the model, with its step from 1.
template <class Fn>
void forEachCountedPart(const ElementList& model, Fn fn) {
    int step = 1;
    bool contentSeen = false;
    for (const ElementPtr& e : model.elements()) {
        if (!e) continue;
        if (e->content) contentSeen = true;
        else if (e->stepBreak && contentSeen) ++step;
        if (e->type == TYPE_PART && !e->ghost) fn(*e, step);
    }
}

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

// The parts met in one walk, each found once by its file name as written.
class PartResolver {
public:
    explicit PartResolver(const PartIndex& index) : index_(index) {}

    struct Part {
        PartHandle handle = 0;
        std::string name, description;
        std::string sortName;  // lower case, for unknown parts
    };

    // The part of a reference, as a number into parts().
    uint32_t slotOf(const ModelElement& reference) {
        const auto it = byText_.find(reference.text);
        if (it != byText_.end()) return it->second;
        const uint32_t slot = resolve(reference);
        byText_.emplace(reference.text, slot);
        return slot;
    }
    const Part& part(uint32_t slot) const { return parts_[slot]; }

private:
    uint32_t resolve(const ModelElement& reference) {
        const PartHandle h = index_.find(reference.text);
        if (h == 0 || (handleCategory(h) == kCategoryOther && fileMissing(reference)))
            return unknownSlot(reference.text);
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

    uint32_t unknownSlot(const std::string& name) {
        std::string lower = lowerAscii(name);
        const auto it = unknownByName_.find(lower);
        if (it != unknownByName_.end()) return it->second;
        const uint32_t slot = add(Part{0, name, kUnknownPartDescription, lower});
        unknownByName_.emplace(std::move(lower), slot);
        return slot;
    }

    uint32_t add(Part p) {
        parts_.push_back(std::move(p));
        return static_cast<uint32_t>(parts_.size() - 1);
    }

    const PartIndex& index_;
    std::unordered_map<std::string_view, uint32_t> byText_;  // views into the model's elements
    std::unordered_map<PartHandle, uint32_t> byHandle_;
    std::unordered_map<std::string, uint32_t> unknownByName_;
    std::vector<Part> parts_;
};

// Counts by (part slot, colour) packed as slot << 32 | colour bits.
using CountMap = std::unordered_map<uint64_t, uint32_t>;

uint64_t countKey(uint32_t slot, int32_t colour) {
    return uint64_t{slot} << 32 | static_cast<uint32_t>(colour);
}

void addReference(CountMap& counts, PartResolver& parts, const ModelElement& reference) {
    ++counts[countKey(parts.slotOf(reference), reference.colour)];
}

// Sub-models nest at most this deep when taken apart.
constexpr int kMaxSubModelDepth = 32;

bool isSubModelReference(const ModelElement& e, const PartIndex& index) {
    return e.definition && handleCategory(index.find(e.text)) == kCategoryDocument;
}

// Counts the parts of a model placed in the inherited colour, taking its sub-models apart.
void countExpanded(const ElementList& model, const PartIndex& index, int32_t inherited, int depth, CountMap& counts,
                   PartResolver& parts) {
    for (const ElementPtr& e : model.elements()) {
        if (!e || e->type != TYPE_PART || e->ghost) continue;
        const int32_t colour = flatColour(e->colour, inherited, model.colors.table());
        if (isSubModelReference(*e, index) && depth < kMaxSubModelDepth)
            countExpanded(*e->definition, index, colour, depth + 1, counts, parts);
        else
            ++counts[countKey(parts.slotOf(*e), colour)];
    }
}

// Each part has one slot, so two keys of one slot differ in their colour only.
bool listedBefore(const PartResolver& parts, uint64_t a, uint64_t b) {
    const uint32_t slotA = static_cast<uint32_t>(a >> 32), slotB = static_cast<uint32_t>(b >> 32);
    if (slotA == slotB) return static_cast<uint32_t>(a) < static_cast<uint32_t>(b);
    const PartResolver::Part& pa = parts.part(slotA);
    const PartResolver::Part& pb = parts.part(slotB);
    if (listRank(pa.handle) != listRank(pb.handle)) return listRank(pa.handle) < listRank(pb.handle);
    if (pa.handle != pb.handle) return pa.handle < pb.handle;
    return pa.sortName < pb.sortName;
}

PartCounts toLines(const CountMap& counts, const PartResolver& parts) {
    std::vector<uint64_t> keys;
    keys.reserve(counts.size());
    for (const auto& [key, n] : counts) keys.push_back(key);
    std::sort(keys.begin(), keys.end(), [&](uint64_t a, uint64_t b) { return listedBefore(parts, a, b); });
    PartCounts lines;
    lines.reserve(keys.size());
    for (uint64_t key : keys) {
        const PartResolver::Part& p = parts.part(static_cast<uint32_t>(key >> 32));
        lines.push_back(PartCount{p.handle, p.name, p.description, static_cast<int32_t>(static_cast<uint32_t>(key)),
                                  counts.at(key)});
    }
    return lines;
}

}  // namespace

PartCounts countParts(const ElementList& model, const PartIndex& index, int firstStep, int lastStep) {
    PartResolver parts(index);
    CountMap counts;
    forEachCountedPart(model, [&](const ModelElement& reference, int step) {
        if (step >= firstStep && (lastStep < 0 || step <= lastStep)) addReference(counts, parts, reference);
    });
    return toLines(counts, parts);
}

std::vector<PartCounts> countPartsPerStep(const ElementList& model, const PartIndex& index) {
    PartResolver parts(index);
    std::vector<CountMap> counts(static_cast<size_t>(model.stepCount()));
    forEachCountedPart(model, [&](const ModelElement& reference, int step) {
        if (step <= static_cast<int>(counts.size())) addReference(counts[static_cast<size_t>(step - 1)], parts, reference);
    });
    std::vector<PartCounts> steps;
    steps.reserve(counts.size());
    for (const CountMap& c : counts) steps.push_back(toLines(c, parts));
    return steps;
}

PartCounts countPartsExpanded(const ElementList& model, const PartIndex& index) {
    PartResolver parts(index);
    CountMap counts;
    countExpanded(model, index, 16, 0, counts, parts);
    return toLines(counts, parts);
}

uint64_t totalPieces(const PartCounts& counts) {
    uint64_t total = 0;
    for (const PartCount& c : counts) total += c.count;
    return total;
}

}  // namespace talvo
