/*
 * Sorts the handles of a part index into the tree's groups, keeps the favorites, and answers
 * filter and find queries. build walks the index once per category and stores handles, not
 * entries, so names and descriptions are looked up in the index again when needed. The favorites
 * live twice: favorites_ holds the order of adding, and the favorites group is a sorted copy
 * remade after each change. Because handles are positions in the index, the tree must be built
 * again when the parts or models of the index change. The filter and findPart work on the index
 * alone and share the text helpers with the tree.
 */
#include "library/part_tree.h"

#include <algorithm>

#include "common/text.h"
#include "library/part_index.h"

namespace talvo {

namespace {

// The position here plus 1 is the group number, so the order must match the numbering in the
// header.
constexpr std::string_view kKinds[] = {"Brick", "Baseplate", "Electric", "Technic", "Train", "Plate"};
constexpr std::string_view kFixedLabels[] = {"Models", "Favorites", "Document"};
constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Changes ASCII letters only; other bytes pass unchanged, whatever the locale.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool startsWithNoCase(std::string_view text, std::string_view start) {
    if (text.size() < start.size()) return false;
    for (size_t k = 0; k < start.size(); ++k)
        if (upper(text[k]) != upper(start[k])) return false;
    return true;
}

// Whether `text` holds `pattern` (upper case) anywhere, comparing text upper-cased or not.
bool contains(std::string_view text, std::string_view pattern, bool matchCase) {
    if (matchCase) return text.find(pattern) != std::string_view::npos;
    // Only the text side is upper-cased here, so a pattern holding lower-case letters would never
    // match.
    const auto hit = std::search(text.begin(), text.end(), pattern.begin(), pattern.end(),
                                 [](char a, char b) { return upper(a) == b; });
    // An empty pattern found in an empty text yields end(), hence the extra test that still counts
    // it as a hit.
    return hit != text.end() || pattern.empty();
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlankChar(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlankChar(s.back())) s.remove_suffix(1);
    return s;
}

// Case-insensitive order of two texts, as the tree control sorts its items.
bool lessNoCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return upper(x) < upper(y); });
}

// Handles count positions from 1, which leaves 0 free to mean "no part": position 0 becomes 1.
PartHandle handleAt(int category, size_t position) {
    return makePartHandle(category, static_cast<uint32_t>(position + 1));
}

// A static empty list lets items() return a reference even for a group number out of range.
const std::vector<PartHandle>& noItems() {
    static const std::vector<PartHandle> none;
    return none;
}

}  // namespace

// The kinds are compared as plain prefixes, with no check for a word end. "Technic Beam" matches
// at k = 3 and gives group 4; "Slope" matches no kind, S is letter 18, so it gives 10 + 18 = 28. A
// description starting with a digit, blank or sign falls to "Other".
int partGroupOf(std::string_view description) {
    for (int k = 0; k < 6; ++k)
        if (startsWithNoCase(description, kKinds[k])) return k + 1;
    if (description.empty()) return kOtherGroup;
    const size_t letter = kLetters.find(upper(description.front()));
    return letter == std::string_view::npos ? kOtherGroup : kFirstLetterGroup + static_cast<int>(letter);
}

std::string_view groupLabel(int group) {
    if (group >= 1 && group <= 6) return kKinds[group - 1];
    if (group >= kModelsGroup && group <= kDocumentGroup) return kFixedLabels[group - kModelsGroup];
    // Group 12 takes the letter at 12 - 10 = 2, "C"; 36 is excluded since it would lie past "Z".
    if (group >= kFirstLetterGroup && group < kOtherGroup) return kLetters.substr(static_cast<size_t>(group - kFirstLetterGroup), 1);
    return group == kOtherGroup ? "Other" : "";
}

std::string groupName(int group) {
    if (group < 1 || group > kPartGroupCount) return "Unknown";
    const std::string label(groupLabel(group));
    return isOtherPartsGroup(group) ? std::string(kOtherPartsLabel) + "\\" + label : label;
}

