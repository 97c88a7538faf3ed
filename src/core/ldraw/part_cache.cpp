#include "ldraw/part_cache.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <utility>

#include "common/context.h"
#include "common/error.h"
#include "geometry/element_list.h"
#include "ldraw/reader.h"
#include "library/part_index.h"

namespace talvo {

namespace fs = std::filesystem;

PartCache& partCache() {
    static PartCache instance;
    PartCache* c = context().cache;
    return c ? *c : instance;
}

DefinitionSource& definitionSource() { return partCache(); }

bool isStudName(std::string_view name) {
    if (name.size() < 5) return false;
    for (size_t i = 0; i < 4; ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != "stud"[i]) return false;
    return name[4] == '.' || (name[4] >= '0' && name[4] <= '9');
}

PartCache::~PartCache() { clearAll(); }

PartCache::ReadFolderScope::ReadFolderScope(PartCache& cache, fs::path folder) : cache_(cache) {
    cache_.readFolders_.push_back(std::move(folder));
}

PartCache::ReadFolderScope::~ReadFolderScope() { cache_.readFolders_.pop_back(); }

const LibraryFiles& PartCache::libraryFiles() {
    if (!filesScanned_ || files_.base() != libraryFolder_) {
        files_.scan(libraryFolder_);
        filesScanned_ = true;
    }
    return files_;
}

int PartCache::count(PartHandle h) const {
    auto it = byHandle_.find(h);
    return it == byHandle_.end() ? -1 : entries_[it->second].count;
}

ElementList* PartCache::find(PartHandle h) const {
    auto it = byHandle_.find(h);
    return it == byHandle_.end() ? nullptr : entries_[it->second].definition;
}

// Names met inside a file read from disk (depth_ > 0) never resolve to a sub-model of the
// open document: the cache outlives the document, so a cached definition must not point into
// it, and a library file could otherwise close a loop with the model that uses it.
PartHandle PartCache::lookUp(std::string_view name) const {
    const PartIndex& index = partIndex();
    if (depth_ == 0) return index.find(name);
    for (int c : {kCategoryOther, kCategoryParts, kCategoryModels})
        if (PartHandle h = index.find(name, c)) return h;
    return 0;
}

ElementList* PartCache::acquire(std::string_view name) {
    const PartHandle h = lookUp(name);
    if (h != 0) return acquire(h);
    return load(name, 0);
}

ElementList* PartCache::acquire(PartHandle h) {
    if (h == 0) return nullptr;
    auto it = byHandle_.find(h);
    if (it != byHandle_.end()) {
        ++entries_[it->second].count;
        ElementList* def = entries_[it->second].definition;
        if (def && def->nestingCut) nestingCut_ = true;
        if (def && def->loopCut) loopCut_ = true;
        return def;
    }
    const std::string* name = partIndex().name(h);
    if (!name) return nullptr;
    return load(*name, h);
}

void PartCache::release(PartHandle h) {
    auto it = byHandle_.find(h);
    if (it != byHandle_.end() && entries_[it->second].count > 0) --entries_[it->second].count;
}

bool PartCache::takeNestingCut() { return std::exchange(nestingCut_, false); }

bool PartCache::takeLoopCut() { return std::exchange(loopCut_, false); }

// Reads a definition and enters it. A handle of 0 means the name is new to the index.
ElementList* PartCache::load(std::string_view name, PartHandle h) {
    if (depth_ >= kMaxNesting) {
        nestingCut_ = true;
        return nullptr;
    }
    ++depth_;
    // The cuts below this file are marked on its definition, so that later uses tell of them too.
    const bool cutBefore = takeNestingCut(), loopBefore = takeLoopCut();
    std::unique_ptr<ElementList> def;
    try {
        def = std::make_unique<ElementList>();
        if (!findAndLoad(*def, name)) def.reset();
        if (def) def->nestingCut = nestingCut_;
        if (def) def->loopCut = loopCut_;
    } catch (const CVCError&) {
        def.reset();
    } catch (const std::bad_alloc&) {
        def.reset();
    }
    nestingCut_ = nestingCut_ || cutBefore;
    loopCut_ = loopCut_ || loopBefore;
    --depth_;
    if (!def) return nullptr;
    if (h == 0) {
        h = partIndex().addOther(std::string(name));
        if (h == 0) return nullptr;
    }
    return addEntry(h, std::move(def));
}

ElementList* PartCache::addEntry(PartHandle h, std::unique_ptr<ElementList> def) {
    def->handle = h;
    ElementList* raw = def.release();
    byHandle_[h] = entries_.size();
    entries_.push_back(Entry{h, raw, 1, true});
    return raw;
}

// The library first (its listing holds regular files only), then the folder of the model
// being read (else the document's folder), or the name as an absolute path.
fs::path PartCache::locate(std::string_view name) {
    if (auto p = libraryFiles().resolve(name)) return *p;
    std::error_code ec;
    const fs::path folder = !readFolders_.empty()      ? readFolders_.back()
                            : !documentFolder_.empty() ? documentFolder_
                                                       : fs::current_path(ec);
    if (auto p = findPathNoCase(folder, name); p && fs::is_regular_file(*p, ec)) return *p;
    return {};
}

bool PartCache::findAndLoad(ElementList& def, std::string_view name) {
    const fs::path path = locate(name);
    if (path.empty()) {
        const std::string text = "File " + std::string(name) + " not found!\nContinue loading?";
        if (missingSeen_.insert(lowerAscii(name)).second) missing_.emplace_back(name);
        if (!ui().askYesNo(text)) return false;
        def.setNameRaw(std::string(name));
        def.isStud = isStudName(name) ? 1 : 0;
        if (def.isStud) attachStudReplacements(def, name);
        return true;
    }
    const std::string key = path.lexically_normal().string();
    // A file that is still being read further up the chain refers to itself: the inner
    // reference gets no definition, so the loading ends.
    if (!loading_.insert(key).second) {
        nestingCut_ = true;
        loopCut_ = true;
        return false;
    }
    bool ok;
    std::string error;
    {
        ReadFolderScope folder(*this, path.parent_path());
        ok = readModelFile(def, path, path.string(), nullptr, &error);
    }
    loading_.erase(key);
    if (!ok && !error.empty() && unreadableSeen_.insert(key).second) unreadable_.push_back(error);
    if (!ok) return false;
    def.setNameRaw(std::string(name));
    def.isStud = isStudName(name) ? 1 : 0;
    if (def.isStud) attachStudReplacements(def, name);
    return true;
}

void PartCache::attachStudReplacements(ElementList& def, std::string_view name) {
    def.studLine = acquire("studline.dat");
    std::string simple(name);
    simple[3] = '2';
    def.studSimple = acquire(simple);
    def.onDestroy = [this](ElementList& stud) {
        if (emptying_) return;
        if (stud.studLine) release(stud.studLine->handle);
        if (stud.studSimple) release(stud.studSimple->handle);
    };
}

void PartCache::registerDocumentModel(PartHandle h, ElementList* model) {
    if (!model) return;
    byHandle_[h] = entries_.size();
    entries_.push_back(Entry{h, model, 0, false});
}

void PartCache::reindex() {
    byHandle_.clear();
    for (size_t i = 0; i < entries_.size(); ++i) byHandle_[entries_[i].handle] = i;
}

void PartCache::dropDocumentModels() {
    std::erase_if(entries_, [](const Entry& e) { return handleCategory(e.handle) == kCategoryDocument; });
    reindex();
}

void PartCache::clearAll() {
    emptying_ = true;
    // Entries are deleted newest first, so that a definition goes before the ones it refers to.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (it->owned && handleCategory(it->handle) != kCategoryDocument) delete it->definition;
    entries_.clear();
    byHandle_.clear();
    missing_.clear();
    missingSeen_.clear();
    unreadable_.clear();
    unreadableSeen_.clear();
    filesScanned_ = false;
    emptying_ = false;
}

}  // namespace talvo
