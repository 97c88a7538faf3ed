/*
 * Builds the main window around nested splitters with four model views, docks its bars and carries
 * its layout from one run to the next. The constructor makes the commands and actions first, then
 * the panes, the placement and the bars, because later steps use what earlier ones made; splitter
 * sizes wait for ensureInitialLayout. An attached document is handed to the panes and joins the
 * command chain together with the active view's commands. A timer refreshes the action states and
 * lock indicators, and closing runs the guard before the layout is stored.
 */
#include "main_frame.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <algorithm>

#include "about_dialog.h"
#include "color_bar.h"
#include "cvc_splitter_wnd.h"
#include "element_list_view.h"
#include "icons.h"
#include "lock_indicators.h"
#include "part_preview_view.h"
#include "part_tree_view.h"
#include "profile_store.h"
#include "splash_window.h"

namespace talvo {

namespace {

const char* kWindowPos = "WindowPos";
const char* kSplitterPos = "SplitterPos";
const char* kWindowStates = "WindowStates";
const QByteArray kBarLayoutMagic = "TLVS";
constexpr int kSavedMinimum = 50;
constexpr int kQuarterMinimum = 20;
constexpr int kIdleUpdateMs = 250;
constexpr int kElementListHeight = 150;  // the element list's height before any is stored

}  // namespace

// The frame's own commands: the bar toggles, About and Exit.
class CMainFrame::FrameCommands : public CommandTarget {
public:
    explicit FrameCommands(CMainFrame& frame) : frame_(frame) {}

    std::optional<CommandState> state(int id) override {
        // isHidden() tells whether the bar itself was hidden. isVisible() would also be false
        // while the frame is not yet shown, which would clear the check marks during construction.
        if (QWidget* bar = frame_.barForToggle(id)) return CommandState{true, !bar->isHidden()};
        if (id == cmd::About || id == cmd::AppExit) return CommandState{true, false};
        return std::nullopt;
    }

    bool execute(int id) override {
        if (QWidget* bar = frame_.barForToggle(id)) {
            bar->setVisible(bar->isHidden());
            return true;
        }
        if (id == cmd::About) {
            frame_.showAbout();
            return true;
        }
        if (id == cmd::AppExit) {
            // Let the command finish before the window goes away.
            QTimer::singleShot(0, &frame_, [f = &frame_] { f->close(); });
            return true;
        }
        return false;
    }

private:
    CMainFrame& frame_;
};

// The commands of the active model pane.
class CMainFrame::ActiveViewCommands : public CommandTarget {
public:
    explicit ActiveViewCommands(CMainFrame& frame) : frame_(frame) {}
    std::optional<CommandState> state(int id) override {
        CVornCADView* v = frame_.activeView();
        // Without an active view the command counts as unknown here, just as execute() returns
        // false.
        return v ? v->state(id) : std::nullopt;
    }
    bool execute(int id) override {
        CVornCADView* v = frame_.activeView();
        return v && v->execute(id);
    }

private:
    CMainFrame& frame_;
};

CMainFrame::CMainFrame(ProfileStore& store, CommandChain& chain, bool showSplash, QWidget* parent)
    : QMainWindow(parent), store_(store), chain_(chain) {
    setWindowIcon(applicationIcon());
    setDocumentTitle("Untitled");
    setAcceptDrops(true);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);

    frameCommands_ = std::make_unique<FrameCommands>(*this);
    viewCommands_ = std::make_unique<ActiveViewCommands>(*this);
    // Appended, while attachDocument() prepends, so the frame's commands stay behind those of the
    // view and the document.
    chain_.append(frameCommands_.get());
    actions_ = std::make_unique<CommandActions>(this, chain_);
    actions_->buildMenuBar(menuBar());
    actions_->addKeyOnlyActions();