const std::array<int, kPartGroupCount>& groupsInTreeOrder() {
    static const std::array<int, kPartGroupCount> order = [] {
        // The three loops write 6 + 27 + 3 = 36 entries, exactly the size of the array.
        std::array<int, kPartGroupCount> o{};
        size_t k = 0;
        for (int g = 1; g <= 6; ++g) o[k++] = g;
        for (int g = kFirstLetterGroup; g <= kOtherGroup; ++g) o[k++] = g;
        for (int g = kModelsGroup; g <= kDocumentGroup; ++g) o[k++] = g;
        return o;
    }();
    return order;
}

// ---- the tree

void PartTree::build(std::string_view favoritesSetting) {
    for (auto& g : groups_) g.clear();
    for (size_t k = 0; k < index_.count(kCategoryParts); ++k) {
        const PartHandle h = handleAt(kCategoryParts, k);
        if (const std::string* d = index_.description(h)) group(partGroupOf(*d)).push_back(h);
    }
    for (size_t k = 0; k < index_.count(kCategoryModels); ++k) group(kModelsGroup).push_back(handleAt(kCategoryModels, k));
    refreshDocumentGroup();
    readFavorites(favoritesSetting);
}

void PartTree::readFavorites(std::string_view setting) {
    favorites_.clear();
    size_t start = 0;
    // With <=, the text after the last comma is handled too, and an empty setting makes one
    // harmless pass. For "a,b" start goes 0, 2, 4 and then exceeds the size of 3.
    while (start <= setting.size()) {
        const size_t comma = std::min(setting.find(',', start), setting.size());
        const std::string_view name = trimmed(setting.substr(start, comma - start));
        // A name present both as a part and as a model resolves to the part.
        PartHandle h = name.empty() ? 0 : index_.find(name, kCategoryParts);
        if (h == 0 && !name.empty()) h = index_.find(name, kCategoryModels);
        if (canAddFavorite(h)) {
            // Dropping the front keeps the latest names, as the setting lists the oldest first.
            if (favorites_.size() == kMaxFavorites) favorites_.erase(favorites_.begin());
            favorites_.push_back(h);
        }
        start = comma + 1;
    }
    sortFavoritesGroup();
}

void PartTree::refreshDocumentGroup() {
    std::vector<PartHandle>& doc = group(kDocumentGroup);
    doc.clear();
    for (size_t k = 0; k < index_.count(kCategoryDocument); ++k) doc.push_back(handleAt(kCategoryDocument, k));
}

const std::vector<PartHandle>& PartTree::items(int g) const {
    return g >= 1 && g <= kPartGroupCount ? groups_[static_cast<size_t>(g)] : noItems();
}

PartHandle PartTree::handleInGroup(int g, size_t position) const {
    const std::vector<PartHandle>& v = items(g);
    return position < v.size() ? v[position] : 0;
}

size_t PartTree::positionInGroup(int g, PartHandle h) const {
    const std::vector<PartHandle>& v = items(g);
    const auto it = std::find(v.begin(), v.end(), h);
    return it == v.end() ? 0 : static_cast<size_t>(it - v.begin());
}

// A favorite also sits in its part or model group, which comes earlier in the tree's order, so
// that item is the one returned rather than the favorites one.
std::optional<PartTreeItem> PartTree::firstItemWith(PartHandle h) const {
    if (h == 0) return std::nullopt;
    for (int g : groupsInTreeOrder()) {
        const std::vector<PartHandle>& v = items(g);
        const auto it = std::find(v.begin(), v.end(), h);
        if (it != v.end()) return PartTreeItem{g, static_cast<size_t>(it - v.begin())};
    }
    return std::nullopt;
}

