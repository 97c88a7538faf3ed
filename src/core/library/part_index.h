// The index of every file the program knows by name: the library parts of Parts.lst, the
// library's models, the sub-models of the open document and other files loaded from disk.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/part_handle.h"

namespace talvo {

struct PartIndexEntry {
    std::string name;  // as listed or found, e.g. "3001.dat"; compared without regard to case
    std::string description;
};

// The entry as the part panes name it (status bar, tips, preview window): "3001.dat / Brick  2 x 4".
inline std::string partCaption(const PartIndexEntry& e) { return e.name + " / " + e.description; }

// How the last load of the index file went.
enum class PartsListStatus {
    NotLoaded,   // no load yet
    Ok,
    Missing,     // there is no such file
    Unreadable,  // it is there but cannot be read: a folder, a pipe or a device, no permission
    NotText,     // it holds NUL bytes: not an index file
    TooLarge,    // larger than kMaxPartsListSize
};
const char* partsListStatusText(PartsListStatus status);

// One entry of the index file: the first word is the name, the rest of the line (trailing white
// space removed) the description, or the name again when nothing follows. False for a blank line.
bool parsePartsListLine(std::string_view line, PartIndexEntry& entry);

inline constexpr const char* kPartsListName = "Parts.lst";
inline constexpr int kUsageColumns = 65;  // colours 0..63, then one column for 64 and above

class PartIndex {
public:
    PartIndex() = default;
    PartIndex(const PartIndex&) = delete;
    PartIndex& operator=(const PartIndex&) = delete;

    // Clears all four categories, reads base folder + name into category 0 and then runs the
    // models scan (when one is set) for category 1. False when the file cannot be opened or is
    // no index file (see status()); the index then stays empty.
    bool loadFrom(const std::filesystem::path& baseFolder, std::string_view fileName = kPartsListName);
    // The same from the text of an index file, without the models scan.
    bool loadText(std::string_view text);
    PartsListStatus status() const { return status_; }
    // The base folder of the last load.
    const std::filesystem::path& baseFolder() const { return base_; }

    // Fills category 1 after the index file was read.
    using ModelScan = std::function<void(PartIndex&)>;
    void setModelScan(ModelScan scan) { modelScan_ = std::move(scan); }

    // Entries of a category; 4 gives the sum of categories 0, 1 and 2.
    size_t count(int category) const;
    // Nothing for handle 0, a category of 4 or more, or a position beyond the count.
    const PartIndexEntry* entry(PartHandle h) const;
    const std::string* name(PartHandle h) const;
    const std::string* description(PartHandle h) const;
    // Whole names without regard to case; with 4 the categories 2, 3, 0, 1 in that order. The
    // first match wins; 0 when there is none.
    PartHandle find(std::string_view name, int category = kCategoryAny) const;
    static int categoryOf(PartHandle h) { return handleCategory(h); }

    // Deletes the document's entries and makes room for n of them; false for n = 0.
    bool reserveDocumentModels(size_t n);
    // Stores an entry at position (0-based, below the room made), sets the count to position + 1
    // and returns its handle; 0 when the position is beyond the room.
    PartHandle setDocumentModel(size_t position, std::string name, std::string description);
    void clearDocumentModels();
    // Appends (name, empty description) to category 3; 0 when there is no memory for it.
    PartHandle addOther(std::string name);

    // For the scans: appends entries to category 0 or 1, and the exchange sort ascending by
    // description, bytes compared with case significant. Both discard the category's usage table.
    void append(int category, std::vector<PartIndexEntry> entries);
    void sortByDescription(int category);
    // Deletes every entry, array and usage table.
    void clear();

    // Usage tables, one per category: (entries + 1) rows of 65 columns. Row r counts the entry at
    // position r + 1, column min(colour, 64); the extra last row of category 0 counts parts in no
    // category. resetUsage makes every table anew, zeroed.
    void resetUsage();
    void discardUsage(int category);
    bool hasUsage(int category) const;
    // Adds one for the entry (or, for handle 0, for the unknown parts) in that colour column.
    // Nothing when the table is missing or the handle is beyond it.
    void addUsage(PartHandle h, int64_t colour);
    uint32_t usage(PartHandle h, int64_t colour) const;
    uint32_t unknownUsage(int64_t colour) const;
    // The rows of a category's table (row-major, 65 a row); empty when missing.
    const std::vector<uint32_t>& usageTable(int category) const;
    static int usageColumn(int64_t colour);

private:
    struct Category {
        std::vector<std::unique_ptr<PartIndexEntry>> entries;  // slots; count() of them are in use
        size_t count = 0;
        std::vector<uint32_t> usage;
        bool hasUsage = false;
        // Lower-case name to the first position (0-based) having it; rebuilt when stale.
        mutable std::unordered_map<std::string, size_t> byName;
        mutable bool byNameStale = true;
    };

    PartHandle findIn(int category, std::string_view name) const;
    void changed(int category);
    bool readPartsList(const std::filesystem::path& file);
    bool readPartsListText(std::string_view text);

    std::array<Category, kCategoryCount> categories_;
    std::filesystem::path base_;
    PartsListStatus status_ = PartsListStatus::NotLoaded;
    ModelScan modelScan_;
};

// Index files larger than this are refused; a library's list is far below it.
inline constexpr std::uintmax_t kMaxPartsListSize = 64u << 20;

}  // namespace talvo
