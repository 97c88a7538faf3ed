// The help of the editor: every request ends here and is shown in the one help window, made
// at the first request and kept for the run. F1 asks for the current context (inside a dialog
// or an options page that dialog's number, while a menu item is highlighted that command's
// number, otherwise the main window); Shift+F1 and the toolbar's help button enter the help
// mode, in which the next click on a menu command, a toolbar button or a colour-bar button
// asks for that command's page (a click anywhere else for the page of its window; Escape ends
// the mode); "&Help Topics" shows the main page.
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <cstdint>

#include "edit/command_table.h"
#include "help_window.h"

class QWidget;

namespace talvo {

class CMainFrame;

// The widget property that gives a window or a page its help context number.
inline constexpr const char* kHelpContextProperty = "helpContext";
// Gives a widget (a dialog, a page of a sheet) its help context number.
void setHelpContext(QWidget* widget, uint32_t context);
// The titles of the dialogs whose help is found by their title.
QStringList helpDialogTitles();

class HelpCenter : public QObject, public CommandTarget {
public:
    // `folder` holds the pages (none: helpFolder()).
    explicit HelpCenter(CMainFrame& frame, QString folder = {});
    ~HelpCenter() override;

    // Makes the window at the first request, shows it over whatever is active (a modal dialog
    // included) and hands it the request.
    void showHelp(uint32_t context, HelpKind kind);
    // The window, null before the first request.
    HelpWindow* window() const { return window_; }

    // The context F1 asks for now: the highlighted menu command, else that of the widget the
    // key went to (none: the focus widget of the active window).
    uint32_t currentContext(QWidget* keyTarget = nullptr) const;
    // The context of a window or of a widget in it: the nearest "helpContext" property from the
    // widget up (the shown page of a sheet included), else the number its title is known by,
    // else the context of the window it was opened from; the main window in the end.
    uint32_t contextOf(QWidget* widget) const;

    bool helpMode() const { return helpMode_; }
    void enterHelpMode();
    void leaveHelpMode();

    std::optional<CommandState> state(int id) override;
    bool execute(int id) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The command a help-mode click on this widget at this point asks for; 0 for none, -1
    // when the click is to go through (opening a menu).
    int clickedCommand(QWidget* widget, QPoint at) const;
    bool helpModeClick(QWidget* widget, QPoint at);

    CMainFrame& frame_;
    QString folder_;
    QPointer<HelpWindow> window_;
    bool helpMode_ = false;
    bool swallowRelease_ = false;
};

}  // namespace talvo
