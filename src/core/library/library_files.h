// Finding files of the part library. LDraw references name files with backslashes or slashes
// and in any case, while the folders on disk are usually lower case; every lookup here ignores
// case and accepts both separators.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace talvo {

// ASCII lower case; other bytes are kept.
std::string lowerAscii(std::string_view s);
bool equalsNoCase(std::string_view a, std::string_view b);

// A reference name as a relative key: separators '/' (runs of them as one, none leading or
// trailing, "." components dropped), ASCII lower case. "S\\3001S01.DAT" gives "s/3001s01.dat".
std::string referenceKey(std::string_view name);

// The entry of a folder whose name matches without regard to case (an exact match first).
std::optional<std::filesystem::path> findEntryNoCase(const std::filesystem::path& folder, std::string_view name);

// A path below a folder, each component matched without regard to case; '/' and '\\' both
// separate, ".." goes up. An absolute name starts from the root instead of the folder. Lists a
// folder only where the exact name does not exist.
std::optional<std::filesystem::path> findPathNoCase(const std::filesystem::path& folder, std::string_view relative);

// The library folders in the order they are searched.
inline constexpr std::array<std::string_view, 5> kLibraryFolders = {"BFC/P", "BFC/Parts", "P", "Parts", "Models"};

// Every file of the library folders under one base folder, listed once into memory, so that a
// reference resolves with one map lookup per folder and no access to the disk.
class LibraryFiles {
public:
    LibraryFiles() = default;
    explicit LibraryFiles(const std::filesystem::path& base) { scan(base); }

    // Lists the library folders of the base folder and their sub-folders (p/48, parts/s, ...),
    // each folder name matched without regard to case. Replaces what was listed before.
    void scan(const std::filesystem::path& base);
    void clear();

    // The file a reference names, searched in BFC/P, BFC/Parts, P, Parts, Models, then below the
    // base folder itself ("parts\\3001.dat"); nothing when no library file has that name.
    std::optional<std::filesystem::path> resolve(std::string_view name) const;
    // The same within one library folder (an entry of kLibraryFolders, any case).
    std::optional<std::filesystem::path> resolveIn(std::string_view folder, std::string_view name) const;

    const std::filesystem::path& base() const { return base_; }
    size_t fileCount() const { return files_.size(); }

    // Folders deeper than this below a library folder are not listed (and links to folders are
    // not followed), so a loop on disk cannot make the listing endless.
    static constexpr int kMaxDepth = 8;

private:
    void listFolder(const std::filesystem::path& folder, const std::string& keyPrefix, int depth);

    std::filesystem::path base_;
    // A listed file: its folder (a place in folders_, each ending in a separator) and its name.
    struct Listed {
        uint32_t folder;
        std::string name;
        std::filesystem::path path(const LibraryFiles& files) const;
    };

    std::vector<std::string> folders_;
    // Key: the lower-case path relative to the base, with '/' ("parts/s/3001s01.dat").
    std::unordered_map<std::string, Listed> files_;
};

}  // namespace talvo