    createClient();
    // Has to run before the splash is placed: restored_ decides whether the splash is centred on
    // the frame's stored rectangle or on the screen.
    applyStoredPlacement();
    createBars();
    if (showSplash) SplashWindow::showCentredOn(restored_ ? geometry() : screen()->availableGeometry());
    dockDefaults();
    // The default docking is set before the restore, and set again when the stored state is
    // missing or rejected, so a failed restore cannot leave a partial arrangement.
    if (!restoreBarLayout(store_.getBinary(kSettingsSection, kWindowStates))) dockDefaults();

    idleTimer_ = new QTimer(this);
    // Polling four times a second picks up changes that send no signal to the frame, such as a
    // lock key pressed while another program has the focus.
    connect(idleTimer_, &QTimer::timeout, this, [this] {
        actions_->updateStates();
        locks_->setState(readLockKeys());
    });
    idleTimer_->start(kIdleUpdateMs);
    actions_->updateStates();
}

CMainFrame::~CMainFrame() {
    // The bars are destroyed after the commands; nothing may report back to them then.
    idleTimer_->stop();
    disconnect(colorBar_->toggleViewAction(), nullptr, this, nullptr);
    // Takes the document and viewCommands_ out of the chain while both pointers are still valid;
    // the frame's own commands follow on the next line.
    attachDocument(nullptr);
    chain_.remove(frameCommands_.get());
}

// Passing null detaches: the old entries leave the chain and the panes get the null pointer too.
// The chain must not keep a document that is about to be destroyed, so detach before deleting it.
void CMainFrame::attachDocument(CVornCADDoc* doc) {
    if (doc_) {
        chain_.remove(viewCommands_.get());
        chain_.remove(doc_);
    }
    doc_ = doc;
    for (CVornCADView* v : modelViews_) v->attachDocument(doc);
    colorBar_->attachDocument(doc);
    tree_->attachDocument(doc);
    preview_->attachDocument(doc);
    list_->attachDocument(doc);
    if (!doc_) return;
    chain_.prepend(doc_);
    // Prepended last, so the active view's commands stand ahead of the document's.
    chain_.prepend(viewCommands_.get());
    actions_->updateStates();
}

void CMainFrame::setActiveView(CVornCADView* view) {
    if (activeView_ == view) return;
    activeView_ = view;
    actions_->updateStates();
}

// The nesting is main_ (two columns) holding left_ and right_; left_ stacks the tree over the
// preview, and right_ stacks the element list over views_, the 2 x 2 grid of model views.
void CMainFrame::createClient() {
    main_ = new CVCSplitterWnd(1, 2, this);
    left_ = new CVCSplitterWnd(2, 1);
    right_ = new CVCSplitterWnd(2, 1);
    views_ = new CVCSplitterWnd(2, 2);
    tree_ = new CVCTreeView;
    preview_ = new CPartFormView;
    list_ = new CListFormView;
    preview_->setTree(tree_);
    tree_->setSelectionHandler([this](int group, PartHandle h) { preview_->showPart(group, h); });
    preview_->setStatusHandler([this](const QString& text) { showStatus(text); });
    list_->setCommandChain(&chain_);
    // Row by row, so that k / 2 and k % 2 give the cell: k = 2 is row 1, column 0, the left bottom
    // pane. modelView() indexes the same array by the enum's value, so this order and PanePosition
    // must agree.
    const PanePosition positions[] = {PanePosition::LeftTop, PanePosition::RightTop, PanePosition::LeftBottom,
                                      PanePosition::RightBottom};
    for (int k = 0; k < 4; ++k) {
        PanePosition p = positions[k];
        int viewType = store_.getInt(kSettingsSection, viewSettingKey(p), defaultViewType(p));
        // Only 0 to 6 are accepted from the store; a stored 9 falls back to the pane's default.
        if (viewType < 0 || viewType > 6) viewType = defaultViewType(p);
        auto* view = new CVornCADView(p, viewType);
        view->setCommandChain(&chain_);
        view->setSelectionDrag(&selectionDrag_);
        view->setActivationHandler([this](CVornCADView* v) { setActiveView(v); });
        view->setStatusHandler([this](const QString& text) { showStatus(text); });
        modelViews_[static_cast<size_t>(k)] = view;
        views_->setPane(k / 2, k % 2, view);
    }
    activeView_ = modelViews_[0];
    left_->setPane(0, 0, tree_);
    left_->setPane(1, 0, preview_);
    right_->setPane(0, 0, list_);
    right_->setPane(1, 0, views_);
    main_->setPane(0, 0, left_);
    main_->setPane(0, 1, right_);
    // Starting sizes only; ensureInitialLayout() replaces them when stored splitter positions can
    // be parsed.
    main_->setColumnInfo(0, 200, kSavedMinimum);
    right_->setRowInfo(0, kElementListHeight, kSavedMinimum);
    // Growing the window widens the model views and the part tree.
    main_->setColumnStretch(0, 0);
    main_->setColumnStretch(1, 1);
    left_->setRowStretch(0, 1);
    left_->setRowStretch(1, 0);
    right_->setRowStretch(0, 0);
    right_->setRowStretch(1, 1);
    setCentralWidget(main_);
}

