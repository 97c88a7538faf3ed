// A context menu written as a table: commands with the texts the menu gives them, separators,
// and submenus holding the entries that follow them.
#pragma once

#include <vector>

#include "edit/command_table.h"

class QMenu;
class QWidget;

namespace talvo {

struct MenuEntry {
    int id = 0;                  // 0: a separator; negative: a submenu of the next `children` entries
    const char* text = nullptr;  // with "&" mnemonics
    int children = 0;
};

// The menu with each command enabled and checked as the target says (a checkable command of the
// command table shows its check mark); choosing one runs it through the target.
QMenu* buildEntryMenu(const std::vector<MenuEntry>& entries, CommandTarget* target, QWidget* parent);

}  // namespace talvo
