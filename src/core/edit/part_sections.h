// Which sections of a multi-part file are parts rather than models. Published files often carry
// the parts they use inline, each as a "0 FILE" section of its own (a packed file): such a
// section is a part like any library part. Everything that shows models to a person (part
// lists, Pieces, printing, the picture series, the export session, instructions) counts a
// reference to it as one part and never lists, prints or opens it as a model. The editor still
// opens and edits every section alike.
//
// The rule, first match wins:
//  1. The header: a "0 !LDRAW_ORG" or "0 LDRAW_ORG" line before the first line with content
//     whose type (the first word after it, "Unofficial_" before it or not, any case) is Part,
//     Subpart, Primitive, 8_Primitive, 48_Primitive or Shortcut makes a part; type Model makes a
//     model whatever the name.
//  2. The name: a section named like a file of the library's part or primitive folders
//     (Parts, P and their BFC twins, sub-folders such as s/ and 48/ included) is a part.
//  3. The content: a section that draws lines, triangles or quads itself and refers to nothing
//     but the library's primitives (files of P) is a part.
//  Anything else is a model; a ".dat" name alone makes no part (older files name their
//  sub-models so). The first section of a file (its main model) is what the user opened: it is
//  always shown as a model, whatever the rule says of it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace talvo {

class ElementList;
class LibraryFiles;
class ModelElement;
class PartIndex;

enum class SectionKind {
    Model,  // listed, printed and pictured as a model of its own
    Part,   // one part wherever it is placed
};

// What the LDraw header of a section says about it.
enum class HeaderKind {
    None,   // no "LDRAW_ORG" line before the first line with content
    Part,   // one of the part types (Part, Subpart, Primitive, 8_ and 48_Primitive, Shortcut)
    Model,  // type Model
    Other,  // another type (Helper, Configuration, ...): the header decides nothing
};

// The kind a "LDRAW_ORG" comment text (the line after "0 ") names; None for any other text.
HeaderKind headerKindOfComment(std::string_view text);

// The kind the section's header names: its first "LDRAW_ORG" comment before the first element
// with content.
HeaderKind headerKind(const ElementList& section);

// Whether the section is a part by the rule above. The library (null: none) answers rules 2
// and 3; without one, rule 3 takes a section with geometry and no references at all.
SectionKind sectionKind(const ElementList& section, const LibraryFiles* library);
bool isPartSection(const ElementList& section, const LibraryFiles* library);

// The library the program's part cache resolves references with (the current context's): what
// the places that show models pass, so that they judge sections by the library they draw with.
const LibraryFiles* programLibrary();

// The name a part list gives a part: the reference or section name without a library folder
// before it ("parts/3001.dat" and "P\\4-4edge.dat" give "3001.dat" and "4-4edge.dat").
std::string partName(std::string_view name);

// The description of a part section: its first comment before the content that is no meta
// statement (a '!' first) or "Name:" / "Author:" line; the section's name when there is none.
std::string partDescription(const ElementList& section);

// Whether a part reference places a model of the open document: its name is one of the
// document's sub-models (in the index) and that section is no part. Such a reference is taken
// apart where parts are counted; any other reference is one part.
bool placesModel(const ModelElement& reference, const PartIndex& index, const LibraryFiles* library);

// The models of a file a person sees, in file order: the first one and every other section
// that is no part.
std::vector<const ElementList*> shownModels(const std::vector<std::unique_ptr<ElementList>>& sections,
                                            const LibraryFiles* library);
std::vector<ElementList*> shownModels(const std::vector<ElementList*>& sections, const LibraryFiles* library);

}  // namespace talvo