void CMainFrame::applyStoredPlacement() {
    auto p = parseWindowPlacement(store_.getString(kSettingsSection, kWindowPos).toStdString());
    // An empty or inverted rectangle is refused as well as a minimised placement. restored_ then
    // stays empty, which also keeps showAsPlaced() from maximising.
    if (!p || p->isMinimized() || p->right <= p->left || p->bottom <= p->top) {
        resize(1100, 760);
        return;
    }
    // The stored right and bottom lie one past the last pixel, while QRect's corner point is
    // inclusive. Left 100 and right 900 therefore give a width of 800.
    setGeometry(QRect(QPoint(p->left, p->top), QPoint(p->right - 1, p->bottom - 1)));
    restored_ = p;
}

void CMainFrame::createBars() {
    colorBar_ = new ColorBar(this);
    colorBar_->setMoreAction(actions_->action(cmd::PartColor));
    // The colour bar can also be closed from its own title bar, without a command, so its check
    // mark is refreshed from here.
    connect(colorBar_->toggleViewAction(), &QAction::toggled, this, [this] { actions_->updateStates(); });
    for (const ToolbarInfo& info : talvo::toolbars()) {
        QToolBar* tb = actions_->buildToolbar(info, this);
        toolbars_.emplace_back(info.toggle, tb);
    }
    auto* ready = new QLabel("Ready");
    statusBar()->addWidget(ready, 1);
    modelName_ = new QLabel;
    modelName_->setObjectName("modelName");
    step_ = new QLabel;
    step_->setObjectName("step");
    for (QLabel* field : {modelName_, step_}) field->setContentsMargins(6, 0, 6, 0);
    statusBar()->addPermanentWidget(modelName_);
    statusBar()->addPermanentWidget(step_);
    locks_ = new LockIndicators;
    statusBar()->addPermanentWidget(locks_);
}

void CMainFrame::dockDefaults() {
    // Removing the toolbars first lets them be added again in list order, wherever they were.
    // removeToolBar() also hides a bar, which is why each one is shown again below.
    for (auto& [toggle, tb] : toolbars_) removeToolBar(tb);
    for (size_t k = 0; k < toolbars_.size(); ++k) {
        // The second half starts a new row: of five toolbars, two go on the first row and three on
        // the second.
        if (k == toolbars_.size() / 2) addToolBarBreak(Qt::TopToolBarArea);
        addToolBar(Qt::TopToolBarArea, toolbars_[k].second);
        toolbars_[k].second->show();
    }
    colorBar_->setFloating(false);
    addDockWidget(Qt::RightDockWidgetArea, colorBar_);
    colorBar_->show();
    statusBar()->show();
}

// The stored form is the four magic bytes, one version byte, one byte for the status bar (1 when
// not hidden) and then Qt's own state. The status bar needs its own byte because saveState()
// covers only toolbars and dock widgets.
QByteArray CMainFrame::barLayout() const {
    QByteArray out = kBarLayoutMagic;
    out.append(static_cast<char>(kBarLayoutVersion));
    out.append(static_cast<char>(statusBar()->isHidden() ? 0 : 1));
    out.append(saveState(kBarLayoutVersion));
    return out;
}

