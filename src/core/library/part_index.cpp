/*
 * Keeps the part list in memory as categories of entries, reached through handles that pack a
 * category and a position counted from 1. Loading reads the list text into the parts category line
 * by line, then runs the model scan if one is set; other entries arrive by append, addOther or the
 * document slots. Name lookups go through a lower-case map per category, built on the first search
 * after a change. Usage counters sit in a separate table per category, sized by resetUsage from
 * the counts at that moment and dropped when append or a sort changes the rows.
 */
#include "library/part_index.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <numeric>
#include <system_error>

#include "common/context.h"
#include "common/text.h"
#include "common/text_file.h"
#include "library/library_files.h"

namespace talvo {

namespace fs = std::filesystem;

namespace {

// White space as the C library's isspace sees it in the "C" locale.
bool isWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Lines are read in pieces of at most this many characters; the rest of a longer line is
// read as a line of its own.
constexpr size_t kLinePiece = 1023;

// The exchange sort on ranks: for each position i, every later rank smaller than the one now at
// i is exchanged with it. Each value holds the rank in its high half and the entry's original
// position in its low half, so one comparison against the holder's rank (low half cleared)
// tells "smaller", and the holder stays in a register for the whole pass.
void exchangeSort(std::vector<uint64_t>& values) {
    // Clearing the low half keeps equal ranks from counting as smaller: against a holder of rank
    // 5, position 9, a value of rank 5, position 2 is compared with rank 5, position 0 and stays
    // where it is.
    constexpr uint64_t kRankMask = ~uint64_t{0xFFFFFFFFu};
    const size_t n = values.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        uint64_t holder = values[i];
        for (size_t j = i + 1; j < n; ++j) {
            const uint64_t v = values[j];
            const bool smaller = v < (holder & kRankMask);
            // Both selections use the comparison made beforehand, so the old holder lands in slot
            // j exactly when v takes its place.
            values[j] = smaller ? holder : v;
            holder = smaller ? v : holder;
        }
        values[i] = holder;
    }
}

// Callers get a reference, so the empty table has to outlive the call.
const std::vector<uint32_t>& noTable() {
    static const std::vector<uint32_t> empty;
    return empty;
}

}  // namespace

const char* partsListStatusText(PartsListStatus status) {
    switch (status) {
        case PartsListStatus::NotLoaded: return "Not loaded.";
        case PartsListStatus::Ok: return "OK!";
        case PartsListStatus::Missing: return "'Parts.lst' missing!";
        case PartsListStatus::Unreadable: return "'Parts.lst' is corrupt (cannot be read)!";
        case PartsListStatus::NotText: return "'Parts.lst' is corrupt (not a text file)!";
        case PartsListStatus::TooLarge: return "'Parts.lst' is corrupt (too large)!";
    }
    return "Unknown status (error)!";
}

// Splits a line at its first run of white space: "3001.dat  Brick 2 x 4" gives the name "3001.dat"
// and the description "Brick 2 x 4". A name alone doubles as its own description. A blank line
// returns false and leaves entry untouched.
bool parsePartsListLine(std::string_view line, PartIndexEntry& entry) {
    size_t i = 0;
    while (i < line.size() && isWhite(line[i])) ++i;
    const size_t nameStart = i;
    while (i < line.size() && !isWhite(line[i])) ++i;
    if (i == nameStart) return false;
    entry.name.assign(line.substr(nameStart, i - nameStart));
    while (i < line.size() && isWhite(line[i])) ++i;
    size_t end = line.size();
    while (end > i && isWhite(line[end - 1])) --end;
    if (end > i)
        entry.description.assign(line.substr(i, end - i));
    else
        entry.description = entry.name;
    return true;
}

// ---- loading

