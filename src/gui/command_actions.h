// The window side of the command table: one QAction per command (text, keys, icon, tool tip,
// status text), the menus and toolbars built from the table, and the enabled and checked
// state of every action taken from a CommandChain.
#pragma once

#include <QStringList>
#include <functional>
#include <map>
#include <vector>

#include "edit/command_table.h"

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

namespace talvo {

class CommandActions {
public:
    // Triggered actions run through the chain; afterwards `afterCommand` runs (if set).
    CommandActions(QWidget* owner, CommandChain& chain);

    // The action of a command, made on first use; null for numbers the table does not know.
    QAction* action(int id);
    void buildMenuBar(QMenuBar* bar);
    QMenu* buildMenu(const QString& title, const std::vector<MenuItem>& items, QWidget* parent);
    QToolBar* buildToolbar(const ToolbarInfo& info, QWidget* parent);
    // Adds the actions of commands reached only by key (no menu entry) to the owner.
    void addKeyOnlyActions();

    // Brings every action's enabled and checked state up to date.
    void updateStates();
    // Texts of the recent-file entries; an empty list shows one disabled "Recent File".
    void setRecentFiles(const QStringList& paths);
    void setAfterCommand(std::function<void(int)> f) { afterCommand_ = std::move(f); }
    // Every action made so far, by command number.
    const std::map<int, QAction*>& actions() const { return actions_; }

private:
    void addItems(QMenu* menu, const std::vector<MenuItem>& items);
    void updateText(int id, QAction* a, const std::string& text);

    QWidget* owner_;
    CommandChain& chain_;
    std::map<int, QAction*> actions_;
    std::function<void(int)> afterCommand_;
    QStringList recent_;
};

// A key of the command table ("Ctrl+PgUp") as Qt reads it.
QString portableKeyText(const std::string& key);

}  // namespace talvo