bool CMainFrame::restoreBarLayout(const QByteArray& stored) {
    // Magic, version and status bar byte make 6, so Qt's state starts at offset 6 and a value of 6
    // bytes or fewer is refused. Raising kBarLayoutVersion makes older stored layouts fall back to
    // the defaults.
    const qsizetype header = kBarLayoutMagic.size() + 2;
    if (stored.size() <= header || !stored.startsWith(kBarLayoutMagic) || stored[kBarLayoutMagic.size()] != kBarLayoutVersion)
        return false;
    if (!restoreState(stored.mid(header), kBarLayoutVersion)) return false;
    statusBar()->setVisible(stored[kBarLayoutMagic.size() + 1] != 0);
    return true;
}

CVornCADView* CMainFrame::modelView(PanePosition p) const { return modelViews_[static_cast<size_t>(p)]; }

QToolBar* CMainFrame::toolbarFor(int toggleCommand) const {
    for (const auto& [toggle, tb] : toolbars_)
        if (toggle == toggleCommand) return tb;
    return nullptr;
}

QWidget* CMainFrame::barForToggle(int toggleCommand) const {
    if (toggleCommand == cmd::ColorBar) return colorBar_;
    if (toggleCommand == cmd::StatusBar) return statusBar();
    return toolbarFor(toggleCommand);
}

void CMainFrame::showStatus(const QString& text) {
    if (text.isEmpty()) statusBar()->clearMessage();
    else statusBar()->showMessage(text);
}

void CMainFrame::setDocumentTitle(const QString& title, bool modified) {
    // Qt replaces "[*]" with an asterisk while the window is marked modified and with nothing
    // otherwise.
    setWindowTitle(title + "[*] - TALVO");
    setWindowModified(modified);
}

void CMainFrame::setDocumentStatus(const QString& modelName, const QString& step) {
    modelName_->setText(modelName);
    step_->setText(step);
    step_->setVisible(!step.isEmpty());
}

void CMainFrame::showAsPlaced() {
    if (restored_ && restored_->showCmd == kShowMaximized) showMaximized();
    else show();
}

void CMainFrame::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    ensureInitialLayout();
    // The splash was made before the frame was shown; keep it in front.
    if (SplashWindow* splash = SplashWindow::current()) QTimer::singleShot(0, splash, [splash] { splash->raise(); });
}

// Runs once, from the first show or from an earlier direct call. Clearing the flag first makes
// later calls return at once, so sizes the user has dragged are not reset when the window is shown
// again.
void CMainFrame::ensureInitialLayout() {
    if (!firstPaint_) return;
    firstPaint_ = false;
    if (auto p = parseSplitterPositions(store_.getString(kSettingsSection, kSplitterPos).toStdString()))
        applySplitterPositions(*p);
    else
        applyDefaultSplitterLayout();
}

void CMainFrame::applySplitterPositions(const SplitterPositions& p) {
    CVCSplitterWnd* order[] = {main_, left_, right_, views_};
    for (int k = 0; k < 4; ++k) {
        // Each splitter takes a pair, column width then row height: p[0] and p[1] go to main_,
        // p[6] and p[7] to views_. The order must match splitterPositions(), or saved sizes land
        // in the wrong splitter.
        order[k]->setColumnInfo(0, p[static_cast<size_t>(2 * k)], kSavedMinimum);
        order[k]->setRowInfo(0, p[static_cast<size_t>(2 * k + 1)], kSavedMinimum);
        order[k]->recalcLayout();
    }
}

