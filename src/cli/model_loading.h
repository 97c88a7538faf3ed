// Reading model files for the commands through the document's own reading path, with the
// reader's questions answered from the command line instead of a dialog.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/settings.h"
#include "common/context.h"
#include "common/ui.h"
#include "edit/document.h"
#include "ldraw/part_cache.h"
#include "library/part_index.h"

namespace talvo::cli {

// Answers every question with one answer and keeps the messages it was shown.
class CliUi : public ScriptedUi {
public:
    explicit CliUi(bool answer) : ScriptedUi(answer) {}
    void message(const std::string& text, MessageIcon icon) override {
        ScriptedUi::message(text, icon);
        shown.push_back(text);
    }
    std::vector<std::string> shown;
};

// A run-long context of one file's reading: its own answers, settings, part index and part
// cache, current while it lives.
class ReadSession {
public:
    ReadSession(bool continueOnError, int autoPartUpgrade);
    ~ReadSession();
    ReadSession(const ReadSession&) = delete;
    ReadSession& operator=(const ReadSession&) = delete;

    CliUi ui;
    AppSettings settings;
    PartIndex index;
    PartCache cache;

private:
    ScopedContext scope_;
};

// A session on the library of --library DIR (or of the default folders) with the library's
// index loaded as loadLibraryIndex does; null, with the problem on standard error, when no
// library validates.
std::unique_ptr<ReadSession> openLibrarySession(const std::optional<std::string>& dir);

// A message of several lines on one: each line break becomes a blank.
std::string oneLine(std::string text);

struct LoadedFile {
    std::string path;
    std::unique_ptr<ReadSession> session;  // declared before the document, which goes first
    std::unique_ptr<CVornCADDoc> doc;
    ReadReport report;
    std::vector<std::string> missing;   // referenced files that were not found, in the order met
    std::vector<std::string> unreadableFiles;  // referenced files found that could not be read: "PATH: reason"
    std::vector<std::string> messages;  // what the reading showed (recursion, upgrade), one line each
    bool ok = false;                    // read to the end (unreadable lines skipped)
    std::string error;                  // why not, naming the file

    const std::vector<std::unique_ptr<ElementList>>& models() const { return doc->models().models(); }
};

// Reads the file as the editor opens it. The "continue loading?" and "not found" questions are
// answered with continueOnError; moved parts are upgraded as autoPartUpgrade says (0 Off, 2 On).
// With withPartsList the library's index is loaded first as the editor has it (part lists name
// and order the parts by it): its Parts.lst, or the library scanned in memory without one.
LoadedFile loadModelFile(const std::string& path, bool continueOnError, int autoPartUpgrade = 0,
                         bool withPartsList = false);

// What most commands do first: the library chosen for --library DIR (or its absence), the file
// read as loadModelFile reads it with unreadable lines skipped, and what the reading met listed
// on standard error. Nothing, with the reason on standard error, when the library is refused
// or the file cannot be read.
std::optional<LoadedFile> openModelFile(const std::optional<std::string>& library, const std::string& path,
                                        bool withPartsList = false);

// The model named (compared without regard to case), or the first one without a name; null,
// with the reason in error, when there is no such model.
ElementList* chooseModel(const LoadedFile& f, const std::optional<std::string>& name, std::string& error);

// Lists on standard error what the reading met: unreadable lines skipped, files not found and
// the messages it showed, each line naming the file.
void reportReading(const LoadedFile& f);
// Lists on standard error the referenced files that were found and could not be read, each
// as "FILE: unreadable file: PATH: reason".
void reportUnreadableFiles(const LoadedFile& f);

// Writes the file's models to out (replaced only when fully written); false, with the reason
// on standard error, when that fails.
bool saveLoadedFile(const LoadedFile& f, const std::string& out);

}  // namespace talvo::cli
