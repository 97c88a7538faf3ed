// The commands the application itself handles until the document takes them over: New, Open
// and the recent-file entries.
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "edit/command_table.h"

namespace talvo {

class DocumentHost;
class RecentFileList;

class ShellCommands : public CommandTarget {
public:
    // `documentChanged` runs after the document changed. Open asks for its file through the Ui.
    ShellCommands(DocumentHost& doc, RecentFileList& recent, std::function<void()> documentChanged);

    std::optional<CommandState> state(int id) override;
    bool execute(int id) override;

    // New without asking for a file; Open of a given file (added to the recent files).
    bool newDocument();
    bool openFile(const QString& path);

private:
    // The file Open asks for, starting where the document's dialogs start; empty for Cancel.
    QString chooseFile();

    DocumentHost& doc_;
    RecentFileList& recent_;
    std::function<void()> documentChanged_;
};

// The filter of the file-open dialog, as the Ui's file dialogs take it.
std::string openFileFilter();

}  // namespace talvo