// Favorites are passed to f twice, once per group. f must not change the tree, as the loop runs
// over the live lists.
void PartTree::forEachItem(const std::function<void(int, PartHandle)>& f) const {
    for (int g : groupsInTreeOrder())
        for (PartHandle h : items(g)) f(g, h);
}

// ---- favorites

bool PartTree::isFavorite(PartHandle h) const {
    return h != 0 && std::find(favorites_.begin(), favorites_.end(), h) != favorites_.end();
}

bool PartTree::canAddFavorite(PartHandle h) const {
    const int c = handleCategory(h);
    // Handle 0 fails here because the index has no entry for it.
    return (c == kCategoryParts || c == kCategoryModels) && index_.entry(h) && !isFavorite(h);
}

bool PartTree::addFavorite(PartHandle h) {
    // Checking first matters: a repeated or unknown handle must not push out the oldest favorite.
    if (!canAddFavorite(h)) return false;
    if (favorites_.size() >= kMaxFavorites) favorites_.erase(favorites_.begin());
    favorites_.push_back(h);
    sortFavoritesGroup();
    return true;
}

bool PartTree::removeFavorite(PartHandle h) {
    const auto it = std::find(favorites_.begin(), favorites_.end(), h);
    if (it == favorites_.end()) return false;
    favorites_.erase(it);
    sortFavoritesGroup();
    return true;
}

void PartTree::removeAllFavorites() {
    favorites_.clear();
    group(kFavoritesGroup).clear();
}

std::string PartTree::favoritesSetting() const {
    std::string out;
    // Written in order of adding, not sorted, so that the age of each favorite survives a reload.
    for (PartHandle h : favorites_) {
        if (!out.empty()) out += ',';
        if (const std::string* n = index_.name(h)) out += *n;
    }
    return out;
}

void PartTree::sortFavoritesGroup() {
    std::vector<PartHandle>& g = group(kFavoritesGroup);
    g = favorites_;
    std::stable_sort(g.begin(), g.end(), [this](PartHandle a, PartHandle b) {
        // The descriptions are dereferenced unchecked, so each favorite must still have an entry
        // in the index. Equal descriptions keep their order of adding.
        return lessNoCase(*index_.description(a), *index_.description(b));
    });
}

// ---- filter and search

PartFilter::PartFilter(std::string_view text) {
    for (std::string_view w : splitWords(text)) words_.push_back(upperAscii(w));
}

bool PartFilter::matches(const PartIndexEntry& e) const {
    // Different words may match in different fields: one in the name, another in the description.
    return std::all_of(words_.begin(), words_.end(), [&e](const std::string& w) {
        return contains(e.name, w, false) || contains(e.description, w, false);
    });
}

bool PartFilter::matches(const PartIndex& index, PartHandle h) const {
    const PartIndexEntry* e = index.entry(h);
    return e && matches(*e);
}

// Does not wrap around: after the last hit it returns 0, and the caller may start again with 0. An
// empty search text matches each entry in turn.
PartHandle findPart(const PartIndex& index, const PartSearch& search, PartHandle after) {
    const std::string pattern = search.matchCase ? search.text : upperAscii(search.text);
    int category = kCategoryParts;
    size_t position = 0;
    if (after != 0 && handleCategory(after) <= kCategoryDocument) {
        category = handleCategory(after);
        // A handle's position counts from 1, so position 3 used as a 0-based index starts at the
        // fourth entry, just past the previous hit.
        position = handlePosition(after);  // the 0-based position of the entry after it
    }
    // The start position applies to the first category searched only; later ones begin at 0.
    for (; category <= kCategoryDocument; ++category, position = 0) {
        for (size_t k = position; k < index.count(category); ++k) {
            const PartHandle h = handleAt(category, k);
            const PartIndexEntry* e = index.entry(h);
            if (!e) continue;
            const std::string& field = search.mode == SearchMode::PartNumber ? e->name : e->description;
            if (contains(field, pattern, search.matchCase)) return h;
        }
    }
    return 0;
}

}  // namespace talvo