bool PartIndex::loadFrom(const fs::path& baseFolder, std::string_view fileName) {
    clear();
    base_ = baseFolder;
    const std::optional<fs::path> file = findPathNoCase(baseFolder, fileName);
    if (!file) {
        status_ = PartsListStatus::Missing;
        return false;
    }
    if (!readPartsList(*file)) {
        // clear sets the status back to NotLoaded, so the reason for the failure is carried across
        // it.
        const PartsListStatus why = status_;
        clear();
        status_ = why;
        return false;
    }
    status_ = PartsListStatus::Ok;
    // Runs after the list is in place and the status is Ok, so the scan is handed a usable index.
    // loadText does not run it.
    if (modelScan_) modelScan_(*this);
    return true;
}

bool PartIndex::readPartsList(const fs::path& file) {
    // Only plain files: opening a pipe or a device could block or never end.
    std::string text, error;
    ReadFailure failure = ReadFailure::None;
    if (!readRegularFile(file, kMaxPartsListSize, text, error, &failure)) {
        // Only an oversized file is told apart; any other failure to read is reported as
        // Unreadable.
        status_ = failure == ReadFailure::TooLarge ? PartsListStatus::TooLarge : PartsListStatus::Unreadable;
        return false;
    }
    return readPartsListText(text);
}

bool PartIndex::readPartsListText(std::string_view text) {
    // Tested before any entry is added, so a text holding a NUL byte adds nothing.
    if (text.find('\0') != std::string_view::npos) {
        status_ = PartsListStatus::NotText;
        return false;
    }
    text = withoutByteOrderMark(text);
    Category& parts = categories_[kCategoryParts];
    std::string piece;
    PartIndexEntry entry;
    size_t pos = 0;
    while (pos < text.size()) {
        piece.clear();
        // A piece ends at a line end or at the length limit. A line of 1500 characters yields
        // pieces of 1023 and 477, each parsed as an entry of its own; after a line of exactly 1023
        // the next piece is just the line end, which parses as blank and adds nothing.
        while (pos < text.size() && piece.size() < kLinePiece) {
            const char c = text[pos++];
            if (c == '\r' && pos < text.size() && text[pos] == '\n') continue;  // CR LF as LF
            piece += c == '\r' ? '\n' : c;                                   // and a CR alone too
            if (c == '\n' || c == '\r') break;
        }
        // entry is reused after being moved from; that works because a successful parse assigns
        // both of its fields anew.
        if (parsePartsListLine(piece, entry)) parts.entries.push_back(std::make_unique<PartIndexEntry>(std::move(entry)));
    }
    parts.count = parts.entries.size();
    changed(kCategoryParts);
    status_ = PartsListStatus::Ok;
    return true;
}

// Replaces the whole index with the given text. The second clear resets the status, so NotText,
// the one way the text reader fails, is set again after it.
bool PartIndex::loadText(std::string_view text) {
    clear();
    if (readPartsListText(text)) return true;
    clear();
    status_ = PartsListStatus::NotText;
    return false;
}

// Empties every category, document models and other files included, so handles given out earlier
// no longer lead to their entries. The base folder and the model scan are kept.
void PartIndex::clear() {
    for (Category& c : categories_) {
        c.entries.clear();
        c.entries.shrink_to_fit();
        c.count = 0;
        c.usage.clear();
        c.usage.shrink_to_fit();
        c.hasUsage = false;
        c.byName.clear();
        c.byNameStale = true;
    }
    status_ = PartsListStatus::NotLoaded;
}

// ---- access

size_t PartIndex::count(int category) const {
    if (category == kCategoryAny)
        return categories_[0].count + categories_[1].count + categories_[2].count;
    if (category < 0 || category > kCategoryAny) return 0;
    return categories_[static_cast<size_t>(category)].count;
}

