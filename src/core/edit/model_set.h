// The models of the open file: a plain model file holds one, a multi-part file a main model
// followed by sub-models, each section opened by a "0 FILE name" line. Sub-models are entered
// into the part index and the part cache so that part references reach them by name.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "common/text_file.h"
#include "common/ui.h"
#include "geometry/element_list.h"
#include "ldraw/reader.h"

namespace talvo {

class DocumentEdit;

// Messages of the multi-part commands.
inline constexpr const char* kRecursionMessage =
    "This file has recursively included submodels.\nThey are disabled now and will not be viewed.\n"
    "Please correct the problem save the file and reload it again.";
inline constexpr const char* kNameExistsMessage = "The name you specified exists already.\nPlease use another name!";
inline constexpr const char* kReferencedModelQuestion =
    "Other sub-models are referencing the model\nyou are going to delete!\nDelete anyway?";
inline constexpr const char* kExportCreateFailed = "Failed to create the file!";
inline constexpr const char* kExportWriteFailed = "General file input/output error!";

// Document models nesting deeper than this are cut where they go deeper (stack safety of the
// walks down the definitions).
inline constexpr int kMaxDocumentNesting = 3000;
// "<path>: the sub-models nest deeper than 3000 levels.\nThe deeper ones are disabled and will
// not be viewed."
std::string nestingTooDeepMessage(const std::string& path);

// A "0 FILE" line: "0", optional white space, "FILE" (case counts, nothing checked after it),
// then after further white space the name, which is returned. The line is trimmed already.
std::optional<std::string_view> fileLineName(std::string_view line);
// Whether any line of the text is a "0 FILE" line.
bool hasFileLine(std::string_view text);
// Whether a trimmed line begins lines that belong to no model: "0 NOFILE" (then white space or
// the end) or "0 !DATA" and white space. Such lines run up to the next FILE line or the next of
// these lines.
bool startsKeptBlock(std::string_view line);

class ModelSet {
public:
    // One empty, unnamed model.
    ModelSet();
    ~ModelSet();
    ModelSet(const ModelSet&) = delete;
    ModelSet& operator=(const ModelSet&) = delete;

    // Deletes every model; always followed by addModel or a read.
    void clear();
    // Appends a new empty model and makes it active. With a description it begins with the four
    // header comments (description, "Name: " name, "Author: " setting, "Unofficial Model"); with
    // a name it is named by the name rule. Then the models are registered.
    bool addModel(const std::optional<std::string>& name, const std::optional<std::string>& description);

    ElementList& activeModel() const { return *models_[active_]; }
    size_t countModels() const { return models_.size(); }
    bool isMultiPart() const { return models_.size() >= 2; }
    int activePosition() const { return static_cast<int>(active_); }
    // With fewer than two models the active model whatever the index; null beyond the count.
    ElementList* modelAt(size_t index) const;
    const std::vector<std::unique_ptr<ElementList>>& models() const { return models_; }
    // Names and descriptions of the models in order (the model drop-down and lists).
    std::vector<ModelRow> rows() const;

    // Splits the text at its FILE lines into models and reads each section, asking once
    // "Error in <path> at line <n>!..." for unreadable lines (No fails the read; after Yes they
    // are kept as UnreadableElements). Lines that belong to no model (startsKeptBlock) are kept
    // as read, blank ones included, with the model before them. Lines before
    // the first FILE line that hold an element other than comments form the main model of
    // their own, named after the file (made unique among the section names); comments alone
    // there begin the first section. Recursive sub-models are unlinked with a message. Called
    // on a set holding one empty, unnamed model.
    bool readFile(std::string_view text, const std::string& path, ReadReport* report = nullptr);
    // The file's text: one model alone, several each behind "0 FILE name". False when a model
    // holds an element without a file form.
    bool writeFile(std::string& out) const;

    // 1-based position; 0 asks with the Select model dialog; beyond the count: the first model.
    // True only when the active model changed.
    bool selectModel(int position);
    // The multi-part commands; each returns true when the document changed. Given an edit, what
    // they change in place is touched in it and a removed model goes into its keeping.
    bool newModel();
    bool changeModelInfo();
    bool importModel(DocumentEdit* edit = nullptr);
    bool importModelFile(const std::string& path, DocumentEdit* edit = nullptr);
    // 1-based position; 0 asks. True when a model was removed.
    bool removeModel(int position, DocumentEdit* edit = nullptr);
    // Asks for a folder, then exportModels.
    void exportModelsCommand();
    // Writes each model alone into the folder, under the last part of its name.
    void exportModels(const std::filesystem::path& folder);

    // Whether any model includes itself, directly or through others (two or more models only).
    bool hasRecursion();
    // The sum of the models' step counts, each raised by one with the APVT setting on and a
    // count that is not 0, and then by one more when roundToEven is set and the count is odd.
    int totalStepCount(bool roundToEven) const;
    // Enters the models into the part index and the part cache (two or more models only).
    void registerModels();
    // Forgets what every model keeps of its elements (boxes, counts, prepared drawing): the
    // models refer to each other, so a change to one may change what is kept of the others.
    void dropCaches();

    // For the undo history: takes every model out, in file order (putModels follows at once).
    std::vector<std::unique_ptr<ElementList>> takeModels();
    // The models in this order, the first one active, registered.
    void putModels(std::vector<std::unique_ptr<ElementList>> models);
    // Makes the model active; false when it is none of the file's models.
    bool activate(const ElementList* model);
    // Unlinks every reference to the model from the file's models and their copy buffers,
    // before the model is deleted outside the set.
    void releaseReferencesTo(const ElementList* model);

private:
    // The sub-model dialog with the name check; false on Cancel.
    bool askSubModel(const std::string& caption, std::string& name, std::string& description);
    // When the model read from the lines before the first FILE line holds comments only, the
    // first section's model (still empty) is dropped and that model takes its name and reads
    // on as it. False when the leading lines stay a model of their own.
    bool foldLeadingComments();
    // Unlinks every reference to a sub-model of the document when there is a loop, and tells so.
    void breakRecursion(DocumentEdit* edit = nullptr);
    // After a read of the file at path: breakRecursion when the models hold a loop; else the
    // same message when the part cache cut references to files beside the model that include
    // themselves, and nestingTooDeepMessage when it cut references to files that nest too deep
    // or references of the models were cut where they nest deeper than kMaxDocumentNesting.
    void reportRecursion(const std::string& path, DocumentEdit* edit = nullptr);
    // The file's models, for lookups.
    std::unordered_set<const ElementList*> ownModels() const;
    // Touches, in the edit, every part reference of the models other than `except` whose
    // definition is `definition` (with none: any sub-model of the document).
    void touchReferencesTo(const ElementList* definition, const ElementList* except, DocumentEdit* edit);
    void deleteAll();

    std::vector<std::unique_ptr<ElementList>> models_;
    size_t active_ = 0;
    // Lines that belong to no model and come before every model's lines in the file (see
    // ElementList::keptAfter); written first.
    std::string keptBefore_;
};

// Unlinks every reference of the model's elements and of its copy buffer to `definition`.
void releaseReferencesIn(ElementList& holder, const ElementList* definition);

// Writes the file's text to path with CR LF line ends through a temporary file renamed over it
// only when everything was written. failure tells which step failed; error says why.
bool saveModelSet(const ModelSet& set, const std::filesystem::path& path, std::string& error, WriteFailure& failure);

}  // namespace talvo
