// One of the four model panes. Each knows its place in the 2 x 2 grid and shows the document's
// active model from its view direction (codes 0 Top, 1 Below, 2 Left, 3 Right, 4 Front, 5 Back,
// 6 3D) with its own renderer and camera. In view mode a click shows the next building step; in
// the edit modes the mouse picks and selects elements, draws a rubber band, drags the selection
// on the grid, pans, zooms and turns the 3D view. The 2D panes mark the selection with frames.
#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>
#include <functional>
#include <optional>

#include "edit/command_table.h"
#include "edit/document.h"
#include "edit/stud_landing.h"
#include "pane_drawing.h"
#include "render/renderer.h"
#include "render/view_camera.h"
#include "selection_frames.h"

class QMimeData;

namespace talvo {

enum class PanePosition { LeftTop, RightTop, LeftBottom, RightBottom };

// The settings key holding the view direction of a pane position ("ViewLT" ...), and the
// direction it has when the key is missing.
const char* viewSettingKey(PanePosition p);
int defaultViewType(PanePosition p);
// "Top", "Below", "Left", "Right", "Front", "Back", "3D"; "3D" for codes out of range.
QString viewTypeName(int viewType);
// The view command of a view code (cmd::ViewTop ..), and the code of a view command (-1: none).
int viewCommand(int viewType);
int viewTypeOfCommand(int id);

// Temporary states of a pane's mouse drag, besides the document's edit sub-modes 0 to 3.
inline constexpr int kRotateDrag = 100;
inline constexpr int kPanDrag = 101;
inline constexpr int kZoomDrag = 102;
inline constexpr int kBandDrag = 103;

// Grid snapping of a coordinate for the coordinate display: s x trunc((s / 2 + |v|) / s) with
// v's sign; a step that is not positive leaves v alone.
double snapCoordinate(double v, double step);
// "x = %.1f, y = %.1f, z = %.1f".
QString coordinateText(const Vec3& p);

class CVornCADView;

// The selection drag in progress between the panes of one window: the pane it started in, the
// press position on the screen, the dragged vertex handle (0: the whole selection) and where a
// single dragged part was held, in its own frame (none when the press was on no drawn point).
struct SelectionDrag {
    CVornCADView* source = nullptr;
    QPoint pressGlobal;
    int vertex = 0;
    std::optional<Vec3> grab;
};

// The key that turns a part dragged onto studs by a quarter turn about the stud's axis.
inline constexpr int kTurnKey = Qt::Key_R;

class CVornCADView : public QWidget, public DocumentView, public CommandTarget {
public:
    CVornCADView(PanePosition position, int viewType, QWidget* parent = nullptr);
    ~CVornCADView() override;

    PanePosition position() const { return position_; }
    int viewType() const { return camera_.type; }

    // The pane's first update: it shows this document from now on, with the view type its
    // setting names; null detaches it.
    void attachDocument(CVornCADDoc* doc);
    CVornCADDoc* document() const { return doc_; }
    // The commands of the context menu run through this chain (the window's).
    void setCommandChain(CommandChain* chain) { chain_ = chain; }
    // Told when the pane is clicked or gets the focus (it becomes the pane the commands go to).
    void setActivationHandler(std::function<void(CVornCADView*)> f) { activated_ = std::move(f); }
    // Where the coordinates under the cursor are shown (an empty text clears them).
    void setStatusHandler(std::function<void(const QString&)> f) { status_ = std::move(f); }
    // The selection drag shared by the panes of the window.
    void setSelectionDrag(SelectionDrag* drag) { selectionDrag_ = drag; }
    // What runs a selection drag once it starts (by default a drag and drop with the program's
    // own payload); tests drive it with events instead.
    void setSelectionDragRunner(std::function<void(CVornCADView&)> f) { dragRunner_ = std::move(f); }

    void onUpdate(ViewHintSet hint) override;
    std::optional<CommandState> state(int id) override;
    bool execute(int id) override;

    // What the pane holds, for the window and for tests.
    const ViewCamera& camera() const { return camera_; }
    const Renderer& renderer() const { return renderer_; }
    int mode() const { return mode_; }
    bool dragging() const { return dragging_; }
    bool wireframe() const { return wireframe_; }
    bool outline() const { return outline_; }
    bool tooSmall() const { return tooSmall_; }
    // The selection frames as the last paint drew them.
    const SelectionFrames& frames() const { return frames_; }
    QPoint frameOffset() const { return frameOffset_; }
    // Redraws so far, and whether the last one was full and drawn fast (parts as boxes).
    int redrawCount() const { return redraws_; }
    bool lastRedrawFull() const { return lastFull_; }
    bool lastRedrawFast() const { return lastFast_; }
    // The pane's edit projection at its canvas size.
    Projection editProjection() const;
    // The model point under a pixel, clamped into the inner area and snapped to the grid.
    Vec3 modelPointAt(QPoint pixel) const;
    // A pixel delta as a move on the grid: the model delta (grid steps for a vertex drag), and
    // the pixel delta it shows as.
    struct SnappedDelta {
        Vec3 model;
        QPoint pixels;
        bool isZero() const { return model.x == 0 && model.y == 0 && model.z == 0; }
    };
    SnappedDelta snappedDelta(QPoint pixelDelta, bool vertex) const;
    // The element under a pixel: its position in the active model, or -1.
    int elementAt(QPoint pixel) const;
    // The model point drawn at a pixel (from the depth there); none where nothing is drawn.
    std::optional<Vec3> modelPointUnder(QPoint pixel) const;
    // Where the asked part lands when it is dropped at the pixel: on the part drawn there, on its
    // stud nearest to the point under the cursor, the held point as near to that point as the
    // part's receptors allow; none over empty space or a part it cannot stand on.
    std::optional<Landing> landingAt(QPoint pixel, LandingAsk ask) const;
    // The landing shown while a part is dragged over the pane (none: the grid's behaviour), and
    // the quarter turns the turn key has asked for in this drag.
    const std::optional<Landing>& shownLanding() const { return landing_; }
    int quarterTurns() const { return quarterTurns_; }
    // The turn key while a part is dragged: one more quarter turn, shown at once.
    void turnDraggedPart();

