/*
 * Sorts the sections of a multi-part file into models and parts, and picks the names, descriptions
 * and model lists shown for them. sectionKind asks the header first, then the library's folders,
 * then the elements, and stops at the first clear answer. isPartSection reduces that to yes or no,
 * which placesModel and shownModels build on. No result is kept here, so each call walks the
 * elements again and sees edits made since. The library may be null; the tests that need it then
 * find nothing.
 */
#include "edit/part_sections.h"

#include <array>
#include <string>

#include "common/part_handle.h"
#include "common/text.h"
#include "geometry/element_list.h"
#include "ldraw/part_cache.h"
#include "library/library_files.h"
#include "library/part_index.h"

namespace talvo {

namespace {

// Spelled in lower case because officialType lowers the word before isPartType compares it.
constexpr std::array<std::string_view, 6> kPartTypes = {"part",        "subpart",      "primitive",
                                                        "8_primitive", "48_primitive", "shortcut"};
constexpr std::string_view kUnofficialPrefix = "unofficial_";

// The type word with "Unofficial_" taken off, lower case.
std::string officialType(std::string_view word) {
    std::string type = lowerAscii(word);
    // The word is already lower case here, so "Unofficial_Part" and "UNOFFICIAL_PART" both end as
    // "part".
    if (type.starts_with(kUnofficialPrefix)) type.erase(0, kUnofficialPrefix.size());
    return type;
}

bool isPartType(const std::string& type) {
    for (std::string_view t : kPartTypes)
        if (type == t) return true;
    return false;
}

bool isHeaderKeyword(std::string_view word) {
    const std::string upper = upperAscii(word);
    return upper == "!LDRAW_ORG" || upper == "LDRAW_ORG";
}

constexpr std::array<std::string_view, 4> kPartFolders = {"BFC/P", "BFC/Parts", "P", "Parts"};

// A file of the library's part or primitive folders, named within one ("s/3001s01.dat") or with
// the folder before it ("parts/3001.dat", as packed files often name their sections).
bool inPartFolders(std::string_view name, const LibraryFiles& library) {
    const std::string key = referenceKey(name);
    for (std::string_view folder : kPartFolders) {
        // The name is tried as it stands first, then without the folder. "parts/3001.dat" is
        // looked up in Parts under that whole key and, when that fails, as "3001.dat".
        if (library.resolveIn(folder, key)) return true;
        const std::string prefix = lowerAscii(folder) + "/";
        if (key.starts_with(prefix) && library.resolveIn(folder, std::string_view(key).substr(prefix.size())))
            return true;
    }
    return false;
}

bool isPrimitiveFile(std::string_view name, const LibraryFiles* library) {
    return library && (library->resolveIn("P", name) || library->resolveIn("BFC/P", name));
}

// Rule 3: geometry of its own, and references (if any) to library primitives only.
bool drawsItsOwnGeometry(const ElementList& section, const LibraryFiles* library) {
    bool geometry = false;
    for (const ElementPtr& e : section.elements()) {
        if (!e) continue;
        // With no library isPrimitiveFile is false for every name, so a single reference of any
        // kind makes the section a model.
        if (e->type == TYPE_PART && !isPrimitiveFile(e->text, library)) return false;
        if (e->isPrimitive()) geometry = true;
    }
    // An empty section, or one holding only comments, ends here with false and so counts as a
    // model.
    return geometry;
}

// A comment that can be a section's title: no meta statement, no "Name:" or "Author:" line.
bool isTitle(std::string_view text) {
    if (text.empty() || text.front() == '!') return false;
    // Seven characters are enough for the longer of the two prefixes, "author:"; a shorter text is
    // simply taken whole.
    const std::string lower = lowerAscii(text.substr(0, 7));
    return !lower.starts_with("name:") && !lower.starts_with("author:");
}

}  // namespace

HeaderKind headerKindOfComment(std::string_view text) {
    const std::vector<std::string_view> words = splitWords(text, 3);
    if (words.empty() || !isHeaderKeyword(words[0])) return HeaderKind::None;
    // A keyword with no type after it is Other, not None: the line still counts as the header and
    // ends the search in headerKind.
    if (words.size() < 2) return HeaderKind::Other;
    const std::string type = officialType(words[1]);
    if (isPartType(type)) return HeaderKind::Part;
    return type == "model" ? HeaderKind::Model : HeaderKind::Other;
}

HeaderKind headerKind(const ElementList& section) {
    for (const ElementPtr& e : section.elements()) {
        if (!e) continue;
        if (e->content) break;
        if (e->type != TYPE_COMMENT) continue;
        const HeaderKind kind = headerKindOfComment(e->text);
        // The first header line settles it, even when it says Other; a Part line further down is
        // not looked at.
        if (kind != HeaderKind::None) return kind;
    }
    return HeaderKind::None;
}

SectionKind sectionKind(const ElementList& section, const LibraryFiles* library) {
    const HeaderKind header = headerKind(section);
    if (header == HeaderKind::Part) return SectionKind::Part;
    if (header == HeaderKind::Model) return SectionKind::Model;
    // Reached for both None and Other, since neither header decides anything.
    if (library && inPartFolders(section.name(), *library)) return SectionKind::Part;
    return drawsItsOwnGeometry(section, library) ? SectionKind::Part : SectionKind::Model;
}

bool isPartSection(const ElementList& section, const LibraryFiles* library) {
    return sectionKind(section, library) == SectionKind::Part;
}

const LibraryFiles* programLibrary() { return &partCache().libraryFiles(); }

std::string partName(std::string_view name) {
    const std::string key = referenceKey(name);
    // The prefix is tested on the key, which ignores case and the kind of slash, but the cut is
    // made in the name itself so that its spelling survives. For "P\4-4edge.dat" the first
    // separator is at index 1 and the cut at 2, leaving "4-4edge.dat". Only the leading folder
    // goes: "parts/s/3001s01.dat" keeps its "s/".
    for (std::string_view folder : {"parts/", "p/"}) {
        if (!key.starts_with(folder)) continue;
        const size_t cut = name.find_first_not_of("/\\", name.find_first_of("/\\"));
        // A name with nothing after the folder has no cut point and is returned whole rather than
        // as an empty string.
        if (cut != std::string_view::npos) return std::string(name.substr(cut));
    }
    return std::string(name);
}

std::string partDescription(const ElementList& section) {
    for (const ElementPtr& e : section.elements()) {
        if (!e) continue;
        if (e->content) break;
        if (e->type == TYPE_COMMENT && isTitle(e->text)) return e->text;
    }
    return section.name();
}

bool placesModel(const ModelElement& reference, const PartIndex& index, const LibraryFiles* library) {
    if (reference.type != TYPE_PART || !reference.definition) return false;
    // The definition alone does not tell a sub-model from a library file, so the category the
    // index gives the name is asked before the section is judged.
    if (handleCategory(index.find(reference.text)) != kCategoryDocument) return false;
    return !isPartSection(*reference.definition, library);
}

namespace {

// Serves both shownModels overloads: &* yields a plain pointer from a unique_ptr as well as from a
// raw one. The results point into the caller's sections and own nothing.
template <class Pointer, class Section>
std::vector<Pointer> shownOf(const std::vector<Section>& sections, const LibraryFiles* library) {
    std::vector<Pointer> shown;
    // Index 0 skips the part test, but not the null test; when the first entry is null, no later
    // section takes over its exemption.
    for (size_t i = 0; i < sections.size(); ++i)
        if (sections[i] && (i == 0 || !isPartSection(*sections[i], library))) shown.push_back(&*sections[i]);
    return shown;
}

}  // namespace

std::vector<const ElementList*> shownModels(const std::vector<std::unique_ptr<ElementList>>& sections,
                                            const LibraryFiles* library) {
    return shownOf<const ElementList*>(sections, library);
}

std::vector<ElementList*> shownModels(const std::vector<ElementList*>& sections, const LibraryFiles* library) {
    return shownOf<ElementList*>(sections, library);
}

}  // namespace talvo
