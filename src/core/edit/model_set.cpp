#include "edit/model_set.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "app/settings.h"
#include "common/context.h"
#include "common/number_parser.h"
#include "common/text.h"
#include "edit/document_edit.h"
#include "geometry/bounds.h"
#include "geometry/meta_elements.h"
#include "geometry/part_element.h"
#include "geometry/transform_block.h"
#include "ldraw/part_cache.h"
#include "ldraw/writer.h"
#include "library/part_index.h"

namespace talvo {

namespace fs = std::filesystem;

namespace {

// The result is a view into the same text, so it lives no longer than s; a line of white space
// alone gives an empty view.
std::string_view skipWhite(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && isWhite(s[i])) ++i;
    return s.substr(i);
}

// The state a model is read in: busy, with its transformation block stack.
class ParseScope {
public:
    // The model is only pointed to and must outlive the scope. The list holds its models by
    // unique_ptr, so growing or erasing in it does not move the one being read.
    explicit ParseScope(ElementList& m) : model_(&m) { open(); }
    ~ParseScope() { close(); }
    ParseScope(const ParseScope&) = delete;
    ParseScope& operator=(const ParseScope&) = delete;
    // Closing first keeps one model busy at a time, and a transformation block left open in one
    // section does not reach into the next.
    void moveTo(ElementList& m) {
        close();
        model_ = &m;
        open();
    }

private:
    void open() {
        model_->busy = 1;
        model_->transformBlock = std::make_unique<TransformBlockStack>();
    }
    // Runs from the destructor too, so the busy mark and the block stack also go when reading
    // stops early.
    void close() {
        model_->transformBlock.reset();
        model_->busy = 0;
    }
    ElementList* model_;
};

// Reading goes on in the next model, which takes over the colours the file defined so far.
void moveOn(const std::vector<std::unique_ptr<ElementList>>& models, ParseScope& scope, size_t& current) {
    ElementList& next = *models[current + 1];
    next.colors.inheritOwnColors(models[current]->colors);
    scope.moveTo(next);
    ++current;
}

std::unique_ptr<ModelElement> plainComment(const std::string& text) {
    auto c = std::make_unique<CommentElement>();
    c->setText(text);
    return c;
}

// The part of a name after its last separator.
std::string lastNamePart(const std::string& name) {
    // Both separators count on every platform: "s\3001.dat" gives "3001.dat". A name that ends in
    // a separator gives an empty string, which callers must handle.
    const size_t slash = name.find_last_of("\\/");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

static_assert(kMaxDocumentNesting + PartCache::kMaxNesting < kMaxBoxDepth, "the walks reach every level read");

// Depth-first search through the definitions of part references. Only a definition met again
// while its own definitions are being walked makes a loop. Nesting deeper than
// kMaxDocumentNesting is not followed: the references of the document's models through which
// a walk would go deeper are collected to be cut, so that no walk down the definitions (bounds,
// drawing) can run out of stack. Each definition is walked once and remembers the height of the
// tree below it; the search itself goes no deeper than the bound.
class NestingSearch {
public:
    explicit NestingSearch(std::unordered_set<const ElementList*> own) : own_(std::move(own)) {}
    // Walks the tree below the model; false when it holds a loop.
    bool walk(const ElementList& m) { return height(m, 0) != kLoop; }
    // The references to cut, each once.
    const std::vector<ModelElement*>& tooDeep() const { return tooDeep_; }

private:
    static constexpr int kOpen = -3;
    static constexpr int kTooDeep = -2;
    static constexpr int kLoop = -1;

    int height(const ElementList& m, int depth) {
        if (depth > kMaxDocumentNesting) return kTooDeep;
        auto [it, fresh] = heights_.try_emplace(&m, kOpen);
        if (!fresh) return it->second == kOpen ? kLoop : it->second;
        int h = 0;
        for (const ElementPtr& e : m.elements()) {
            if (!e || e->type != TYPE_PART || !e->definition) continue;
            const int below = height(*e->definition, depth + 1);
            if (below == kLoop) return kLoop;
            if (below != kTooDeep && depth + 1 + below <= kMaxDocumentNesting) {
                h = std::max(h, below + 1);
            } else if (own_.count(&m)) {
                cut(e.get());
            } else {
                heights_.erase(&m);  // a library definition is cut above it, in the document
                return kTooDeep;
            }
        }
        heights_[&m] = h;
        return h;
    }
    void cut(ModelElement* reference) {
        if (cutSet_.insert(reference).second) tooDeep_.push_back(reference);
    }

    std::unordered_set<const ElementList*> own_;
    std::unordered_map<const ElementList*, int> heights_;
    std::unordered_set<const ModelElement*> cutSet_;
    std::vector<ModelElement*> tooDeep_;
};

// The names of a file's FILE lines in order, and whether any line comes before the first.
struct FileSections {
    std::vector<std::string> names;
    bool leadingLines = false;
};

FileSections scanSections(std::string_view text) {
    FileSections s;
    bool kept = false;  // in lines that belong to no model
    forEachLine(text, [&](std::string_view line, unsigned long) {
        if (const auto name = fileLineName(line)) {
            s.names.emplace_back(*name);
            kept = false;
        } else if (startsKeptBlock(line)) {
            kept = true;
        } else if (s.names.empty() && !kept) {
            s.leadingLines = true;
        }
        return true;
    });
    return s;
}

// Whether the text after a "0" and white space begins with the word, then white space or the end.
bool metaWordIs(std::string_view line, std::string_view word, bool endAllowed) {
    if (line.empty() || line[0] != '0') return false;
    const std::string_view rest = skipWhite(line.substr(1));
    if (rest.size() == line.size() - 1 && !rest.empty()) return false;  // no white space after the 0
    if (rest.substr(0, word.size()) != word) return false;
    return rest.size() == word.size() ? endAllowed : isWhite(rest[word.size()]);
}

// Where the lines that belong to no model go while a file is read: to the lines before every
// model while nothing has been read into the first one, else after the model being read.
struct KeptLines {
    std::string& before;
    bool active = false;
    std::string* target = nullptr;

    void start(ElementList& current, bool anyFileLine) {
        active = true;
        target = !anyFileLine && current.count() == 0 && current.keptAfter.empty() ? &before : &current.keptAfter;
    }
    void add(std::string_view raw) {
        target->append(raw);
        target->push_back('\n');
    }
};

// wanted, or wanted with "-2", "-3" ... before its extension, whichever first differs from
// every taken name in any case; "main.ldr" for an empty wanted name.
std::string uniqueName(const std::string& wanted, const std::vector<std::string>& taken) {
    // Only the last part of a path is used, as stem() and extension() leave out folders.
    const fs::path p(wanted.empty() ? "main.ldr" : wanted);
    const std::string stem = p.stem().string(), extension = p.extension().string();
    std::unordered_set<std::string> used;
    for (const std::string& t : taken) used.insert(upperAscii(t));
    std::string name = stem + extension;
    // With "CAR.MPD" and "car-2.mpd" taken, the wanted "car.mpd" fails, then "car-2.mpd" fails for
    // n = 2, and n = 3 gives "car-3.mpd". The loop ends because the taken names are finite.
    for (int n = 2; used.count(upperAscii(name)); ++n) name = stem + "-" + std::to_string(n) + extension;
    return name;
}

// The folder names beside a file are looked for in.
fs::path folderOf(const std::string& path) {
    const fs::path folder = fs::path(path).parent_path();
    // A bare file name has no parent path, and then the current folder stands in for it.
    return folder.empty() ? fs::path(".") : folder;
}

}  // namespace

std::optional<std::string_view> fileLineName(std::string_view line) {
    // "0 FILE main.ldr" gives "main.ldr", and "0FILE a" gives "a". As nothing is checked after the
    // word, "0 FILENAME" gives "NAME". The returned view points into line.
    if (line.empty() || line[0] != '0') return std::nullopt;
    const std::string_view rest = skipWhite(line.substr(1));
    if (rest.substr(0, 4) != "FILE") return std::nullopt;
    return skipWhite(rest.substr(4));
}

bool startsKeptBlock(std::string_view line) {
    return metaWordIs(line, "NOFILE", true) || metaWordIs(line, "!DATA", false);
}

bool hasFileLine(std::string_view text) {
    bool found = false;
    forEachLine(text, [&](std::string_view line, unsigned long) {
        found = fileLineName(line).has_value();
        // Returning false ends the walk at the first hit, so found is not overwritten by a later
        // line.
        return !found;
    });
    return found;
}

ModelSet::ModelSet() { models_.push_back(std::make_unique<ElementList>()); }

ModelSet::~ModelSet() { deleteAll(); }

// References between the models are unlinked first, also those of the copies in the copy
// buffers, so that no model goes away while another one still points to it.
void ModelSet::deleteAll() {
    const std::unordered_set<const ElementList*> own = ownModels();
    for (const auto& m : models_)
        for (const std::vector<ElementPtr>* list : {&m->elements(), &std::as_const(m->copyBuffer)})
            for (const ElementPtr& e : *list)
                if (e && e->type == TYPE_PART && own.count(e->definition))
                    static_cast<PartElement&>(*e).releaseDefinition(e->definition);
    if (models_.size() >= 2) {
        partCache().dropDocumentModels();
        partIndex().clearDocumentModels();
    }
    models_.clear();
    active_ = 0;
}

void ModelSet::clear() {
    deleteAll();
    keptBefore_.clear();
}

bool ModelSet::addModel(const std::optional<std::string>& name, const std::optional<std::string>& description) {
    try {
        // Built completely before it joins the list, so running out of memory here returns false
        // with the models and the active index as they were.
        auto m = std::make_unique<ElementList>();
        if (description) {
            m->append(plainComment(*description));
            m->append(plainComment("Name: " + name.value_or(std::string())));
            m->append(plainComment("Author: " + settings().author));
            m->append(plainComment("Unofficial Model"));
        }
        if (name) m->setName(*name);
        models_.push_back(std::move(m));
    } catch (const std::bad_alloc&) {
        return false;
    }
    active_ = models_.size() - 1;
    registerModels();
    return true;
}

ElementList* ModelSet::modelAt(size_t index) const {
    if (models_.size() < 2) return models_.empty() ? nullptr : models_[active_].get();
    return index < models_.size() ? models_[index].get() : nullptr;
}

std::vector<ModelRow> ModelSet::rows() const {
    std::vector<ModelRow> r;
    for (const auto& m : models_) r.push_back({m->name(), m->description()});
    return r;
}

void ModelSet::dropCaches() {
    for (const auto& m : models_) m->dropCaches();
}

void ModelSet::registerModels() {
    // Everything entered earlier is dropped first, so calling this repeatedly is fine and no entry
    // survives under an old name or position.
    dropCaches();
    PartCache& cache = partCache();
    PartIndex& index = partIndex();
    cache.dropDocumentModels();
    index.clearDocumentModels();
    // A handle of 0 means not registered. Resetting all of them keeps a model from carrying a
    // handle of the cleared index, also when the next line returns early.
    for (const auto& m : models_) m->handle = 0;
    if (models_.size() < 2 || !index.reserveDocumentModels(models_.size())) return;
    for (size_t i = 0; i < models_.size(); ++i) {
        ElementList& m = *models_[i];
        const PartHandle h = index.setDocumentModel(i, m.name(), m.description());
        // A model the index gives no handle stays out of the cache as well; the others are still
        // entered.
        if (h == 0) continue;
        m.handle = h;
        cache.registerDocumentModel(h, &m);
    }
}

std::vector<std::unique_ptr<ElementList>> ModelSet::takeModels() {
    std::vector<std::unique_ptr<ElementList>> out = std::move(models_);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly. The
    // registrations are not touched here; putModels renews them.
    models_.clear();
    active_ = 0;
    return out;
}

void ModelSet::putModels(std::vector<std::unique_ptr<ElementList>> models) {
    models_ = std::move(models);
    // Keeps at least one model in the set, since activeModel and models_.front() rely on it.
    if (models_.empty()) models_.push_back(std::make_unique<ElementList>());
    active_ = 0;
    registerModels();
}

bool ModelSet::activate(const ElementList* model) {
    for (size_t i = 0; i < models_.size(); ++i) {
        if (models_[i].get() != model) continue;
        active_ = i;
        return true;
    }
    return false;
}

void releaseReferencesIn(ElementList& holder, const ElementList* definition) {
    holder.releaseReferencesTo(definition);
    // The copy buffer holds elements of its own beside the model's list, and these can point to
    // the definition too.
    for (const ElementPtr& e : holder.copyBuffer)
        if (e && e->type == TYPE_PART) static_cast<PartElement&>(*e).releaseDefinition(definition);
}

void ModelSet::releaseReferencesTo(const ElementList* model) {
    // Null must not be passed on: as breakRecursion shows, ElementList::releaseReferencesTo takes
    // it to mean every sub-model instead of none.
    if (!model) return;
    for (const auto& m : models_) releaseReferencesIn(*m, model);
}

// ---- reading and writing

bool ModelSet::readFile(std::string_view text, const std::string& path, ReadReport* report) {
    // Names that no library folder holds are looked for beside the file.
    PartCache::ReadFolderScope folder(partCache(), folderOf(path));
    partCache().takeNestingCut();
    partCache().takeLoopCut();

    // The FILE lines name the models before any line is parsed, so that references reach
    // sub-models whose sections come later in the file. Names are kept exactly as written:
    // they are what the references of the file use. Lines before the first FILE line are read
    // into a model of their own, named after the file.
    const FileSections sections = scanSections(text);
    const bool leadModel = sections.leadingLines && !sections.names.empty();
    if (leadModel) models_.front()->setNameRaw(uniqueName(fs::path(path).filename().string(), sections.names));
    for (size_t i = 0; i < sections.names.size(); ++i) {
        if (i > 0 || leadModel) models_.push_back(std::make_unique<ElementList>());
        models_.back()->setNameRaw(sections.names[i]);
    }
    active_ = 0;
    registerModels();

    size_t current = 0;
    bool firstFileLine = true;
    UnreadableLines unreadable(path, report);
    KeptLines kept{keptBefore_};
    {
        ParseScope scope(*models_[current]);
        forEachRawLine(text, [&](std::string_view raw, unsigned long number) {
            const std::string_view line = trimmedView(raw);
            if (startsKeptBlock(line)) kept.start(*models_[current], !firstFileLine);
            if (fileLineName(line)) {
                kept.active = false;
                if (firstFileLine) {
                    firstFileLine = false;
                    // Leading comments alone are the start of the first section.
                    if (leadModel && !foldLeadingComments()) moveOn(models_, scope, current);
                } else if (current + 1 < models_.size()) {
                    moveOn(models_, scope, current);
                }
                return true;
            }
            if (kept.active) {
                kept.add(raw);
                return true;
            }
            ElementList& model = *models_[current];
            return line.empty() || parseLine(model, line, 0) || unreadable.keep(model, raw, number);
        });
    }
    if (unreadable.refused()) return false;
    reportRecursion(path);
    active_ = 0;
    registerModels();
    return true;
}

bool ModelSet::foldLeadingComments() {
    ElementList& lead = *models_.front();
    for (const ElementPtr& e : lead.elements())
        if (e && e->type != TYPE_COMMENT) return false;
    // The name is taken before the erase destroys its holder. models_[1] exists because a leading
    // model is made only when there is at least one section.
    lead.setNameRaw(models_[1]->name());
    partCache().dropDocumentModels();  // no entry may point to the model that goes
    models_.erase(models_.begin() + 1);
    registerModels();
    return true;
}

bool ModelSet::writeFile(std::string& out) const {
    out += keptBefore_;
    const bool framed = models_.size() > 1;
    for (const auto& m : models_) {
        if (framed) {
            out += "0 FILE ";
            out += m->name();
            out += '\n';
        }
        if (!writeModel(*m, out)) return false;
        out += m->keptAfter;
    }
    return true;
}

bool saveModelSet(const ModelSet& set, const fs::path& path, std::string& error, WriteFailure& failure) {
    // The whole text is made in memory first, so an element that cannot be written leaves a file
    // already at the path untouched.
    std::string text;
    if (!set.writeFile(text)) {
        error = path.string() + ": not written (a model holds an element without a file form)";
        failure = WriteFailure::Write;
        return false;
    }
    return writeTextFileAtomic(path, text, true, error, &failure);
}

// ---- recursion

std::string nestingTooDeepMessage(const std::string& path) {
    return path + ": the sub-models nest deeper than " + std::to_string(kMaxDocumentNesting) +
           " levels.\nThe deeper ones are disabled and will not be viewed.";
}

std::unordered_set<const ElementList*> ModelSet::ownModels() const {
    std::unordered_set<const ElementList*> own;
    for (const auto& m : models_) own.insert(m.get());
    return own;
}

bool ModelSet::hasRecursion() {
    if (models_.size() < 2) return false;
    NestingSearch search(ownModels());
    for (const auto& m : models_)
        if (!search.walk(*m)) return true;
    return false;
}

void ModelSet::reportRecursion(const std::string& path, DocumentEdit* edit) {
    const bool loopCut = partCache().takeLoopCut();
    const bool depthCut = partCache().takeNestingCut() && !loopCut;
    NestingSearch search(ownModels());
    bool loop = false;
    for (const auto& m : models_) loop = loop || !search.walk(*m);
    if (loop) {
        breakRecursion(edit);
        return;
    }
    if (loopCut) ui().message(kRecursionMessage, MessageIcon::Error);
    for (ModelElement* reference : search.tooDeep()) {
        if (edit) edit->touch(*reference);
        static_cast<PartElement&>(*reference).releaseDefinition(reference->definition);
    }
    if (depthCut || !search.tooDeep().empty()) ui().message(nestingTooDeepMessage(path), MessageIcon::Error);
}

void ModelSet::touchReferencesTo(const ElementList* definition, const ElementList* except, DocumentEdit* edit) {
    if (!edit) return;
    const std::unordered_set<const ElementList*> own = ownModels();
    for (const auto& m : models_) {
        if (m.get() == except) continue;
        for (const ElementPtr& e : m->elements()) {
            if (!e || e->type != TYPE_PART || !e->definition) continue;
            if (definition ? e->definition == definition : own.count(e->definition) != 0) edit->touch(*e);
        }
    }
}

void ModelSet::breakRecursion(DocumentEdit* edit) {
    // Every link between the models goes, not only those in the loop, so each one has to be
    // touched in the edit before it is cut.
    touchReferencesTo(nullptr, nullptr, edit);
    for (const auto& m : models_) m->releaseReferencesTo(nullptr);
    ui().message(kRecursionMessage, MessageIcon::Error);
}

int ModelSet::totalStepCount(bool roundToEven) const {
    const bool finalStep = settings().apvt != 0;
    int total = 0;
    for (const auto& m : models_) {
        int n = m->stepCount();
        // With the setting on and rounding wanted, step counts of 0, 4 and 5 become 0, 6 and 6: 0
        // stays, 4 goes to 5 and then to 6, 5 goes to 6, giving 12. Rounding is per model, not on
        // the total.
        if (finalStep && n != 0) ++n;
        if (roundToEven && n % 2 != 0) ++n;
        total += n;
    }
    return total;
}

// ---- the multi-part commands

bool ModelSet::selectModel(int position) {
    if (position == 0) {
        if (models_.size() < 2) return false;
        // The dialog is given the 0-based active index but answers with a 1-based position; 0 or
        // less means nothing was chosen.
        position = ui().chooseModel("Select model to work on", rows(), static_cast<int>(active_));
        if (position <= 0) return false;
    }
    if (position < 0) return false;
    size_t chosen = static_cast<size_t>(position) - 1;
    // With three models, position 7 gives index 6 and so falls back to the first. If that one is
    // active already, the result is still false.
    if (chosen >= models_.size()) chosen = 0;
    if (chosen == active_) return false;
    dropCaches();  // the model left may be drawn as a sub-model of the next one
    active_ = chosen;
    return true;
}

bool ModelSet::askSubModel(const std::string& caption, std::string& name, std::string& description) {
    // Kept apart because name and description are changed only on success; Cancel leaves them as
    // passed.
    const std::string opened = name;
    std::string typedName = name, typedDescription = description;
    for (;;) {
        if (!ui().editSubModel(caption, typedName, typedDescription)) return false;
        std::string chosen = typedName;
        // An unchanged name skips the check, since the index would find the model itself under it.
        // An empty name always goes through, so the returned name is not empty. "wheel" is looked
        // up and returned as "wheel.dat".
        if (chosen != opened || chosen.empty()) {
            if (chosen.find('.') == std::string::npos) chosen += ".dat";
            if (partIndex().find(chosen) != 0) {
                ui().message(kNameExistsMessage, MessageIcon::Warning);
                continue;  // the dialog stays open with what was typed
            }
        }
        name = chosen;
        description = typedDescription;
        return true;
    }
}

bool ModelSet::newModel() {
    std::string name, description = "New Model";
    if (!askSubModel("New Sub-Model", name, description)) return false;
    return addModel(name, description);
}

bool ModelSet::changeModelInfo() {
    ElementList& m = activeModel();
    std::string name = m.name(), description = m.description();
    if (!askSubModel("Change model information", name, description)) return false;
    m.setName(name);
    m.setDescription(description);
    // Until this call the index still lists the model under its former name and description.
    registerModels();
    return true;
}

bool ModelSet::importModel(DocumentEdit* edit) {
    FileDialogRequest request;
    request.title = "Import Model";
    request.filter = "Model Files (*.dat, *.ldr)|*.dat;*.ldr|Multipart Files (*.mpd)|*.mpd||";
    const std::optional<std::string> path = ui().chooseFile(request);
    return path && importModelFile(*path, edit);
}

bool ModelSet::importModelFile(const std::string& path, DocumentEdit* edit) {
    std::string text, why;
    if (!readTextFile(path, text, why)) return false;
    // Multi-part files cannot be imported; they are turned away before anything is read.
    if (hasFileLine(text)) return false;
    auto m = std::make_unique<ElementList>();
    m->setName(fs::path(path).filename().string());
    {
        PartCache::ReadFolderScope folder(partCache(), folderOf(path));
        partCache().takeNestingCut();
        partCache().takeLoopCut();
        if (!readModel(*m, text, path)) return false;
    }
    models_.push_back(std::move(m));
    reportRecursion(path, edit);
    active_ = models_.size() - 1;
    registerModels();
    return true;
}

bool ModelSet::removeModel(int position, DocumentEdit* edit) {
    if (models_.size() < 2) return false;
    if (position == 0) {
        position = ui().chooseModel("Select model to delete", rows(), static_cast<int>(active_));
        if (position <= 0) return false;
    }
    if (position < 1 || static_cast<size_t>(position) > models_.size()) return false;
    const size_t chosen = static_cast<size_t>(position) - 1;
    const ElementList* doomed = models_[chosen].get();
    // References of the model to itself do not count, as they go with it and need no question.
    bool referenced = false;
    for (size_t i = 0; i < models_.size(); ++i)
        if (i != chosen && models_[i]->refersTo(doomed)) referenced = true;
    if (referenced) {
        if (!ui().askQuestion(kReferencedModelQuestion)) return false;
        // The model itself is left out, since it goes into the edit's keeping whole, with its own
        // references unchanged.
        touchReferencesTo(doomed, doomed, edit);
        for (size_t i = 0; i < models_.size(); ++i)
            if (i != chosen) models_[i]->releaseReferencesTo(doomed);
    }
    // Copies in the other models' buffers must not point to it either.
    for (size_t i = 0; i < models_.size(); ++i)
        if (i != chosen)
            for (const ElementPtr& e : models_[i]->copyBuffer)
                if (e && e->type == TYPE_PART) static_cast<PartElement&>(*e).releaseDefinition(doomed);
    partCache().dropDocumentModels();  // no entry may point to it once it is gone
    // Noted before the erase, after which the same index means another model or none.
    const bool wasActive = chosen == active_;
    std::unique_ptr<ElementList> removed = std::move(models_[chosen]);
    models_.erase(models_.begin() + static_cast<long>(chosen));
    // Without an edit the model is destroyed when this function returns, by then unlinked and no
    // longer registered.
    if (edit) edit->keepModel(std::move(removed));
    if (wasActive)
        active_ = 0;
    else if (chosen < active_)
        --active_;
    registerModels();
    return true;
}

void ModelSet::exportModelsCommand() {
    const std::optional<std::string> folder = ui().chooseFolder("Select export folder");
    if (folder) exportModels(*folder);
}

void ModelSet::exportModels(const fs::path& folder) {
    // Only the last part of a model's name is used, so that a name read from a file (with
    // folders or "..") cannot place a file outside the chosen folder.
    std::vector<fs::path> paths;
    for (const auto& m : models_) {
        const std::string file = lastNamePart(m->name());
        // An empty path marks a name that cannot be used and keeps paths[i] in step with
        // models_[i].
        paths.push_back(file.empty() || file == "." || file == ".." ? fs::path() : folder / file);
    }
    // All overwrite questions come before the first write, so a single No ends the export with no
    // file written.
    for (const fs::path& p : paths) {
        std::error_code ec;
        if (!p.empty() && fs::exists(p, ec) &&
            !ui().askQuestion("The file '" + p.string() + "' exists!\nOverwrite this file?"))
            return;
    }
    for (size_t i = 0; i < models_.size(); ++i) {
        // Stops the export here; the files of earlier models stay in the folder.
        if (paths[i].empty()) {
            ui().message(kExportCreateFailed, MessageIcon::Error);
            return;
        }
        std::string text, error;
        if (!writeModel(*models_[i], text)) {
            ui().message(kExportWriteFailed, MessageIcon::Error);
            continue;
        }
        WriteFailure failure = WriteFailure::None;
        if (writeTextFileAtomic(paths[i], text, true, error, &failure)) continue;
        // A file that cannot be created ends the export, while a failure in writing costs only
        // that model and the loop goes on.
        if (failure == WriteFailure::Create) {
            ui().message(kExportCreateFailed, MessageIcon::Error);
            return;
        }
        ui().message(kExportWriteFailed, MessageIcon::Error);
    }
}

}  // namespace talvo
