// Helpers of the GUI tests: settings in a temporary INI file and a command target that records.
#pragma once

#include <QDialog>
#include <QDragMoveEvent>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>
#include <set>
#include <vector>

#include "edit/command_table.h"
#include "profile_store.h"
#include "test_support.h"

namespace talvo {
class CVornCADView;
}

namespace talvo::test {

// The shell line that runs the editor's binary with the arguments in the folder, without a
// display, with the folder as its home and the library as LDRAWDIR; standard error joins the
// output.
inline std::string talvoCommandLine(const TempDir& dir, const std::string& arguments, const std::string& library) {
    return "cd '" + dir.path().string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME='" +
           dir.path().string() + "' XDG_CONFIG_HOME='" + (dir.path() / "config").string() + "' LDRAWDIR='" + library +
           "' '" TALVO_GUI_PATH "' " + arguments + " 2>&1";
}

struct TempStore {
    TempDir dir;
    ProfileStore store{QString::fromStdString((dir.path() / "talvo.ini").string())};
};

// Lets every event waiting be handled.
void settle();

// Shows the widget and saves a picture of it as NAME.png in the folder TALVO_GRAB_DIR names
// (nothing when it is not set), for looking at dialogs as a user sees them.
void grabIfAsked(QWidget& w, const char* name);

// The title the window system shows for a window: its title with the modified mark in the place
// of "[*]" while the window is marked modified.
QString shownTitle(const QWidget& window);

// Runs `answer` on the dialog shown modally once the event loop runs next (nothing when none is).
void whenShown(std::function<void(QDialog&)> answer);

// Drags the pane's selection with events: a press at `from`, a move past the drag distance and
// a release at `to`; the drag enters, moves over and drops on `to` with the keys given, and
// `check` looks at the pane and the enter and move events before the drop.
using PaneDragCheck = std::function<void(CVornCADView&, const QDragEnterEvent&, const QDragMoveEvent&)>;
void dragPaneSelection(CVornCADView* pane, QPoint from, QPoint to, Qt::KeyboardModifiers mods,
                       const PaneDragCheck& check);

class RecordingTarget : public CommandTarget {
public:
    explicit RecordingTarget(std::set<int> ids) : ids_(std::move(ids)) {}
    std::optional<CommandState> state(int id) override {
        if (!ids_.count(id)) return std::nullopt;
        return CommandState{true, false};
    }
    bool execute(int id) override {
        ran.push_back(id);
        return true;
    }
    std::vector<int> ran;

private:
    std::set<int> ids_;
};

}  // namespace talvo::test
