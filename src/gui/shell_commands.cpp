/*
 * Carries out New, Open and the recent-file commands on the document host. execute() asks about
 * unsaved changes first; newDocument() and openFile() do not, so other callers must ask
 * themselves. Both report through documentChanged_, whether they succeeded or not.
 */
#include "shell_commands.h"

#include <QFileInfo>

#include "app/settings.h"
#include "common/context.h"
#include "common/ui.h"
#include "document_host.h"
#include "edit/document.h"
#include "qt_text.h"
#include "recent_files.h"

namespace talvo {

// Pairs of text and patterns separated by "|", closed by "||"; qtFileFilter() reads this form.
std::string openFileFilter() {
    return "All Ldraw Files (*.dat *.mpd *.ldr)|*.dat;*.mpd;*.ldr|Model Files (*.dat *.ldr)|*.dat;*.ldr|"
           "Multipart Files (*.mpd)|*.mpd|All Files (*)|*||";
}

ShellCommands::ShellCommands(DocumentHost& doc, RecentFileList& recent, std::function<void()> documentChanged)
    : doc_(doc), recent_(recent), documentChanged_(std::move(documentChanged)) {}

std::optional<CommandState> ShellCommands::state(int id) {
    if (id == cmd::FileNew || id == cmd::FileOpen) return CommandState{true, false};
    // With two recent files, offsets 0 and 1 are enabled; the later ones are still answered, but
    // as disabled.
    if (id >= cmd::RecentFile1 && id < cmd::RecentFile1 + cmd::RecentFileCount)
        return CommandState{id - cmd::RecentFile1 < recent_.paths().size(), false};
    return std::nullopt;
}

// True means the command was handled here, even if the user cancelled or the file did not open;
// false is for ids that are not ours.
bool ShellCommands::execute(int id) {
    if (id == cmd::FileNew) {
        if (!doc_.saveModified()) return true;
        newDocument();
        return true;
    }
    if (id == cmd::FileOpen) {
        if (!doc_.saveModified()) return true;
        QString path = chooseFile();
        if (!path.isEmpty()) openFile(path);
        return true;
    }
    int index = id - cmd::RecentFile1;
    if (index >= 0 && index < recent_.paths().size()) {
        if (!doc_.saveModified()) return true;
        QString path = recent_.paths()[index];
        if (!openFile(path)) {
            // An entry that no longer opens leaves the list.
            int now = static_cast<int>(recent_.paths().indexOf(path));
            recent_.removeAt(now);
            // openFile() has already reported, but before the entry was removed, so the window
            // needs the shorter list now.
            if (documentChanged_) documentChanged_();
        }
        return true;
    }
    return false;
}

bool ShellCommands::newDocument() {
    bool ok = doc_.newDocument();
    if (documentChanged_) documentChanged_();
    return ok;
}

bool ShellCommands::openFile(const QString& path) {
    bool ok = doc_.openDocument(path);
    // Added before the report below, so the window receives a list that already holds the file.
    if (ok) recent_.add(path);
    if (documentChanged_) documentChanged_();
    return ok;
}

QString ShellCommands::chooseFile() {
    FileDialogRequest request;
    request.title = "Open File";
    request.filter = openFileFilter();
    request.folder = documentDialogFolder(doc_.path().toStdString());
    const std::optional<std::string> chosen = ui().chooseFile(request);
    if (!chosen) return {};
    // The folder is remembered once a file is chosen, whether or not that file then opens.
    settings().savePath = QFileInfo(qs(*chosen)).absolutePath().toStdString();
    return qs(*chosen);
}

}  // namespace talvo
