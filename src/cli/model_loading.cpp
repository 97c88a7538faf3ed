#include "model_loading.h"

#include <filesystem>
#include <new>

#include "command.h"
#include "common/text_file.h"
#include "edit/part_sections.h"
#include "library/library_files.h"
#include "library_option.h"
#include "library_option.h"

namespace talvo::cli {

ReadSession::ReadSession(bool continueOnError, int autoPartUpgrade)
    : ui(continueOnError), settings(talvo::settings()), scope_(Context{&ui, &settings, nullptr, &index, &cache}) {
    settings.autoPartUpgrade = autoPartUpgrade;
    cache.setLibraryFolder(settings.vornPath);
}

// The cached definitions go while this context is still current.
ReadSession::~ReadSession() { cache.clearAll(); }

std::unique_ptr<ReadSession> openLibrarySession(const std::optional<std::string>& dir) {
    const LibraryChoice library = useLibrary(dir);
    if (!library.ok()) {
        printError(libraryProblem(library));
        return nullptr;
    }
    auto session = std::make_unique<ReadSession>(true, 0);
    loadLibraryIndex(session->index, library.path);
    return session;
}

std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

namespace {

// A message without the "PATH: " it begins with where it names the file itself: the commands
// put the file's name before every message they print.
std::string withoutPathPrefix(const std::string& message, const std::string& path) {
    const std::string prefix = path + ": ";
    return message.compare(0, prefix.size(), prefix) == 0 ? message.substr(prefix.size()) : message;
}

}  // namespace

LoadedFile loadModelFile(const std::string& path, bool continueOnError, int autoPartUpgrade, bool withPartsList) {
    LoadedFile f;
    f.path = path;
    std::string text;
    try {
        if (!readTextFile(path, text, f.error)) return f;
    } catch (const std::bad_alloc&) {
        f.error = path + ": " + kOutOfMemoryReason;
        return f;
    }
    f.session = std::make_unique<ReadSession>(continueOnError, autoPartUpgrade);
    if (withPartsList) loadLibraryIndex(f.session->index, f.session->settings.vornPath);
    f.doc = std::make_unique<CVornCADDoc>();
    f.session->ui.shown.clear();
    f.ok = f.doc->readDocument(text, path);
    f.report = f.doc->lastReadReport();
    if (!f.ok) {
        if (f.report.refused && !f.report.unreadableLines.empty())
            f.error = path + ":" + std::to_string(f.report.unreadableLines.back()) + ": unreadable line";
        else
            f.error = path + ": " + (f.report.outOfMemory ? kOutOfMemoryReason : "not read");
        return f;
    }
    f.missing = f.session->cache.missingNames();
    f.unreadableFiles = f.session->cache.unreadableFiles();
    for (const std::string& m : f.session->ui.shown) f.messages.push_back(oneLine(withoutPathPrefix(m, path)));
    // A single model is shown under the file's name; unlike Open, its Name: comment is left as
    // it is, so that writing a file elsewhere keeps its text.
    if (!f.doc->models().isMultiPart()) {
        ElementList& m = f.doc->activeModel();
        if (m.name().empty()) m.setNameRaw(std::filesystem::path(path).filename().string());
    }
    return f;
}

std::optional<LoadedFile> openModelFile(const std::optional<std::string>& library, const std::string& path,
                                        bool withPartsList) {
    const LibraryChoice choice = useLibrary(library);
    // A bad --library folder stops the command, but when the default search finds none the file is
    // still read, unlike in openLibrarySession.
    if (choice.refused()) {
        printError(libraryProblem(choice));
        return std::nullopt;
    }
    LoadedFile f = loadModelFile(path, true, 0, withPartsList);
    if (!f.ok) {
        printError(f.error);
        return std::nullopt;
    }
    reportReading(f);
    return f;
}

ElementList* chooseModel(const LoadedFile& f, const std::optional<std::string>& name, std::string& error) {
    if (f.models().empty()) {
        error = f.path + ": no model in the file";
        return nullptr;
    }
    if (!name) return f.models().front().get();
    for (const auto& m : f.models())
        if (equalsNoCase(m->name(), *name)) return m.get();
    // Any section is reached by its name, but only the models are offered: a packed file's part
    // sections are no models, and it may carry hundreds of them.
    std::string names;
    for (const ElementList* m : shownModels(f.models(), programLibrary()))
        names += (names.empty() ? "" : ", ") + m->name();
    error = f.path + ": no model named '" + *name + "' (the file holds: " + names + ")";
    return nullptr;
}

void reportUnreadableFiles(const LoadedFile& f) {
    for (const std::string& e : f.unreadableFiles) printError(f.path + ": unreadable file: " + e);
}

void reportReading(const LoadedFile& f) {
    for (unsigned long line : f.report.unreadableLines)
        printError(f.path + ":" + std::to_string(line) + ": unreadable line skipped");
    for (const std::string& name : f.missing) printError(f.path + ": file not found: " + name);
    reportUnreadableFiles(f);
    for (const std::string& m : f.messages) printError(f.path + ": " + m);
}

// Needs a file whose document exists; after a failed text read doc is null.
bool saveLoadedFile(const LoadedFile& f, const std::string& out) {
    std::string error;
    WriteFailure failure = WriteFailure::None;
    if (saveModelSet(f.doc->models(), out, error, failure)) return true;
    printError(error);
    return false;
}

}  // namespace talvo::cli
