// The loaded definitions of every file a part reference names: library parts, primitives,
// sub-parts, models and the open document's sub-models. Each definition is read once and
// shared by every reference to it, however deeply nested.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/part_handle.h"
#include "geometry/definition_source.h"
#include "library/library_files.h"

namespace talvo {

class ElementList;

class PartCache final : public DefinitionSource {
public:
    PartCache() = default;
    ~PartCache() override;
    PartCache(const PartCache&) = delete;
    PartCache& operator=(const PartCache&) = delete;

    // The definition for a reference name (found through the part index, else loaded and entered
    // as an "other" file), with its count raised by one; null when it cannot be had. Names inside
    // library files being loaded are not resolved to the document's sub-models.
    ElementList* acquire(std::string_view name) override;
    ElementList* acquire(PartHandle h) override;
    // Lowers the count, not below 0; the definition stays cached.
    void release(PartHandle h) override;

    // A sub-model of the open document (not owned).
    void registerDocumentModel(PartHandle h, ElementList* model);
    // Forgets every document sub-model, keeping the order of the other entries.
    void dropDocumentModels();
    // Deletes every cached definition except the document's and empties the cache.
    void clearAll();
    bool emptying() const override { return emptying_; }

    size_t size() const { return entries_.size(); }
    int count(PartHandle h) const;  // -1 when there is no entry
    ElementList* find(PartHandle h) const;

    // Names that were not found, in the order first met (for reports).
    const std::vector<std::string>& missingNames() const { return missing_; }
    void clearMissingNames() { missing_.clear(); }
    // Files that were found and could not be read (no permission, not a text file, ...), each
    // as "PATH: reason", in the order first met; their references draw nothing.
    const std::vector<std::string>& unreadableFiles() const { return unreadable_; }
    // Whether a name was looked for and not found (its definition, if kept, is empty).
    bool wasMissing(std::string_view name) const override { return missingSeen_.count(lowerAscii(name)) != 0; }

    // While a model file is read, names that the library does not hold are looked for relative
    // to its folder. Scopes nest; the innermost folder wins.
    class ReadFolderScope {
    public:
        ReadFolderScope(PartCache& cache, std::filesystem::path folder);
        ~ReadFolderScope();
        ReadFolderScope(const ReadFolderScope&) = delete;
        ReadFolderScope& operator=(const ReadFolderScope&) = delete;

    private:
        PartCache& cache_;
    };

    // Nesting deeper than this is not followed: the reference gets no definition.
    static constexpr int kMaxNesting = 100;
    // Whether a reference was cut since the last call, because files nest deeper than
    // kMaxNesting or include themselves (also when a cached definition holding such a cut was
    // used again); clears it.
    bool takeNestingCut();
    // Whether one of those cuts was of a file that includes itself (a loop) since the last call;
    // clears it.
    bool takeLoopCut();

    // The folder of the open document's file: names the library does not hold are looked for
    // there when no file is being read (Add Part, pictures). Empty: the working folder.
    void setDocumentFolder(std::filesystem::path folder) { documentFolder_ = std::move(folder); }
    const std::filesystem::path& documentFolder() const { return documentFolder_; }

    // The library base folder names are resolved in (its Parts, P and Models folders), set by
    // whoever owns the settings. Empty: no library.
    void setLibraryFolder(std::filesystem::path folder) { libraryFolder_ = std::move(folder); }
    const std::filesystem::path& libraryFolder() const { return libraryFolder_; }

    // The library listing the cache resolves names with (rescanned when the base folder changes).
    const LibraryFiles& libraryFiles();

private:
    struct Entry {
        PartHandle handle;
        ElementList* definition;
        int count;
        bool owned;
    };

    PartHandle lookUp(std::string_view name) const;
    ElementList* load(std::string_view name, PartHandle h);
    bool findAndLoad(ElementList& def, std::string_view name);
    std::filesystem::path locate(std::string_view name);
    void attachStudReplacements(ElementList& def, std::string_view name);
    ElementList* addEntry(PartHandle h, std::unique_ptr<ElementList> def);
    void reindex();

    std::vector<Entry> entries_;
    std::unordered_map<PartHandle, size_t> byHandle_;
    std::unordered_set<std::string> loading_;  // files being read further up the chain
    std::vector<std::filesystem::path> readFolders_;
    std::filesystem::path documentFolder_;
    std::filesystem::path libraryFolder_;
    std::vector<std::string> missing_;
    std::unordered_set<std::string> missingSeen_;
    std::vector<std::string> unreadable_;
    std::unordered_set<std::string> unreadableSeen_;
    LibraryFiles files_;
    bool filesScanned_ = false;
    int depth_ = 0;
    bool emptying_ = false;
    bool nestingCut_ = false;
    bool loopCut_ = false;
};

// The program's part cache (the current context's, else a process-wide one).
PartCache& partCache();

// A stud file: the name begins with "stud" (any case) and its fifth character is '.' or a digit.
bool isStudName(std::string_view name);

}  // namespace talvo