    QSize sizeHint() const override { return {200, 150}; }
    QSize minimumSizeHint() const override { return {10, 10}; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    bool focusNextPrevChild(bool next) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    ViewAngles angles() const;
    bool editMode() const { return doc_ && doc_->editMode(); }
    bool is2D() const { return camera_.type >= VIEW_TOP && camera_.type <= VIEW_BACK; }
    void redraw(bool full);
    void fit();
    void chooseViewType(int type);
    void toggleDisplay(bool wireframe);
    void askZoom();
    void zoomChanged();
    void updateCursor();
    void showCoordinates(QPoint pixel);
    void noteKeys(Qt::KeyboardModifiers mods);
    void leftPressInEditMode(QMouseEvent* e);
    void recentreOn(QPoint pixel);
    void finishBand(QPoint corner);
    void startSelectionDrag();
    void dropPart(QDropEvent* e, PartHandle handle);
    void paintFrames(QPainter& p);
    bool placesOnStuds() const;
    // A press and release in the 3D pane within a few pixels: the click selects as in the 2D
    // panes; true when it was one.
    bool releasedAsClick(QPoint at);
    void clickSelect(int position);
    // The part dragged from the library (held from the cache while it is over the pane).
    void holdDraggedPart(PartHandle handle);
    void dropDraggedPart();
    // What a landing at the pixel is asked for: the dragged library part or the single selected
    // part being dragged; none when neither is dragged.
    std::optional<LandingAsk> dragAsk() const;
    // The landing of what is dragged at the pixel, when parts are placed on studs.
    std::optional<Landing> landingForDrop(QPoint pixel) const;
    // Finds and shows the landing at the pixel (preview and status bar); false when there is none.
    bool showLanding(QPoint at);
    void clearLanding();
    void paintLanding(QPainter& p);
    void listenForTurnKey(bool on);
    // Where a press on the single selected part held it, in the part's frame.
    std::optional<Vec3> grabOfSelectedPart(QPoint pixel) const;
    // The selection drag offered to this pane by an event, or null.
    const SelectionDrag* acceptedSelectionDrag(const QMimeData* mime) const;

    PanePosition position_;
    CVornCADDoc* doc_ = nullptr;
    CommandChain* chain_ = nullptr;
    Renderer renderer_;
    ViewCamera camera_;
    PaneDrawing drawing_;
    int mode_ = kPlaceMode;
    bool dragging_ = false;
    QPoint dragStart_;
    int startPanX_ = 0, startPanY_ = 0;
    double startZoom_ = 1;
    Mat3 startMatrix_;
    QPoint bandCorner_;
    bool wireframe_ = false, outline_ = false;
    bool tooSmall_ = true;
    bool fullRedraw_ = true;
    bool fitPending_ = false;
    bool skipNext_ = false;
    SelectionFrames frames_;
    int hitFrame_ = 0;
    QPoint frameOffset_;  // the drag offset the frames are drawn at
    int draggedVertex_ = 0;
    bool pressedForDrag_ = false;  // a press that starts the selection drag once the mouse moves
    QPoint pressPos_;
    bool tabHeld_ = false;
    int redraws_ = 0;
    bool lastFull_ = false, lastFast_ = false;
    SelectionDrag* selectionDrag_ = nullptr;
    SelectionDrag ownDrag_;
    std::function<void(CVornCADView*)> activated_;
    std::function<void(const QString&)> status_;
    std::function<void(CVornCADView&)> dragRunner_;
    // Placing on studs.
    std::optional<Landing> landing_;
    const ElementList* landingDefinition_ = nullptr;  // whose box the shown landing draws
    ElementList* draggedPart_ = nullptr;             // held from the part cache
    PartHandle draggedHandle_ = 0;
    const SelectionDrag* movingSelection_ = nullptr; // a selection drag over the pane
    int quarterTurns_ = 0;
    QPoint lastDragPos_;
    std::unique_ptr<QObject> turnKeys_;
    std::unique_ptr<ReceptorIndex> receptors_;  // the model's, while something is dragged over the pane
    std::optional<int> pressedElement_;  // the element under a press in the 3D pane (-1: none)
};

}  // namespace talvo
