/*
 * Makes one QAction per command number on demand and shares it between menus, toolbars and the
 * owner's shortcuts, so a change of state shows in all of them. Triggering an action executes the
 * command through the chain, then updates the states, then calls the after-command handler. New
 * actions start disabled and stay so until updateStates asks the chain, which also happens
 * whenever a menu built here is about to open.
 */
#include "command_actions.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "icons.h"

namespace talvo {

namespace {

QString recentEntryText(int index, const QString& path) {
    QString shown = QDir::toNativeSeparators(path);
    QString home = QDir::homePath();
    if (!home.isEmpty() && shown.startsWith(home + "/")) shown = "~" + shown.mid(home.size());
    // 20 + 3 + 37 characters make 60 again; the tail is the longer part because it holds the file
    // name.
    if (shown.size() > 60) shown = shown.left(20) + "..." + shown.right(37);
    // Doubled so that Qt shows an ampersand instead of taking it for a mnemonic; done after the
    // cut, which could otherwise split a pair.
    shown.replace("&", "&&");
    // The path is filled in last, so a percent sign in it cannot be taken for a placeholder. Index
    // 0 gives "&1 " and the path.
    return QString("&%1 %2").arg(index + 1).arg(shown);
}

}  // namespace

QString portableKeyText(const std::string& key) { return QString::fromStdString(key); }

CommandActions::CommandActions(QWidget* owner, CommandChain& chain) : owner_(owner), chain_(chain) {}

QAction* CommandActions::action(int id) {
    auto it = actions_.find(id);
    if (it != actions_.end()) return it->second;
    const CommandInfo* info = findCommand(id);
    // Unknown numbers are not stored, and the menu and toolbar builders leave them out.
    if (!info) return nullptr;
    auto* a = new QAction(QString::fromStdString(info->text), owner_);
    QList<QKeySequence> keys;
    for (const auto& k : info->keys) keys << QKeySequence::fromString(portableKeyText(k), QKeySequence::PortableText);
    a->setShortcuts(keys);
    a->setToolTip(QString::fromStdString(commandToolTip(*info)));
    a->setStatusTip(QString::fromStdString(commandStatusText(*info)));
    a->setCheckable(info->checkable);
    a->setIcon(commandIcon(id));
    a->setIconVisibleInMenu(true);
    a->setData(id);
    a->setEnabled(false);
    // The lambda holds this object while the connection lives with the action and the owner, so
    // this object must still exist whenever an action can be triggered.
    QObject::connect(a, &QAction::triggered, owner_, [this, id] {
        chain_.execute(id);
        updateStates();
        if (afterCommand_) afterCommand_(id);
    });
    actions_.emplace(id, a);
    return a;
}

void CommandActions::addItems(QMenu* menu, const std::vector<MenuItem>& items) {
    for (const auto& item : items) {
        switch (item.kind) {
            case MenuItem::Kind::Separator: menu->addSeparator(); break;
            case MenuItem::Kind::Command:
                if (QAction* a = action(item.command)) menu->addAction(a);
                break;
            case MenuItem::Kind::Popup:
                menu->addMenu(buildMenu(QString::fromStdString(item.text), item.items, menu));
                break;
            case MenuItem::Kind::RecentFiles:
                for (int k = 0; k < cmd::RecentFileCount; ++k)
                    if (QAction* a = action(cmd::RecentFile1 + k)) menu->addAction(a);
                // Actions made just now carry the table's text, so the last known list is applied
                // to them again.
                setRecentFiles(recent_);
                break;
        }
    }
}

QMenu* CommandActions::buildMenu(const QString& title, const std::vector<MenuItem>& items, QWidget* parent) {
    auto* menu = new QMenu(title, parent);
    addItems(menu, items);
    QObject::connect(menu, &QMenu::aboutToShow, owner_, [this] { updateStates(); });
    return menu;
}

void CommandActions::buildMenuBar(QMenuBar* bar) {
    for (const auto& top : mainMenu()) bar->addMenu(buildMenu(QString::fromStdString(top.text), top.items, bar));
}

QToolBar* CommandActions::buildToolbar(const ToolbarInfo& info, QWidget* parent) {
    auto* tb = new QToolBar(QString::fromStdString(info.title), parent);
    // QMainWindow::saveState and restoreState identify a toolbar by its object name, so a changed
    // title loses its saved position.
    tb->setObjectName(QString::fromStdString(info.title));
    tb->setIconSize(QSize(16, 15));
    for (int id : info.buttons) {
        if (id == 0) tb->addSeparator();
        else if (QAction* a = action(id)) tb->addAction(a);
    }
    return tb;
}

void CommandActions::addKeyOnlyActions() {
    // A shortcut works only if its action belongs to some widget; these appear in no menu, so the
    // owner takes them.
    for (const auto& c : commandTable())
        if (c.text.empty() && !c.keys.empty()) owner_->addAction(action(c.id));
}

void CommandActions::updateStates() {
    for (auto& [id, a] : actions_) {
        CommandState s = chain_.shownState(id);
        if (a->isEnabled() != s.enabled) a->setEnabled(s.enabled);
        updateText(id, a, s.text);
        // A click toggles a checkable action before its command runs, so the chain's answer is
        // written back here. setChecked does not emit triggered, so this runs no command.
        if (a->isCheckable() && a->isChecked() != s.checked) a->setChecked(s.checked);
    }
}

// A command that names its own text (Undo and Redo name their step) shows it; otherwise the
// table's text stands. Recent files set their texts themselves.
void CommandActions::updateText(int id, QAction* a, const std::string& text) {
    if (id >= cmd::RecentFile1 && id < cmd::RecentFile1 + cmd::RecentFileCount) return;
    const CommandInfo* info = findCommand(id);
    const QString wanted = QString::fromStdString(text.empty() && info ? info->text : text);
    if (a->text() != wanted) a->setText(wanted);
}

void CommandActions::setRecentFiles(const QStringList& paths) {
    // Kept even if no entry exists yet, because addItems applies it when it makes them.
    recent_ = paths;
    for (int k = 0; k < cmd::RecentFileCount; ++k) {
        auto it = actions_.find(cmd::RecentFile1 + k);
        if (it == actions_.end()) continue;
        QAction* a = it->second;
        if (k < paths.size()) {
            a->setText(recentEntryText(k, paths[k]));
            a->setStatusTip(paths[k]);
            a->setVisible(true);
        } else {
            a->setText("Recent File");
            a->setStatusTip("Open this model again");
            // With an empty list only the first entry stays as a placeholder; with two paths,
            // entries three and up are hidden.
            a->setVisible(k == 0 && paths.isEmpty());
        }
    }
}

}  // namespace talvo
