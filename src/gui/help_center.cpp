/*
 * Turns help requests into a context number and hands it to one help window. Requests come in as
 * commands through execute, as F1 presses and help-mode clicks caught by an event filter on the
 * whole application, or as direct calls of showHelp. A command gives its own number, while a
 * widget's number is searched for outward through its parents, its window's title and the windows
 * that opened it. The context is worked out before popups are closed, because closing them loses
 * the highlighted item. Help mode is one flag tied to one override cursor, and a second flag
 * outlives it to catch the mouse release.
 */
#include "help_center.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QWindow>
#include <vector>

#include "app/help_pages.h"
#include "color_bar.h"
#include "color_swatch.h"
#include "main_frame.h"

namespace talvo {

namespace {

// Windows known by their title, with one context per page where they have pages.
struct TitledHelp {
    // Compared with the whole window title, case included, so a dialog that changes its title must
    // change it here too.
    const char* title;
    // Needs at least one entry, because titledContext falls back to the first one.
    std::vector<uint32_t> contexts;
};

// Built at the first call and shared from then on. The search takes the first row that matches, so
// a title belongs in the table once.
const std::vector<TitledHelp>& titledHelp() {
    static const std::vector<TitledHelp> table = {
        {"About TALVO", {dialogContext(dlg::About)}},
        {"Talvo Help", {dialogContext(dlg::HelpWindow)}},
        {"LDraw Base Path", {dialogContext(dlg::BasePath)}},
        {"Export Model", {dialogContext(dlg::ExportConfiguration), dialogContext(dlg::ExportPostProcessors)}},
        {"Select color", {dialogContext(dlg::SelectColor)}},
        {"Custom color definition", {dialogContext(dlg::CustomColor)}},
        {"Comments", {dialogContext(dlg::Comments)}},
        {"Pieces", {dialogContext(dlg::Pieces)}},
        {"Dimensions", {dialogContext(dlg::Dimensions)}},
        {"New comment", {dialogContext(dlg::Comment)}},
        {"Change comment", {dialogContext(dlg::Comment)}},
        {"Select Part", {dialogContext(dlg::SelectPart)}},
        {"Save Picture Options", {dialogContext(dlg::SavePictures)}},
        {"Search Part", {dialogContext(dlg::SearchPart)}},
        {"Enter Rotation Angles", {dialogContext(dlg::RotationAngles)}},
        {"New Sub-Model", {dialogContext(dlg::SubModel)}},
        {"Change model information", {dialogContext(dlg::SubModel)}},
        {"Select model to work on", {dialogContext(dlg::SelectModel)}},
        {"Select model to delete", {dialogContext(dlg::SelectModel)}},
        {"Fractal landscape generator", {dialogContext(dlg::Fractal)}},
        {"Create picture model", {dialogContext(dlg::PictureModel)}},
        {"Background", {dialogContext(dlg::Background)}},
        {"Background Image", {dialogContext(dlg::Background)}},
        {"Add line", {dialogContext(dlg::Primitive)}},
        {"Add triangle", {dialogContext(dlg::Primitive)}},
        {"Add quad", {dialogContext(dlg::Primitive)}},
        {"Add optional line", {dialogContext(dlg::Primitive)}},
        {"Modify line", {dialogContext(dlg::Primitive)}},
        {"Modify triangle", {dialogContext(dlg::Primitive)}},
        {"Modify quad", {dialogContext(dlg::Primitive)}},
        {"Modify optional line", {dialogContext(dlg::Primitive)}},
        {"BFC Statement Data", {dialogContext(dlg::Bfc)}},
        {"Buffer Exchange", {dialogContext(dlg::BufferExchange)}},
        {"Group of parts", {dialogContext(dlg::Group)}},
        {"Enter Position & Orientation", {dialogContext(dlg::PositionOrientation)}},
        // Dialogs of a command have the command's page.
        {"Set zoom factor", {commandContext(cmd::ZoomSet)}},
        {"Print", {commandContext(cmd::FilePrint)}},
        {"Print Preview", {commandContext(cmd::FilePrintPreview)}},
        {"Page Setup", {commandContext(cmd::FilePrintSetup)}},
    };
    return table;
}

// Tests whether the property is set, not its value, so a stored 0 still counts as a context. A
// null widget has none.
bool hasContext(const QWidget* w) { return w && w->property(kHelpContextProperty).isValid(); }
// Does not check for null; callers ask hasContext first.
uint32_t contextProperty(const QWidget* w) { return w->property(kHelpContextProperty).toUInt(); }

// The context a title and the shown tab give, or 0.
uint32_t titledContext(const QWidget* window) {
    const QString title = window->windowTitle();
    for (const TitledHelp& t : titledHelp()) {
        if (title != QLatin1String(t.title)) continue;
        // The search goes down through all descendants, so the tab widget may sit deep inside the
        // dialog's layouts.
        const auto* tabs = window->findChild<QTabWidget*>();
        const int page = tabs ? tabs->currentIndex() : 0;
        // "Export Model" with its second tab shown has page 1 and gives the post-processor
        // context. A page without an entry, or -1 from a tab widget with no tabs, gives entry 0.
        return t.contexts[page >= 0 && static_cast<size_t>(page) < t.contexts.size() ? static_cast<size_t>(page) : 0];
    }
    return 0;
}

// Reads the command number from the action's data. Entries that open a sub-menu, and data that is
// no number, give 0, which the callers take as no command.
int commandOf(const QAction* a) {
    if (!a || a->menu() || !a->data().isValid()) return 0;
    bool ok = false;
    const int id = a->data().toInt(&ok);
    return ok ? id : 0;
}

// Sub-menus stack, so closing the top one can leave its parent as the active popup; the loop goes
// on until none is left.
void closePopups() {
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

}  // namespace

void setHelpContext(QWidget* widget, uint32_t context) { widget->setProperty(kHelpContextProperty, context); }

// Keeps the table's order and lists titles that share a context separately.
QStringList helpDialogTitles() {
    QStringList out;
    for (const TitledHelp& t : titledHelp()) out << t.title;
    return out;
}

HelpCenter::HelpCenter(CMainFrame& frame, QString folder)
    : frame_(frame), folder_(folder.isEmpty() ? helpFolder() : std::move(folder)) {
    // A filter on the application object sees events before the objects they are meant for, so
    // dialogs and menus need no code of their own.
    qApp->installEventFilter(this);
}

HelpCenter::~HelpCenter() {
    qApp->removeEventFilter(this);
    // Takes back the override cursor if the mode is still on, as it would otherwise outlast this
    // object.
    leaveHelpMode();
    // The window is a child of the frame and may already be gone with it; the guarded pointer is
    // then null and the delete does nothing.
    delete window_.data();
}

void HelpCenter::showHelp(uint32_t context, HelpKind kind) {
    if (!window_) window_ = new HelpWindow(folder_, &frame_);
    if (kind != HelpKind::Quit) {
        // Over a modal dialog the window would take no input unless it belongs to the dialog.
        window_->show();
        // The native window handle exists only once the window has been shown, so this must follow
        // show(). The parent is set anew at each request, which moves the window back to the frame
        // after a dialog has closed. The window is never made its own parent when it is the modal
        // one.
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window_)
            window_->windowHandle()->setTransientParent(modal->windowHandle());
        else
            window_->windowHandle()->setTransientParent(frame_.windowHandle());
        window_->raise();
        window_->activateWindow();
    }
    window_->request(context, kind);
}

// Tries the highlighted menu item, then the key's target, then the focus widget, then the active
// window, and falls back to the frame.
uint32_t HelpCenter::currentContext(QWidget* keyTarget) const {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
        if (const int id = commandOf(menu->activeAction())) return commandContext(id);
    // A menu as target says nothing about where the user was working, so the search goes on with
    // the focus widget.
    if (keyTarget && !qobject_cast<QMenu*>(keyTarget)) return contextOf(keyTarget);
    QWidget* focus = QApplication::focusWidget();
    QWidget* active = QApplication::activeWindow();
    // The focus widget counts only while it belongs to the active window.
    if (focus && focus->window() == active) return contextOf(focus);
    return contextOf(active ? active : &frame_);
}

uint32_t HelpCenter::contextOf(QWidget* widget) const {
    // One round per window. A button in a dialog titled "Pieces" without any property is answered
    // by the title in the first round; an unknown dialog leads to a second round with its owner.
    for (QWidget* w = widget; w;) {
        QWidget* window = w->window();
        // Stops at the window itself, so that its tabs and title are tried before any property of
        // its owner.
        for (QWidget* p = w; p; p = p == window ? nullptr : p->parentWidget())
            if (hasContext(p)) return contextProperty(p);
        // An OK button beside the tabs does not have the shown page among its parents, so the page
        // is asked separately.
        if (auto* tabs = window->findChild<QTabWidget*>(); tabs && hasContext(tabs->currentWidget()))
            return contextProperty(tabs->currentWidget());
        if (const uint32_t c = titledContext(window)) return c;
        if (window == &frame_) break;
        w = window->parentWidget();  // on with the window it was opened from
    }
    return dialogContext(dlg::MainWindow);
}

void HelpCenter::enterHelpMode() {
    // Override cursors form a stack. The guard keeps one push for one pop, however often the mode
    // is entered.
    if (helpMode_) return;
    helpMode_ = true;
    QApplication::setOverrideCursor(Qt::WhatsThisCursor);
}

void HelpCenter::leaveHelpMode() {
    if (!helpMode_) return;
    helpMode_ = false;
    QApplication::restoreOverrideCursor();
}

// Lists the same commands as execute; an id added to one switch belongs in the other as well.
std::optional<CommandState> HelpCenter::state(int id) {
    switch (id) {
        case cmd::HelpTopics:
        case cmd::DefaultHelp:
        case cmd::Help:
        case cmd::ContextHelp: return CommandState{true, false};
        default: return std::nullopt;
    }
}

bool HelpCenter::execute(int id) {
    switch (id) {
        case cmd::HelpTopics:
        // The 0 is a filler, since a contents request does not look at the context.
        case cmd::DefaultHelp: showHelp(0, HelpKind::Contents); return true;
        case cmd::Help: showHelp(currentContext(), HelpKind::Context); return true;
        case cmd::ContextHelp: enterHelpMode(); return true;
        default: return false;
    }
}

int HelpCenter::clickedCommand(QWidget* widget, QPoint at) const {
    if (auto* menu = qobject_cast<QMenu*>(widget)) {
        QAction* a = menu->actionAt(at);
        if (!a || a->menu()) return -1;  // a sub-menu opens; a click beside the items closes the menu
        return commandOf(a);
    }
    if (qobject_cast<QMenuBar*>(widget)) return -1;
    // A button whose default action carries no command falls through to the colour bar test and
    // then to 0.
    if (auto* tool = qobject_cast<QToolButton*>(widget))
        if (const int id = commandOf(tool->defaultAction())) return id;
    // The bar may be absent. Slot 3, for example, gives kFirstSwatchId + 3.
    if (ColorBar* bar = frame_.colorBar())
        for (int k = 0; k < ColorBar::kSlots; ++k)
            if (bar->slot(k) == widget) return ColorBar::kFirstSwatchId + k;
    return 0;
}

bool HelpCenter::helpModeClick(QWidget* widget, QPoint at) {
    const int id = clickedCommand(widget, at);
    // The click goes through to open or close a menu, and the mode stays on for the next one.
    if (id < 0) return false;
    // Must be found before the popups close, while the clicked menu is still open.
    const uint32_t context = id > 0 ? commandContext(id) : contextOf(widget);
    closePopups();
    leaveHelpMode();
    // The press is kept from the widget, so the release that follows has to be kept from it too.
    swallowRelease_ = true;
    showHelp(context, HelpKind::Context);
    return true;
}

bool HelpCenter::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (helpMode_ && key->key() == Qt::Key_Escape) {
            leaveHelpMode();
            // Swallowed, so that the same Escape does not also close a dialog or menu.
            return true;
        }
        // F1 where the main window's key does not reach: in dialogs and open menus.
        if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier && !key->isAutoRepeat()) {
            leaveHelpMode();
            // A key can pass the filter on its way to a native window, which is no widget; null
            // then leaves the choice to the focus widget.
            const uint32_t context = currentContext(watched->isWidgetType() ? static_cast<QWidget*>(watched) : nullptr);
            closePopups();
            showHelp(context, HelpKind::Context);
            return true;
        }
        return false;
    }
    if (!watched->isWidgetType()) return false;
    // Tested apart from the mode, which has already ended when the release arrives.
    if (type == QEvent::MouseButtonRelease && swallowRelease_) {
        swallowRelease_ = false;
        return true;
    }
    // The second press of a quick pair arrives as a double click and would slip past a test for
    // presses alone. The position is relative to the watched widget, as the menu lookup needs.
    if (helpMode_ && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick))
        return helpModeClick(static_cast<QWidget*>(watched), static_cast<QMouseEvent*>(event)->position().toPoint());
    return false;
}

}  // namespace talvo
