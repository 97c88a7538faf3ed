// What the part tree shows: the library's parts in 36 groups (six kinds recognised from the
// start of the description, the rest by their first letter), the library's models, the user's
// favorite parts and the open document's sub-models; the filter that narrows it by words and
// the search of its Find command. The windows and talvo-cli show the same content.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/part_handle.h"

namespace talvo {

class PartIndex;
struct PartIndexEntry;

// The group numbers: 1 to 6 the kinds "Brick", "Baseplate", "Electric", "Technic", "Train" and
// "Plate"; 7 "Models", 8 "Favorites", 9 "Document"; 10 to 35 the letters "A" to "Z" and 36
// "Other", the last 27 under the root item "Other Parts".
inline constexpr int kPartGroupCount = 36;
inline constexpr int kModelsGroup = 7;
inline constexpr int kFavoritesGroup = 8;
inline constexpr int kDocumentGroup = 9;
inline constexpr int kFirstLetterGroup = 10;
inline constexpr int kOtherGroup = 36;
inline constexpr const char* kOtherPartsLabel = "Other Parts";

// The group of a library part (category 0) by its description: the first of the six kinds it
// starts with (any case), else the letter group of its first character, else "Other".
int partGroupOf(std::string_view description);
// The label of a group ("Brick", "A", "Other"); empty for numbers outside 1..36.
std::string_view groupLabel(int group);
// The label prefixed with "Other Parts\" for groups 10 to 36; "Unknown" outside 1..36.
std::string groupName(int group);
// Whether a group hangs under "Other Parts".
constexpr bool isOtherPartsGroup(int group) { return group >= kFirstLetterGroup && group <= kOtherGroup; }
// Every group in the order the tree shows them, depth first: 1 to 6, 10 to 36, 7, 8, 9.
const std::array<int, kPartGroupCount>& groupsInTreeOrder();

// One item of the tree below a group.
struct PartTreeItem {
    int group = 0;
    size_t position = 0;
    bool operator==(const PartTreeItem&) const = default;
};

class PartTree {
public:
    static constexpr size_t kMaxFavorites = 50;

    // The tree of an index that lives as long as the tree; empty until built.
    explicit PartTree(const PartIndex& index) : index_(index) {}

    // Fills every group from the index (parts by partGroupOf in index order, category 1 under
    // "Models", category 2 under "Document") and the favorites from the setting text: names
    // separated by ",", each looked up in every category; names the index does not know,
    // blanks and repeats are left out, and only the last 50 are kept.
    void build(std::string_view favoritesSetting);
    // The items of group 9 anew from category 2 of the index.
    void refreshDocumentGroup();

    static constexpr int groupCount() { return kPartGroupCount; }
    static constexpr int documentGroup() { return kDocumentGroup; }
    // The handles below a group in their order; empty for numbers outside 1..36.
    const std::vector<PartHandle>& items(int group) const;
    size_t itemCountOfGroup(int group) const { return items(group).size(); }
    // 0 for a position beyond the group.
    PartHandle handleInGroup(int group, size_t position) const;
    // The position of the first item with the handle, 0 when there is none.
    size_t positionInGroup(int group, PartHandle h) const;
    // The first item carrying the handle in the tree's order (groupsInTreeOrder).
    std::optional<PartTreeItem> firstItemWith(PartHandle h) const;
    // Every item in the tree's order.
    void forEachItem(const std::function<void(int group, PartHandle h)>& f) const;

    // The favorites in the order they were added; group 8 shows them sorted by description
    // (without regard to case).
    const std::vector<PartHandle>& favorites() const { return favorites_; }
    bool isFavorite(PartHandle h) const;
    // Whether a handle may become a favorite: a known library part or model that is none yet
    // (the document's sub-models change with the document and are never favorites).
    bool canAddFavorite(PartHandle h) const;
    // Appends a favorite, removing the oldest when 50 are held; false when it cannot be added.
    bool addFavorite(PartHandle h);
    // False when the handle is no favorite.
    bool removeFavorite(PartHandle h);
    void removeAllFavorites();
    // The setting `Favorites`: the favorites' names in the order of adding, joined with ",".
    std::string favoritesSetting() const;

private:
    // The favorites of the setting (see build).
    void readFavorites(std::string_view setting);
    void sortFavoritesGroup();
    std::vector<PartHandle>& group(int g) { return groups_[static_cast<size_t>(g)]; }

    const PartIndex& index_;
    std::array<std::vector<PartHandle>, kPartGroupCount + 1> groups_;  // 0 unused
    std::vector<PartHandle> favorites_;
};

// The filter field above the tree: a text whose words (split at white space) must each occur
// in an entry's name or description, without regard to case. An empty text lets all through.
class PartFilter {
public:
    explicit PartFilter(std::string_view text = {});
    bool empty() const { return words_.empty(); }
    bool matches(const PartIndexEntry& e) const;
    // Group items have no entry: a handle the index does not know never matches a filter.
    bool matches(const PartIndex& index, PartHandle h) const;

private:
    std::vector<std::string> words_;  // upper case
};

// The state of the tree's Find command.
enum class SearchMode { PartNumber = 0, Text = 1 };
struct PartSearch {
    std::string text;
    SearchMode mode = SearchMode::Text;
    bool matchCase = false;
    PartHandle lastFound = 0;
};

// The first entry after `after` (0: from the first entry of category 0) in categories 0, 1 and
// 2 whose name (PartNumber) or description (Text) contains the search text, upper-cased
// unless matchCase; 0 when there is none.
PartHandle findPart(const PartIndex& index, const PartSearch& search, PartHandle after);

}  // namespace talvo