// The bound is count, not the size of the vector, because reserved document slots may lie beyond
// it. A slot below count that was never filled gives null as well. Entries are held by pointer, so
// a returned address survives growth and sorting of the list, but not the removal of the entry.
const PartIndexEntry* PartIndex::entry(PartHandle h) const {
    if (!isValidHandle(h)) return nullptr;
    const Category& c = categories_[static_cast<size_t>(handleCategory(h))];
    const uint32_t pos = handlePosition(h);
    if (pos > c.count) return nullptr;
    return c.entries[pos - 1].get();
}

const std::string* PartIndex::name(PartHandle h) const {
    const PartIndexEntry* e = entry(h);
    return e ? &e->name : nullptr;
}

const std::string* PartIndex::description(PartHandle h) const {
    const PartIndexEntry* e = entry(h);
    return e ? &e->description : nullptr;
}

// The first lookup after a change rebuilds the map, so this const method can write to the
// category. Of several entries whose names differ only in case, the one at the lowest position is
// found. The category must already be in range.
PartHandle PartIndex::findIn(int category, std::string_view name) const {
    const Category& c = categories_[static_cast<size_t>(category)];
    if (c.byNameStale) {
        c.byName.clear();
        for (size_t i = 0; i < c.count; ++i)
            if (c.entries[i]) c.byName.try_emplace(lowerAscii(c.entries[i]->name), i);
        c.byNameStale = false;
    }
    const auto it = c.byName.find(lowerAscii(name));
    if (it == c.byName.end()) return 0;
    // The map stores places from 0 while handles count from 1: the first entry gets position 1,
    // which leaves 0 free to mean none.
    return makePartHandle(category, static_cast<uint32_t>(it->second + 1));
}

PartHandle PartIndex::find(std::string_view name, int category) const {
    if (category >= 0 && category < kCategoryCount) return findIn(category, name);
    if (category != kCategoryAny) return 0;
    // The order decides which entry wins when a name occurs in several categories: a document
    // model hides a library part of the same name.
    for (int c : {kCategoryDocument, kCategoryOther, kCategoryParts, kCategoryModels})
        if (PartHandle h = findIn(c, name)) return h;
    return 0;
}

// Needed after a change to names or positions, since the map stores positions. Dropping it is
// enough; the next lookup builds it again.
void PartIndex::changed(int category) {
    Category& c = categories_[static_cast<size_t>(category)];
    c.byNameStale = true;
    c.byName.clear();
}

// ---- document models and other files

