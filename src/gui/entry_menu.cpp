/*
 * Turns a flat table of entries into nested menus, keeping the enclosing levels on a stack. Each
 * command takes its state from the target once, when the menu is built, and runs through that
 * target when chosen.
 */
#include "entry_menu.h"

#include <QMenu>

namespace talvo {

namespace {

void addCommand(QMenu& menu, const MenuEntry& entry, CommandTarget* target) {
    QAction* a = menu.addAction(entry.text);
    const CommandState s = target ? target->state(entry.id).value_or(CommandState{}) : CommandState{};
    a->setEnabled(s.enabled);
    if (const CommandInfo* info = findCommand(entry.id); info && info->checkable) {
        a->setCheckable(true);
        a->setChecked(s.checked);
    }
    // The slot copies the id, so the table may go away before the menu, but the target may not.
    const int id = entry.id;
    QObject::connect(a, &QAction::triggered, &menu, [target, id] {
        if (target) target->execute(id);
    });
}

}  // namespace

// A submenu ends after the number of entries it announces; the menu itself (-1) never does.
QMenu* buildEntryMenu(const std::vector<MenuEntry>& entries, CommandTarget* target, QWidget* parent) {
    struct Level {
        QMenu* menu;
        int remaining;
    };
    auto* menu = new QMenu(parent);
    std::vector<Level> outer;
    Level level{menu, -1};
    for (const MenuEntry& entry : entries) {
        // A submenu counts as one entry of its parent: with 8 announced, a nested submenu of 5
        // uses up one, not six.
        if (level.remaining > 0) --level.remaining;
        if (entry.id < 0) {
            outer.push_back(level);
            level = {level.menu->addMenu(entry.text), entry.children};
            continue;
        }
        if (entry.id == 0) level.menu->addSeparator();
        else addCommand(*level.menu, entry, target);
        while (level.remaining == 0 && !outer.empty()) {
            level = outer.back();
            outer.pop_back();
        }
    }
    return menu;
}

}  // namespace talvo
