// The main window: the part tree, the part preview, the element list and the four model views
// in nested splitters, the menu, eight toolbars, the colour bar and the status bar. It keeps
// its placement ("WindowPos"), splitter positions ("SplitterPos") and bar layout
// ("WindowStates") in the settings section between runs, and handles the bar toggles, About
// and Exit itself.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "command_actions.h"
#include "edit/command_table.h"
#include "layout_values.h"
#include "model_view.h"

class QLabel;
class QTimer;
class QToolBar;

namespace talvo {

class CListFormView;
class CPartFormView;
class CVCSplitterWnd;
class CVCTreeView;
class ColorBar;
class LockIndicators;
class ProfileStore;

class CVornCADDoc;

class CMainFrame : public QMainWindow {
public:
    // Version of the bar layout; a stored layout of another version is replaced by the defaults.
    static constexpr int kBarLayoutVersion = 1;

    // The frame asks `chain` for the state of every command and runs them through it; it adds
    // its own commands at the end of the chain.
    CMainFrame(ProfileStore& store, CommandChain& chain, bool showSplash, QWidget* parent = nullptr);
    ~CMainFrame() override;

    CVCSplitterWnd* mainSplitter() const { return main_; }
    CVCSplitterWnd* leftSplitter() const { return left_; }
    CVCSplitterWnd* rightSplitter() const { return right_; }
    CVCSplitterWnd* viewsSplitter() const { return views_; }
    CVCTreeView* partTree() const { return tree_; }
    CPartFormView* partPreview() const { return preview_; }
    CListFormView* elementList() const { return list_; }
    CVornCADView* modelView(PanePosition p) const;
    // The model panes show this document; its commands, and before them those of the active
    // pane, go first in the command chain.
    void attachDocument(CVornCADDoc* doc);
    // The pane the pane commands (view type, display, zoom) go to: the one clicked last.
    CVornCADView* activeView() const { return activeView_; }
    void setActiveView(CVornCADView* view);
    // The toolbar toggled by a command, the colour bar, or null.
    QToolBar* toolbarFor(int toggleCommand) const;
    ColorBar* colorBar() const { return colorBar_; }
    CommandActions& commands() { return *actions_; }

    // The placement read from "WindowPos" at creation, if one was applied.
    const std::optional<WindowPlacement>& restoredPlacement() const { return restored_; }
    // Shows the window as it was stored (maximised when it was closed maximised).
    void showAsPlaced();
    // The layout of the splitters the first paint makes (from "SplitterPos" or the default
    // quarters); runs once, at the first show or when called before it.
    void ensureInitialLayout();
    // Writes "WindowStates", "WindowPos" and "SplitterPos".
    void saveLayout();
    void setSaveLayoutOnClose(bool on) { saveOnClose_ = on; }
    // Asked before the window closes; false keeps it open.
    void setCloseGuard(std::function<bool()> guard) { closeGuard_ = std::move(guard); }
    // Called with a file dropped on the window from the desktop.
    void setFileDropHandler(std::function<void(const QString&)> f) { dropHandler_ = std::move(f); }
    // The text of the status bar's first field (empty: cleared).
    void showStatus(const QString& text);
    // "TITLE - TALVO", with the modified mark ("TITLE* - TALVO") while there are unsaved changes.
    void setDocumentTitle(const QString& title, bool modified = false);
    // The status bar's fields of the document: the active model's name and the step shown.
    void setDocumentStatus(const QString& modelName, const QString& step);
    // The current splitter positions in the order "SplitterPos" stores them.
    SplitterPositions splitterPositions() const;
    // The frame's context menu (the bar toggles); the caller owns it.
    QMenu* createPopupMenu() override;
    // Docks every bar at its default place and shows it.
    void dockDefaults();
    // The bar layout as stored under "WindowStates", and taking one back (false when unusable).
    QByteArray barLayout() const;
    bool restoreBarLayout(const QByteArray& stored);

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    class FrameCommands;
    class ActiveViewCommands;

    void createClient();
    void applyStoredPlacement();
    void createBars();
    void applySplitterPositions(const SplitterPositions& p);
    void applyDefaultSplitterLayout();
    QWidget* barForToggle(int toggleCommand) const;
    WindowPlacement currentPlacement() const;
    void showAbout();

    ProfileStore& store_;
    CommandChain& chain_;
    std::unique_ptr<FrameCommands> frameCommands_;
    std::unique_ptr<ActiveViewCommands> viewCommands_;
    CVornCADDoc* doc_ = nullptr;
    CVornCADView* activeView_ = nullptr;
    SelectionDrag selectionDrag_;
    std::unique_ptr<CommandActions> actions_;
    CVCSplitterWnd *main_ = nullptr, *left_ = nullptr, *right_ = nullptr, *views_ = nullptr;
    CVCTreeView* tree_ = nullptr;
    CPartFormView* preview_ = nullptr;
    CListFormView* list_ = nullptr;
    std::array<CVornCADView*, 4> modelViews_{};
    ColorBar* colorBar_ = nullptr;
    std::vector<std::pair<int, QToolBar*>> toolbars_;
    LockIndicators* locks_ = nullptr;
    QLabel* modelName_ = nullptr;
    QLabel* step_ = nullptr;
    QTimer* idleTimer_ = nullptr;
    std::optional<WindowPlacement> restored_;
    bool firstPaint_ = true;
    bool saveOnClose_ = true;
    std::function<bool()> closeGuard_;
    std::function<void(const QString&)> dropHandler_;
};

}  // namespace talvo