bool PartIndex::reserveDocumentModels(size_t n) {
    // Earlier document models go even when the request is then refused. On success the slots are
    // empty and count stays 0 until setDocumentModel fills them.
    clearDocumentModels();
    if (n == 0 || n > kHandlePositionMask) return false;
    try {
        categories_[kCategoryDocument].entries.resize(n);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

PartHandle PartIndex::setDocumentModel(size_t position, std::string name, std::string description) {
    Category& c = categories_[kCategoryDocument];
    if (position >= c.entries.size()) return 0;
    c.entries[position] = std::make_unique<PartIndexEntry>(PartIndexEntry{std::move(name), std::move(description)});
    // count follows the latest call, not the highest position, so slots need filling in ascending
    // order: setting position 5 and then 2 leaves count at 3 and puts the later entry out of
    // reach.
    c.count = position + 1;
    changed(kCategoryDocument);
    return makePartHandle(kCategoryDocument, static_cast<uint32_t>(position + 1));
}

void PartIndex::clearDocumentModels() {
    Category& c = categories_[kCategoryDocument];
    c.entries.clear();
    c.entries.shrink_to_fit();
    c.count = 0;
    changed(kCategoryDocument);
}

// Existing handles stay valid because the entry goes to the end. The usage table is not enlarged,
// so uses of the new entry are not counted until resetUsage runs. Returns 0 when the positions are
// used up or memory runs out.
PartHandle PartIndex::addOther(std::string name) {
    Category& c = categories_[kCategoryOther];
    if (c.count >= kHandlePositionMask) return 0;
    try {
        c.entries.push_back(std::make_unique<PartIndexEntry>(PartIndexEntry{std::move(name), std::string()}));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    c.count = c.entries.size();
    // A later entry never becomes the first of its name, so the lookup map stays good.
    if (!c.byNameStale) c.byName.try_emplace(lowerAscii(c.entries.back()->name), c.count - 1);
    return makePartHandle(kCategoryOther, static_cast<uint32_t>(c.count));
}

// ---- scans

void PartIndex::append(int category, std::vector<PartIndexEntry> entries) {
    if (category < 0 || category >= kCategoryCount) return;
    Category& c = categories_[static_cast<size_t>(category)];
    // Cuts off slots beyond count, so the first new entry gets position count + 1 with no gap
    // before it.
    c.entries.resize(c.count);
    for (PartIndexEntry& e : entries) c.entries.push_back(std::make_unique<PartIndexEntry>(std::move(e)));
    c.count = c.entries.size();
    // The table has no rows for the new entries, and its last row would no longer be the one after
    // the final entry.
    discardUsage(category);
    changed(category);
}

// Orders the entries by description, byte by byte and with regard to case. Positions change, so a
// handle taken before the sort may name a different entry after it.
void PartIndex::sortByDescription(int category) {
    if (category < 0 || category >= kCategoryCount) return;
    Category& c = categories_[static_cast<size_t>(category)];
    const size_t n = c.count;
    if (n < 2) return;
    for (size_t i = 0; i < n; ++i)
        if (!c.entries[i]) return;  // a document list with gaps is never sorted

    // Rank the descriptions (equal ones share a rank) and run the exchange sort on the ranks.
    // Where all ranks differ its result is plainly the ascending order; with equal
    // descriptions the exchanges decide their order, so they are carried out.
    std::vector<size_t> byDesc(n);
    std::iota(byDesc.begin(), byDesc.end(), size_t{0});
    auto desc = [&](size_t i) -> const std::string& { return c.entries[i]->description; };
    std::stable_sort(byDesc.begin(), byDesc.end(), [&](size_t a, size_t b) { return desc(a) < desc(b); });
    std::vector<uint32_t> rank(n);
    bool ties = false;
    for (size_t k = 0; k < n; ++k) {
        const bool same = k > 0 && desc(byDesc[k]) == desc(byDesc[k - 1]);
        ties = ties || same;
        // A group of equal descriptions takes the place of its first member as rank: A, B, B, C
        // get 0, 1, 1, 3.
        rank[byDesc[k]] = same ? rank[byDesc[k - 1]] : static_cast<uint32_t>(k);
    }
    std::vector<size_t> order(n);
    if (!ties) {
        order = byDesc;
    } else {
        std::vector<uint64_t> values(n);
        for (size_t k = 0; k < n; ++k) values[k] = (uint64_t{rank[k]} << 32) | k;
        // Equal descriptions can swap places here. For B, B, A the ranks are 1, 1, 0; the first
        // pass exchanges the first B with A, giving the order 2, 1, 0, where a stable sort would
        // give 2, 0, 1.
        exchangeSort(values);
        for (size_t k = 0; k < n; ++k) order[k] = static_cast<size_t>(values[k] & 0xFFFFFFFFu);
    }
    // The pointers go through a second vector because order refers to the old places, which moving
    // in place would overwrite.
    std::vector<std::unique_ptr<PartIndexEntry>> sorted(n);
    for (size_t k = 0; k < n; ++k) sorted[k] = std::move(c.entries[order[k]]);
    for (size_t k = 0; k < n; ++k) c.entries[k] = std::move(sorted[k]);
    discardUsage(category);  // its rows followed the old positions
    changed(category);
}

// ---- usage tables

int PartIndex::usageColumn(int64_t colour) { return colour >= 0 && colour < 64 ? static_cast<int>(colour) : 64; }

// Starts all counts at zero, with one row per entry and one more at the end: 3 entries give 4
// rows. A category whose table cannot be allocated is left without one, and the others still get
// theirs.
void PartIndex::resetUsage() {
    for (Category& c : categories_) {
        c.usage.clear();
        c.hasUsage = false;
        try {
            c.usage.assign((c.count + 1) * kUsageColumns, 0u);
            c.hasUsage = true;
        } catch (const std::bad_alloc&) {
            c.usage.clear();
        } catch (const std::length_error&) {
            c.usage.clear();
        }
    }
}

void PartIndex::discardUsage(int category) {
    if (category < 0 || category >= kCategoryCount) return;
    Category& c = categories_[static_cast<size_t>(category)];
    c.usage.clear();
    c.usage.shrink_to_fit();
    c.hasUsage = false;
}

bool PartIndex::hasUsage(int category) const {
    return category >= 0 && category < kCategoryCount && categories_[static_cast<size_t>(category)].hasUsage;
}

const std::vector<uint32_t>& PartIndex::usageTable(int category) const {
    if (!hasUsage(category)) return noTable();
    return categories_[static_cast<size_t>(category)].usage;
}

namespace {

// The cell of a handle's row (handle 0: the unknown-parts row of category 0) in a table, or
// nothing when the row lies beyond it.
template <typename Table>
auto* usageCell(Table& table, size_t row, int64_t colour) {
    // Cells lie row after row. Colours 0 to 63 have a column each and all others share column 64,
    // so colours -1 and 70 in row 2 both land at 2 * kUsageColumns + 64.
    const size_t index = row * kUsageColumns + static_cast<size_t>(PartIndex::usageColumn(colour));
    return index < table.size() ? &table[index] : nullptr;
}

}  // namespace

void PartIndex::addUsage(PartHandle h, int64_t colour) {
    if (h == 0) {
        // Handle 0 stands for a part that was not found; its uses are counted in the extra last
        // row of the parts table.
        Category& parts = categories_[kCategoryParts];
        if (parts.hasUsage)
            if (uint32_t* cell = usageCell(parts.usage, parts.usage.size() / kUsageColumns - 1, colour)) ++*cell;
        return;
    }
    if (!isValidHandle(h)) return;
    Category& c = categories_[static_cast<size_t>(handleCategory(h))];
    if (!c.hasUsage) return;
    // Position 1 owns row 0. With 3 rows, positions 1 and 2 are counted, while position 3, added
    // after the table was made, would hit the extra row and is left out by the next test.
    const size_t row = handlePosition(h) - 1;
    if (row + 1 >= c.usage.size() / kUsageColumns) return;  // the extra row is not an entry's
    if (uint32_t* cell = usageCell(c.usage, row, colour)) ++*cell;
}

uint32_t PartIndex::usage(PartHandle h, int64_t colour) const {
    if (!isValidHandle(h)) return 0;
    const Category& c = categories_[static_cast<size_t>(handleCategory(h))];
    if (!c.hasUsage) return 0;
    const size_t row = handlePosition(h) - 1;
    // The same limit as in addUsage, so an entry newer than the table reads as 0 and not as the
    // count of unknown parts.
    if (row + 1 >= c.usage.size() / kUsageColumns) return 0;
    const uint32_t* cell = usageCell(c.usage, row, colour);
    return cell ? *cell : 0;
}

uint32_t PartIndex::unknownUsage(int64_t colour) const {
    const Category& parts = categories_[kCategoryParts];
    if (!parts.hasUsage) return 0;
    const uint32_t* cell = usageCell(parts.usage, parts.usage.size() / kUsageColumns - 1, colour);
    return cell ? *cell : 0;
}

// ---- the run-long index

PartIndex& partIndex() {
    // Stands in when the context carries no index. It is created on the first call and shared by
    // all callers that fall back to it, so what one of them loads the others see.
    static PartIndex defaults;
    PartIndex* p = context().index;
    return p ? *p : defaults;
}

}  // namespace talvo
