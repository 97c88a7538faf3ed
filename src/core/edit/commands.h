// Menu and toolbar commands as the document sees them: their numbers, the state of a command
// for its menu item, and the interface that answers for it, all from the command table.
#pragma once

#include "edit/command_table.h"
