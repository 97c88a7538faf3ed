// Reading a multi-part file into one model per "0 FILE" section, each section registered as a
// document model so that references between them resolve. A small stand-in used by the drawing
// tests and benchmarks; the editor's own document reads such files itself.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/element_list.h"
#include "geometry/part_element.h"
#include "ldraw/part_cache.h"
#include "ldraw/reader.h"
#include "library/part_index.h"

namespace talvo::test {

struct MultipartModels {
    MultipartModels() = default;
    MultipartModels(MultipartModels&&) = default;
    MultipartModels& operator=(MultipartModels&&) = delete;
    // The models refer to each other: every reference to one of them lets go of it first.
    ~MultipartModels() {
        for (auto& m : models)
            for (const ElementPtr& e : m->elements())
                if (e && e->type == TYPE_PART) static_cast<PartElement&>(*e).releaseDefinition();
    }
    std::vector<std::unique_ptr<ElementList>> models;  // the main model first
    ElementList* main() const { return models.empty() ? nullptr : models.front().get(); }
};

// Needs a context with a part index and part cache of its own (LibraryContext). A file without
// "0 FILE" lines gives one model. The result must go before the part cache does.
inline MultipartModels readMultipartFile(const std::filesystem::path& path, PartIndex& index, PartCache& cache) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    struct Section {
        std::string name, text;
    };
    std::vector<Section> sections;
    std::string line;
    std::istringstream lines(all.str());
    while (std::getline(lines, line)) {
        std::string t = line;
        while (!t.empty() && (t.back() == '\r' || t.back() == ' ' || t.back() == '\t')) t.pop_back();
        const size_t start = t.find_first_not_of(" \t");
        if (start != std::string::npos && t.compare(start, 7, "0 FILE ") == 0) {
            const size_t name = t.find_first_not_of(" \t", start + 7);
            sections.push_back({name == std::string::npos ? "" : t.substr(name), ""});
            continue;
        }
        if (sections.empty()) sections.push_back({path.filename().string(), ""});
        sections.back().text += line + "\n";
    }
    MultipartModels out;
    if (sections.empty()) sections.push_back({path.filename().string(), ""});
    index.reserveDocumentModels(sections.size());
    for (size_t i = 0; i < sections.size(); ++i) {
        auto m = std::make_unique<ElementList>();
        m->setNameRaw(sections[i].name);
        m->handle = index.setDocumentModel(i, sections[i].name, "");
        cache.registerDocumentModel(m->handle, m.get());
        out.models.push_back(std::move(m));
    }
    PartCache::ReadFolderScope folder(cache, path.parent_path());
    for (size_t i = 0; i < sections.size(); ++i) readModel(*out.models[i], sections[i].text, path.string());
    return out;
}

}  // namespace talvo::test