void CMainFrame::applyDefaultSplitterLayout() {
    // The outer splitters are laid out first because the sizes below are taken from views_, which
    // has its real size only afterwards.
    main_->recalcLayout();
    right_->recalcLayout();
    int w = views_->width(), h = views_->height();
    views_->setColumnInfo(0, w / 2, kQuarterMinimum);
    views_->setRowInfo(0, h / 2, kQuarterMinimum);
    // With views_ 800 wide and 600 high, the quarters split at 400 and 300 and the tree gets 500.
    // At a height of 110 the tree would get 10, so the minimum of 20 applies.
    left_->setRowInfo(0, std::max(h - 100, kQuarterMinimum), kQuarterMinimum);
    left_->recalcLayout();
    views_->recalcLayout();
}

SplitterPositions CMainFrame::splitterPositions() const {
    return {main_->columnWidth(0), main_->rowHeight(0), left_->columnWidth(0), left_->rowHeight(0),
            right_->columnWidth(0), right_->rowHeight(0), views_->columnWidth(0), views_->rowHeight(0)};
}

WindowPlacement CMainFrame::currentPlacement() const {
    WindowPlacement p;
    p.flags = isMaximized() ? kRestoreToMaximized : 0;
    // Minimised is tested first because Qt can report a window as both minimised and maximised;
    // the flag above then still records the maximised state.
    p.showCmd = isMinimized() ? kShowMinimized : isMaximized() ? kShowMaximized : kShowNormal;
    // The unmaximised rectangle is what gets stored, so a maximised window keeps a size to return
    // to.
    QRect n = normalGeometry();
    if (!n.isValid() || n.isEmpty()) n = geometry();
    p.left = n.left();
    p.top = n.top();
    // Left plus width, not QRect::right(), which is one less. This matches the subtraction in
    // applyStoredPlacement(); otherwise the window would shrink by a pixel with each save and
    // restore.
    p.right = n.left() + n.width();
    p.bottom = n.top() + n.height();
    return p;
}

void CMainFrame::saveLayout() {
    store_.setBinary(kSettingsSection, kWindowStates, barLayout());
    store_.setString(kSettingsSection, kWindowPos, QString::fromStdString(formatWindowPlacement(currentPlacement())));
    store_.setString(kSettingsSection, kSplitterPos, QString::fromStdString(formatSplitterPositions(splitterPositions())));
    store_.sync();
}

void CMainFrame::closeEvent(QCloseEvent* e) {
    // A guard that returns false cancels the close before anything is saved, and the timer keeps
    // running.
    if (closeGuard_ && !closeGuard_()) {
        e->ignore();
        return;
    }
    if (saveOnClose_) saveLayout();
    idleTimer_->stop();
    QMainWindow::closeEvent(e);
}

// Also called by Qt for its own toolbar and dock menus. The caller owns the returned menu, hence
// the unique_ptr in contextMenuEvent().
QMenu* CMainFrame::createPopupMenu() {
    QMenu* menu = actions_->buildMenu(QString(), frameContextMenu(), this);
    actions_->updateStates();
    return menu;
}

void CMainFrame::contextMenuEvent(QContextMenuEvent* e) {
    QPoint at = e->globalPos();
    if (e->reason() == QContextMenuEvent::Keyboard) {
        // A menu opened from the keyboard has no useful pointer position, so it appears just
        // inside the frame below the menu bar: with a bar 24 high, at (5, 29).
        int top = menuWidget() ? menuWidget()->height() : 0;
        at = mapToGlobal(QPoint(5, top + 5));
    }
    std::unique_ptr<QMenu> menu(createPopupMenu());
    menu->exec(at);
    e->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* e) {
    const auto urls = e->mimeData()->urls();
    // One local file among the dragged items is enough; dropEvent() skips the rest.
    if (std::any_of(urls.begin(), urls.end(), [](const QUrl& u) { return u.isLocalFile(); })) e->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* e) {
    for (const QUrl& u : e->mimeData()->urls()) {
        if (!u.isLocalFile()) continue;
        e->acceptProposedAction();
        if (dropHandler_) dropHandler_(u.toLocalFile());
        // Only the first local file is taken: dropping a web link, a.ldr and b.ldr hands over
        // a.ldr.
        return;
    }
}

void CMainFrame::showAbout() {
    AboutDialog dlg(this);
    dlg.exec();
}

}  // namespace talvo
