/*
 * Draws the active model in one pane and turns mouse, key, menu and drag events into camera
 * changes or document edits. Document changes reach onUpdate as hint bits; most lead to redraw,
 * which renders an image, and paintEvent then copies it and lays frames, landing box and selection
 * band over it. In edit mode a left press picks a mode and saves the camera, moves work from those
 * saved values, and the release returns to the document's sub-mode. Part and selection drags run
 * through Qt's drag events, whose helpers are set up on enter and taken down on leave or drop.
 */
#include "model_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QDrag>
#include <QDragEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

#include "app/settings.h"
#include "common/context.h"
#include "common/error.h"
#include "drag_record.h"
#include "entry_menu.h"
#include "geometry/element.h"
#include "geometry/element_list.h"
#include "geometry/part_element.h"
#include "ldraw/part_cache.h"
#include "geometry/value_limits.h"
#include "render/model_drawing.h"
#include "simple_dialogs.h"

namespace talvo {

namespace {

// Width or height in pixels below which the pane neither renders nor paints.
constexpr int kTooSmall = 10;
constexpr int kCrossHalf = 5;

// Indexed by view type, 0 for Top up to 6 for 3D. viewTypeName lists its names in the same order
// and viewTypeOfCommand searches this table backwards, so an entry cannot move here alone.
const int kViewCommands[kViewTypeCount] = {cmd::ViewTop,   cmd::ViewBelow, cmd::ViewLeft, cmd::ViewRight,
                                           cmd::ViewFront, cmd::ViewBack,  cmd::View3D};

// Returns a reference into the settings, so that chooseViewType can store a new type through it
// and attachDocument can read it back.
int& paneSetting(PanePosition p) {
    AppSettings& s = settings();
    switch (p) {
        case PanePosition::LeftTop: return s.viewLT;
        case PanePosition::RightTop: return s.viewRT;
        case PanePosition::LeftBottom: return s.viewLB;
        case PanePosition::RightBottom: return s.viewRB;
    }
    return s.viewLT;
}

// A stored number outside the known types falls back to the pane's own default: 9 for the left top
// pane gives 4, Front.
ViewType validViewType(int t, PanePosition p) {
    return static_cast<ViewType>(t >= 0 && t < kViewTypeCount ? t : defaultViewType(p));
}

// n = trunc(d / (g x zoom)) for one axis; a step that is zero or not finite moves nothing.
double gridSteps(double d, double g, double zoom) {
    const double unit = g * zoom;
    // Written as a negated comparison so that a unit that is not a number is refused along with
    // zero.
    if (!(std::fabs(unit) > 0) || !std::isfinite(unit)) return 0;
    // The distance is in pixels and the step in model units, which zoom converts: 45 pixels with
    // step 10 at zoom 2 is 45 / 20, so 2 steps. Truncation means a move counts once a whole step
    // is covered, in either direction.
    const double n = std::trunc(d / unit);
    return std::isfinite(n) ? n : 0;
}

// Hears the turn key while a part is dragged: a drag's own loop takes every key before the panes
// see it, but a filter installed after it is asked first.
class TurnKeyFilter : public QObject {
public:
    explicit TurnKeyFilter(std::function<void()> turn) : turn_(std::move(turn)) {}

protected:
    // Takes the turn key away from the drag loop by returning true, for repeats as well, but calls
    // turn_ for the first press alone, so holding the key down makes one quarter turn. Other
    // events pass on untouched.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != kTurnKey) return false;
        if (!static_cast<QKeyEvent*>(e)->isAutoRepeat()) turn_();
        return true;
    }

private:
    std::function<void()> turn_;
};

// The pane's menu (menu 108): view types, display, zoom and the element commands.
const std::vector<MenuEntry>& paneMenu() {
    // An entry with id -1 opens a submenu and its number says how many of the following entries
    // belong to it: "&Zoom" with 4 takes In, Out, Fit and Set. Adding or removing a submenu entry
    // means changing that number too.
    static const std::vector<MenuEntry> menu = {
        {cmd::ViewTop, "Top"},
        {cmd::ViewBelow, "Below"},
        {cmd::ViewLeft, "Left"},
        {cmd::ViewRight, "Right"},
        {cmd::ViewFront, "Front"},
        {cmd::ViewBack, "Back"},
        {cmd::View3D, "3D"},
        {0},
        {cmd::Wireframe, "&Wireframe"},
        {cmd::Outline, "&Outline"},
        {-1, "&Zoom", 4},
        {cmd::ZoomIn, "&In"},
        {cmd::ZoomOut, "&Out"},
        {cmd::ZoomFit, "&Fit"},
        {cmd::ZoomSet, "&Set..."},
        {0},
        {-1, "&Add", 7},
        {cmd::AddPart, "&Part..."},
        {cmd::AddLine, "&Line..."},
        {cmd::AddTriangle, "&Triangle..."},
        {cmd::AddQuad, "&Quad..."},
        {cmd::AddOptionalLine, "&Optional Line..."},
        {cmd::AddBfc, "&BFC Statement"},
        {cmd::AddClear, "Cle&ar Statement"},
        {cmd::PartColor, "Change &Color..."},
        {cmd::Modify, "&Modify..."},
        {cmd::EnterPosRot, "&Enter Pos. + Rot..."},
        {cmd::SnapToGrid, "&Snap to grid\tCtrl+Shift+G"},
        {-1, "&Visibility", 5},
        {cmd::Hide, "&Hide"},
        {cmd::Show, "&Show"},
        {cmd::ShowAll, "Show &All"},
        {cmd::Ghost, "&Ghost"},
        {cmd::GhostOff, "Ghost &Off"},
    };
    return menu;
}

}  // namespace

// Pairs each pane with the key of the same setting that paneSetting returns; the two switches have
// to stay in step.
const char* viewSettingKey(PanePosition p) {
    switch (p) {
        case PanePosition::LeftTop: return "ViewLT";
        case PanePosition::RightTop: return "ViewRT";
        case PanePosition::LeftBottom: return "ViewLB";
        case PanePosition::RightBottom: return "ViewRB";
    }
    return "ViewLT";
}

// The numbers are positions in kViewCommands: 4 is Front, 2 Left, 0 Top and 6 the 3D view.
int defaultViewType(PanePosition p) {
    switch (p) {
        case PanePosition::LeftTop: return 4;
        case PanePosition::RightTop: return 2;
        case PanePosition::LeftBottom: return 0;
        case PanePosition::RightBottom: return 6;
    }
    return 6;
}

QString viewTypeName(int viewType) {
    static const char* names[] = {"Top", "Below", "Left", "Right", "Front", "Back", "3D"};
    return viewType >= 0 && viewType < 7 ? names[viewType] : "3D";
}

int viewCommand(int viewType) {
    return viewType >= 0 && viewType < kViewTypeCount ? kViewCommands[viewType] : cmd::View3D;
}

// The -1 for other commands lets state() and execute() go on to the display and zoom commands.
int viewTypeOfCommand(int id) {
    for (int t = 0; t < kViewTypeCount; ++t)
        if (kViewCommands[t] == id) return t;
    return -1;
}

// Rounds to the nearest multiple of the step, with halves going away from zero. With step 10, 14
// gives trunc(19 / 10) = 1 and so 10, while -15 gives trunc(20 / 10) = 2 and so -20. A step that
// is zero, negative or not a number leaves the value as it is.
double snapCoordinate(double v, double step) {
    if (!(step > 0)) return v;
    const double m = step * std::trunc((step / 2 + std::fabs(v)) / step);
    return v < 0 ? -m : m;
}

QString coordinateText(const Vec3& p) {
    return QString::asprintf("x = %.1f, y = %.1f, z = %.1f", p.x, p.y, p.z);
}

CVornCADView::CVornCADView(PanePosition position, int viewType, QWidget* parent)
    : QWidget(parent), position_(position), camera_(validViewType(viewType, position)) {
    // Qt no longer clears the background before painting, so paintEvent has to cover the area
    // beside and below the image itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Moves are reported without a pressed button too, which the coordinates in the status text
    // depend on.
    setMouseTracking(true);
    setAcceptDrops(true);
    setObjectName(QString("view%1").arg(static_cast<int>(position)));
    renderer_.setThreadsByWork(defaultDrawingThreads());
}

// The key filter's callback holds this pane and the document holds it as a view, so both must let
// go before it is gone; a part still held goes back to the cache.
CVornCADView::~CVornCADView() {
    listenForTurnKey(false);
    dropDraggedPart();
    if (doc_) doc_->removeView(this);
}

ViewAngles CVornCADView::angles() const {
    const AppSettings& s = settings();
    return ViewAngles{s.devRotX, s.devRotY, s.devRotZ};
}

// Passing null detaches the pane. The camera is built anew from the stored view type, so zoom and
// pan from the previous document are not kept.
void CVornCADView::attachDocument(CVornCADDoc* doc) {
    if (doc_) doc_->removeView(this);
    doc_ = doc;
    if (!doc_) return;
    doc_->addView(this);
    camera_ = ViewCamera(validViewType(paneSetting(position_), position_), angles());
    mode_ = doc_->editSubMode();
    fullRedraw_ = true;
    redraw(true);
}

// ---- updates from the document

void CVornCADView::onUpdate(ViewHintSet hint) {
    if (!doc_) return;
    // An earlier update with HintSkipNext asked for this one to be dropped. The test comes first,
    // so the skipped update changes nothing but the flag.
    if (skipNext_) {
        skipNext_ = false;
        return;
    }
    // Compares the whole hint: names alone do not alter the picture, but names combined with
    // another hint go on.
    if (hint == HintNames) return;
    const int subMode = doc_->editSubMode();
    const bool modeChanged = subMode != mode_;
    // During a drag mode_ holds the drag's own mode, which the following mouse moves still need;
    // the release takes over the document's sub-mode.
    if (!dragging_) mode_ = subMode;
    if (modeChanged && hint == HintSubMode) return;
    if (hint & HintSelection) {
        // A click in a pane only marks the selection; a selection made in the element list or
        // by the navigation commands asks for a new frame too, as the selected elements are
        // drawn last and a selected optional line in full: without it a pane (the 3D one has no
        // marks at all) would show the selection only at its next drawing.
        fullRedraw_ = true;
        if (hint & HintRedraw) redraw(true);
        else update();
        return;
    }
    // New default 3D angles reach the 3D pane when the settings change.
    // So does a new file: a turn of the 3D pane is not carried over into it.
    if (hint & (HintMode | HintSettings | HintNewFile)) camera_.reloadMatrix(angles());
    const bool edit = doc_->editMode();
    // In edit mode a mode change or new content fits the model to the pane; outside it, new
    // content resets zoom and centre.
    if (edit && (hint & (HintMode | HintNewContent))) fit();
    else if (hint & HintNewContent) camera_.resetZoomAndCentre();
    // The low 16 bits carry the zoom in percent, so 150 asks for 150 % and 0 asks for a fit. A
    // percentage the camera refuses ends the update without a redraw.
    if (hint & HintZoom) {
        const int percent = static_cast<int>(hint & 0xFFFF);
        if (percent == 0) fit();
        else if (!camera_.zoomToPercent(percent)) return;
    }
    if (hint & HintSkipNext) skipNext_ = true;
    // A snapshot hint saves a backup in the renderer and draws nothing; failure to save is thrown
    // as a memory problem.
    if (hint & HintSnapshot) {
        if (!renderer_.saveBackup()) throw CVCError(kMemoryProblems);
        return;
    }
    // An incremental hint asks for a partial drawing, but redraw still makes a full one while
    // fullRedraw_ is set.
    redraw(!(hint & HintIncremental));
}

// Changes the camera only; the caller has to redraw. In a pane that is still too small the request
// is remembered and resizeEvent carries it out.
void CVornCADView::fit() {
    if (!doc_) return;
    if (tooSmall_) {
        // Not laid out yet: fit once the pane has its size.
        fitPending_ = true;
        return;
    }
    fitPending_ = false;
    camera_.fitModel(doc_->activeModel(), width(), height());
}

void CVornCADView::redraw(bool full) {
    // Leaving here keeps fullRedraw_ set, so the request for a full frame survives until the pane
    // can be drawn.
    if (tooSmall_ || !doc_) return;
    // While the model is moved, sized or turned the frame is drawn as an outline without element
    // ids. The last comparison relies on the numeric order of the modes: those from kRotateDrag
    // upwards count as well.
    const bool fast = dragging_ && (mode_ == kMoveMode || mode_ == kSizeMode || mode_ >= kRotateDrag);
    bool ids;
    // The ids are what elementAt reads to find the element under a pixel. In edit mode they need
    // the normal display, neither wireframe nor outline, and the screen selection setting; outside
    // it the apvt setting decides.
    if (fast) ids = false;
    else if (doc_->editMode()) ids = !wireframe_ && !outline_ && settings().screenSelection != 0;
    else ids = settings().apvt != 0;
    // Overrides the user's display choice for a fast frame without changing it, so the first
    // redraw after the drag brings the chosen display back.
    renderer_.setOutline(fast || outline_);
    renderer_.setWireframe(!fast && wireframe_);
    if (renderer_.idsEnabled() != ids) renderer_.enableIds(ids);

    PaneRedraw request;
    request.clientWidth = width();
    request.clientHeight = height();
    request.matrix = camera_.matrix;
    request.zoom = camera_.zoom;
    request.panX = camera_.panX;
    request.panY = camera_.panY;
    request.full = full || fullRedraw_;
    lastFull_ = drawing_.draw(renderer_, *doc_, request);
    if (const std::string boxes = drawing_.boxesMessage(); !boxes.empty() && status_)
        status_(QString::fromStdString(boxes));
    lastFast_ = fast;
    fullRedraw_ = false;
    ++redraws_;
    update();
}

// ---- painting

Projection CVornCADView::editProjection() const {
    // Frames, landing box and the conversions between pixels and model points share this
    // projection; a different canvas size in one of them would shift it against the others.
    return camera_.projection(canvasSize(width()), canvasSize(height()));
}

void CVornCADView::paintEvent(QPaintEvent*) {
    if (tooSmall_) return;
    QPainter p(this);
    const DibImage& image = renderer_.image();
    const bool drawable = doc_ && hasDrawableElement(doc_->activeModel());
    // Without a drawable element or a valid frame the pane shows just the background, not what an
    // earlier frame left in the image.
    if (!drawable || !renderer_.frameValid() || image.empty()) {
        const PaneBackground bg = paneBackground();
        p.fillRect(rect(), QColor(bg.r, bg.g, bg.b));
    } else {
        // QImage wraps the renderer's pixels without copying them, so it must not outlive this
        // paint call.
        const QImage picture(image.pixels(), image.width(), image.height(), image.stride(), QImage::Format_BGR888);
        p.drawImage(0, 0, picture);
        const PaneBackground bg = paneBackground();
        const QColor rest(bg.r, bg.g, bg.b);
        // The image can be smaller than the pane: with one of 400 pixels in a pane of 403, the
        // strip from x = 400, 3 pixels wide, is filled here.
        if (image.width() < width()) p.fillRect(image.width(), 0, width() - image.width(), height(), rest);
        if (image.height() < height()) p.fillRect(0, image.height(), image.width(), height() - image.height(), rest);
        renderer_.markPresented();
    }
    // The frames are worked out at each paint, so a press tests against what is on the screen. The
    // 3D pane has them only when parts are placed on studs.
    if (editMode() && (is2D() || placesOnStuds())) {
        frames_ = computeSelectionFrames(doc_->activeModel(), camera_.matrix, editProjection());
        paintFrames(p);
    } else {
        // Emptied so that a press or recentring cannot use frames that are no longer drawn.
        frames_ = SelectionFrames{};
    }
    if (landing_) paintLanding(p);
    if (dragging_ && mode_ == kBandDrag) {
        // White combined by exclusive or inverts the pixels below, which keeps the band visible on
        // light and dark parts alike.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.setPen(Qt::white);
        p.drawRect(QRect(dragStart_, bandCorner_).normalized());
    }
}

void CVornCADView::paintFrames(QPainter& p) {
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.setPen(Qt::white);
    for (size_t k = 0; k < frames_.frames.size(); ++k) {
        const SelectionFrame& f = frames_.frames[k];
        // The dragged vertex is counted from 1, and 0 means the whole selection moves: with 3,
        // only the frame at k = 2 follows the mouse.
        const bool moved = draggedVertex_ == 0 || draggedVertex_ == static_cast<int>(k) + 1;
        const QPoint d = moved ? frameOffset_ : QPoint();
        const int x = f.x + d.x(), y = f.y + d.y();
        p.drawLine(x - kCrossHalf, y - 1, x + kCrossHalf, y - 1);
        p.drawLine(x - 1, y - kCrossHalf, x - 1, y + kCrossHalf);
        if (frames_.drawsRectangle(k))
            p.drawRect(QRect(QPoint(f.left, f.top), QPoint(f.right, f.bottom)).translated(d));
    }
}

void CVornCADView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Worked out before the fit and the redraw, as both do nothing useful while the flag is set; a
    // postponed fit comes first so that the redraw shows it.
    tooSmall_ = width() < kTooSmall || height() < kTooSmall;
    if (tooSmall_) return;
    if (fitPending_) fit();
    redraw(true);
}

// ---- commands of the pane

std::optional<CommandState> CVornCADView::state(int id) {
    const int type = viewTypeOfCommand(id);
    if (type >= 0) return CommandState{true, camera_.type == type};
    switch (id) {
        case cmd::Wireframe: return CommandState{true, wireframe_};
        case cmd::Outline: return CommandState{true, outline_};
        case cmd::ZoomIn:
        case cmd::ZoomOut:
        case cmd::ZoomFit:
        // The zoom commands are enabled in edit mode only, and execute() holds to the same rule.
        case cmd::ZoomSet: return CommandState{editMode(), false};
        default: return std::nullopt;
    }
}

bool CVornCADView::execute(int id) {
    const int type = viewTypeOfCommand(id);
    if (type >= 0) {
        chooseViewType(type);
        return true;
    }
    switch (id) {
        case cmd::Wireframe: toggleDisplay(true); return true;
        case cmd::Outline: toggleDisplay(false); return true;
        default: break;
    }
    if (id != cmd::ZoomIn && id != cmd::ZoomOut && id != cmd::ZoomFit && id != cmd::ZoomSet) return false;
    // Outside edit mode a zoom command counts as handled but changes nothing.
    if (!editMode()) return true;
    if (id == cmd::ZoomIn) camera_.zoomIn();
    else if (id == cmd::ZoomOut) camera_.zoomOut();
    else if (id == cmd::ZoomFit) fit();
    else {
        // The dialog applies and redraws by itself when accepted, so a cancelled one leaves the
        // picture alone.
        askZoom();
        return true;
    }
    zoomChanged();
    return true;
}

void CVornCADView::chooseViewType(int type) {
    camera_.chooseType(validViewType(type, position_), angles());
    // Writes into the settings through the reference, so the pane opens with this type the next
    // time a document is attached.
    paneSetting(position_) = camera_.type;
    redraw(true);
}

void CVornCADView::toggleDisplay(bool wire) {
    bool& on = wire ? wireframe_ : outline_;
    on = !on;
    // Wireframe and outline exclude each other: switching one on clears the other, and switching
    // it off leaves both off.
    if (on) (wire ? outline_ : wireframe_) = false;
    redraw(true);
}

void CVornCADView::zoomChanged() {
    // The pan is in pixels and the centre in model units, so after a zoom change the pan is
    // derived again to keep the same place in the middle.
    camera_.panFromCentre();
    redraw(true);
}

void CVornCADView::askZoom() {
    QDialog dlg(this);
    dlg.setWindowTitle("Set zoom factor");
    auto* field = new QLineEdit(QString::number(camera_.zoom, 'g', 10), &dlg);
    field->setObjectName("zoom");
    auto* validator = new QDoubleValidator(field);
    // The validator, the number shown and the parsing below all use a decimal point, whatever the
    // system's locale is.
    validator->setLocale(QLocale::c());
    field->setValidator(validator);
    auto* defaults = new QPushButton("Default", &dlg);
    QObject::connect(defaults, &QPushButton::clicked, field, [field] { field->setText("1"); });
    double value = camera_.zoom;
    // The check writes the parsed number into value, which is used after the dialog closes. It
    // returns an empty text for an accepted entry and otherwise the message with the allowed
    // range, with the field selected for retyping.
    QDialogButtonBox* buttons = okCancelChecked(dlg, [&] {
        bool ok = false;
        value = QLocale::c().toDouble(field->text(), &ok);
        if (ok && isAcceptedZoomEntry(value)) return std::string();
        field->setFocus();
        field->selectAll();
        return numberRangeMessage(kZoomEntryMin, kZoomEntryMax);
    });
    auto* layout = new QVBoxLayout(&dlg);
    // The field holds the factor itself (1 is 100 %); the label says the range it takes.
    layout->addWidget(new QLabel("Zoom factor 0.0001 to 1000 (1 is 100%)", &dlg));
    layout->addWidget(field);
    layout->addWidget(defaults);
    layout->addWidget(buttons);
    if (dlg.exec() != QDialog::Accepted) return;
    camera_.setZoom(value);
    zoomChanged();
}

// ---- mouse

void CVornCADView::noteKeys(Qt::KeyboardModifiers mods) {
    if (!doc_) return;
    doc_->keys.ctrlOrShift = (mods & (Qt::ControlModifier | Qt::ShiftModifier)) != 0;
    doc_->keys.tab = tabHeld_;
}

int CVornCADView::elementAt(QPoint pixel) const {
    if (!doc_) return -1;
    const int id = renderer_.idAt(pixel.x(), pixel.y());
    // The id comes from the last frame and is used as a position in the active model; the check
    // refuses one beyond the model's present count.
    if (id < 0 || static_cast<size_t>(id) >= doc_->activeModel().count()) return -1;
    return id;
}

// Activates the pane for whichever button is pressed. A left click outside edit mode advances the
// document by a step; in edit mode it goes on to leftPressInEditMode.
void CVornCADView::mousePressEvent(QMouseEvent* e) {
    setFocus(Qt::MouseFocusReason);
    if (activated_) activated_(this);
    if (!doc_ || e->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(e);
        return;
    }
    noteKeys(e->modifiers());
    if (!doc_->editMode()) {
        doc_->advanceStepOnClick();
        return;
    }
    leftPressInEditMode(e);
}

// Pans so that the pixel lands in the middle, then derives the centre from the pan. In a pane 400
// wide, pixel 300 changes a pan of 0 to -100, and at zoom 2 the centre becomes 50.
void CVornCADView::recentreOn(QPoint pixel) {
    camera_.panX += width() / 2 - pixel.x();
    camera_.panY += height() / 2 - pixel.y();
    camera_.centreX = -static_cast<int>(std::trunc(camera_.panX / camera_.zoom));
    camera_.centreY = -static_cast<int>(std::trunc(camera_.panY / camera_.zoom));
}

void CVornCADView::leftPressInEditMode(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    hitFrame_ = -1;
    mode_ = doc_->editSubMode();
    // The camera is saved so that each move is worked out from the press and rounding does not add
    // up; releasedAsClick uses the same values to undo a tiny drag.
    dragStart_ = at;
    startPanX_ = camera_.panX;
    startPanY_ = camera_.panY;
    startZoom_ = camera_.zoom;
    startMatrix_ = camera_.matrix;
    if (mode_ == kMoveMode || mode_ == kRotateMode || mode_ == kSizeMode) {
        if (mode_ == kSizeMode && shift) recentreOn(at);
        else if (mode_ == kSizeMode && frames_.any()) recentreOn(QPoint(frames_.centreX, frames_.centreY));
        // Recentring may just have changed the pan, so the start values are taken again; otherwise
        // the view would jump with later moves.
        startPanX_ = camera_.panX;
        startPanY_ = camera_.panY;
        dragging_ = true;
        // Grabbing keeps moves and the release coming here when the mouse leaves the pane;
        // mouseReleaseEvent gives it back.
        grabMouse();
        updateCursor();
        return;
    }
    pressedElement_.reset();
    if (!is2D() && placesOnStuds()) pressedElement_ = elementAt(at);  // before the drag draws boxes
    if (shift) {
        if (ctrl) {
            mode_ = kZoomDrag;
            if (frames_.any()) recentreOn(QPoint(frames_.centreX, frames_.centreY));
            startPanX_ = camera_.panX;
            startPanY_ = camera_.panY;
        } else {
            mode_ = kPanDrag;
        }
        dragging_ = true;
        redraw(true);
        grabMouse();
        updateCursor();
        return;
    }
    // In the 3D pane a plain press starts turning the model; with stud placing on, releasedAsClick
    // may still make a selection of it.
    if (!is2D()) {
        mode_ = kRotateDrag;
        dragging_ = true;
        redraw(true);
        grabMouse();
        return;
    }
    // A hit of 0 means no frame was met. Otherwise the press waits as a possible drag, and
    // mouseMoveEvent starts it once the mouse has gone far enough.
    hitFrame_ = frames_.any() ? frames_.hitTest(at.x(), at.y()) : 0;
    if (hitFrame_ != 0) {
        pressedForDrag_ = true;
        pressPos_ = at;
        return;
    }
    const int position = elementAt(at);
    // A press on empty space opens a selection band.
    if (position < 0) {
        mode_ = kBandDrag;
        bandCorner_ = at;
        dragging_ = true;
        grabMouse();
        return;
    }
    // The element is selected at once, so the same press can go on to drag it. The -1 marks a hit
    // that is no vertex, which makes the whole selection move.
    doc_->selectElement(position, true);
    hitFrame_ = -1;
    pressedForDrag_ = true;
    pressPos_ = at;
}

void CVornCADView::mouseMoveEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    if (pressedForDrag_ && (e->buttons() & Qt::LeftButton)) {
        if ((at - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
            pressedForDrag_ = false;
            startSelectionDrag();
        }
        // Until the drag distance is reached, moves are swallowed, so a slightly shaky click does
        // not shift the selection.
        return;
    }
    if (!dragging_) {
        if (editMode()) showCoordinates(at);
        return;
    }
    const int dx = at.x() - dragStart_.x(), dy = at.y() - dragStart_.y();
    switch (mode_) {
        case kMoveMode:
        case kPanDrag:
            camera_.panX = startPanX_ + dx;
            camera_.panY = startPanY_ + dy;
            redraw(true);
            break;
        case kSizeMode:
        case kZoomDrag: {
            // Each 100 pixels downwards double the zoom and each 100 upwards halve it, counted
            // from the zoom at the press; clampZoom keeps the result in its range.
            double z = startZoom_;
            if (dy > 0) z = startZoom_ * std::pow(2.0, dy * 0.01);
            else if (dy < 0) z = startZoom_ / std::pow(2.0, -dy * 0.01);
            camera_.zoom = clampZoom(z);
            camera_.panFromCentre();
            redraw(true);
            break;
        }
        case kRotateDrag: {
            // Crossing the full pane turns the model by 180 degrees, so 200 pixels sideways in a
            // pane 400 wide make a quarter turn. The new turns stand to the left of the start
            // matrix, which makes them go about the screen's axes instead of the model's.
            const double w = std::max(1, width()), h = std::max(1, height());
            camera_.matrix = fromAngles(dy * 180.0 / h, 0, 0) * fromAngles(0, -dx * 180.0 / w, 0) * startMatrix_;
            redraw(true);
            break;
        }
        case kBandDrag:
            // The model image does not change while the band grows, so a repaint is enough.
            bandCorner_ = at;
            update();
            break;
        default: break;
    }
}

void CVornCADView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    // A press that did not grow into a drag ends here, as dragging_ is not set for it.
    pressedForDrag_ = false;
    if (!dragging_) return;
    releaseMouse();
    const QPoint at = e->position().toPoint();
    if (releasedAsClick(at)) return;
    switch (mode_) {
        case kMoveMode:
        case kPanDrag:
            camera_.panX = startPanX_ + at.x() - dragStart_.x();
            camera_.panY = startPanY_ + at.y() - dragStart_.y();
            // The centre follows the final pan; without this the next zoom change would derive the
            // pan from the old centre and jump back.
            camera_.centreX = -static_cast<int>(std::trunc(camera_.panX / camera_.zoom));
            camera_.centreY = -static_cast<int>(std::trunc(camera_.panY / camera_.zoom));
            break;
        case kRotateDrag: {
            const ElementList& model = doc_->activeModel();
            if (hasDrawableElement(model)) {
                // After a turn the model is centred again by the box it has in the new view: from
                // -40 to 100 the centre becomes -40 + 70 = 30. A model with nothing to draw resets
                // zoom and centre instead.
                const ViewBox box = modelViewBox(model, camera_.matrix);
                camera_.centreX = static_cast<int>(std::trunc(box.lo.x + (box.hi.x - box.lo.x) * 0.5));
                camera_.centreY = static_cast<int>(std::trunc(box.lo.y + (box.hi.y - box.lo.y) * 0.5));
                camera_.panFromCentre();
            } else {
                camera_.resetZoomAndCentre();
            }
            break;
        }
        case kBandDrag:
            // Cleared before the band is finished, since that notifies the views and onUpdate
            // takes the document's sub-mode only outside a drag.
            dragging_ = false;
            finishBand(at);
            mode_ = doc_->editSubMode();
            update();
            return;
        default: break;
    }
    // Must be cleared before the redraw, which would otherwise draw another fast outline without
    // ids and leave nothing to click on.
    dragging_ = false;
    mode_ = doc_->editSubMode();
    updateCursor();
    redraw(true);
}

// Decides whether a turn or pan was really a click. pressedElement_ is set only in the 3D pane
// with stud placing on; -1 in it means empty space was pressed. The exchange empties it, so a
// press is judged once.
bool CVornCADView::releasedAsClick(QPoint at) {
    const std::optional<int> pressed = std::exchange(pressedElement_, std::nullopt);
    if (!pressed || (mode_ != kRotateDrag && mode_ != kPanDrag)) return false;
    if ((at - dragStart_).manhattanLength() >= QApplication::startDragDistance()) return false;
    // Takes back the little movement made between press and release before selecting.
    camera_.matrix = startMatrix_;
    camera_.panX = startPanX_;
    camera_.panY = startPanY_;
    dragging_ = false;
    mode_ = doc_->editSubMode();
    updateCursor();
    clickSelect(*pressed);
    redraw(true);
    return true;
}

void CVornCADView::clickSelect(int position) {
    if (position >= 0) {
        doc_->selectElement(position, true);
        return;
    }
    // With Ctrl or Shift held, a click on empty space keeps the selection.
    if (doc_->keys.ctrlOrShift) return;
    doc_->clearSelection();
    doc_->notifyViews(HintSelection);
}

void CVornCADView::finishBand(QPoint corner) {
    // The band replaces the old selection; one without extent therefore just clears it.
    doc_->clearSelection();
    if (corner != dragStart_) {
        const int x0 = std::min(corner.x(), dragStart_.x()), x1 = std::max(corner.x(), dragStart_.x());
        const int y0 = std::min(corner.y(), dragStart_.y()), y1 = std::max(corner.y(), dragStart_.y());
        int last = -1;
        // Goes through the pixels of the band and collects the ids drawn there, so an element
        // hidden behind others is not picked. The far edges are left out: x from 10 to 12 looks at
        // 10 and 11. Remembering the last position saves repeated calls along a run of the same
        // element, and the views are told once at the end.
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const int position = elementAt(QPoint(x, y));
                if (position < 0 || position == last) continue;
                last = position;
                doc_->addToSelection(position);
            }
    }
    doc_->notifyViews(HintSelection);
}

void CVornCADView::leaveEvent(QEvent* e) {
    QWidget::leaveEvent(e);
    if (!dragging_ && status_) status_(QString());
}

// Reads dragging_ and mode_, so it has to be called after both have been set.
void CVornCADView::updateCursor() {
    if (dragging_ && (mode_ == kMoveMode || mode_ == kPanDrag)) setCursor(Qt::SizeAllCursor);
    else if (dragging_ && (mode_ == kSizeMode || mode_ == kZoomDrag)) setCursor(Qt::SizeVerCursor);
    else unsetCursor();
}

Vec3 CVornCADView::modelPointAt(QPoint pixel) const {
    int x = pixel.x(), y = pixel.y();
    // A pixel outside the inner area is moved to its edge before it is converted, and the model
    // point is then snapped to the grid axis by axis.
    innerMouseArea(width(), height()).clamp(x, y);
    const Vec3 p = screenToModel(camera_.type, editProjection(), x, y);
    const Vec3 g = settings().currentGridStep();
    return Vec3(snapCoordinate(p.x, g.x), snapCoordinate(p.y, g.y), snapCoordinate(p.z, g.z));
}

void CVornCADView::showCoordinates(QPoint pixel) {
    if (status_) status_(coordinateText(modelPointAt(pixel)));
}

// ---- keys

void CVornCADView::keyPressEvent(QKeyEvent* e) {
    // Covers turn key presses that reach the pane itself; during a drag loop TurnKeyFilter hears
    // them.
    if (e->key() == kTurnKey && (draggedPart_ || movingSelection_)) {
        turnDraggedPart();
        return;
    }
    if (e->key() == Qt::Key_Tab) {
        tabHeld_ = true;
        if (doc_) doc_->keys.tab = true;
        return;
    }
    QWidget::keyPressEvent(e);
}

void CVornCADView::keyReleaseEvent(QKeyEvent* e) {
    // Repeated releases from a held key are ignored, so the document hears of the release once,
    // when the key really goes up.
    if (e->key() == Qt::Key_Tab && !e->isAutoRepeat()) {
        tabHeld_ = false;
        if (doc_) {
            doc_->keys.tab = false;
            doc_->keyReleased();
        }
        return;
    }
    QWidget::keyReleaseEvent(e);
}

// Refusing the focus change stops Qt from using Tab to leave the pane, so that the key handlers
// receive it.
bool CVornCADView::focusNextPrevChild(bool) { return false; }

void CVornCADView::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    if (activated_) activated_(this);
}

// ---- context menu

void CVornCADView::contextMenuEvent(QContextMenuEvent* e) {
    if (activated_) activated_(this);
    // The menu also holds commands the pane does not handle, such as adding parts, so the chain is
    // used when there is one.
    CommandTarget* target = chain_ ? static_cast<CommandTarget*>(chain_) : this;
    const std::unique_ptr<QMenu> menu(buildEntryMenu(paneMenu(), target, this));
    // A menu called up by key opens near the pane's top left corner, as the mouse may be somewhere
    // else.
    const QPoint at = e->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(QPoint(5, 5)) : e->globalPos();
    menu->exec(at);
    e->accept();
}

// ---- dragging the selection

CVornCADView::SnappedDelta CVornCADView::snappedDelta(QPoint pixelDelta, bool vertex) const {
    SnappedDelta out;
    if (!doc_) return out;
    const Vec3 d = screenDeltaToModel(camera_.type, pixelDelta.x(), pixelDelta.y());
    Vec3 g = settings().currentGridStep();
    if (!vertex) {
        // A single selected part moves along its own axes. Rotation may make a step negative,
        // which works out: 45 pixels at zoom 2 with step -10 give -2 steps and a move of 20.
        if (const PartElement* part = doc_->singleSelectedPart()) g = part->matrix * g;
    }
    const double zoom = camera_.zoom;
    const Vec3 n(gridSteps(d.x, g.x, zoom), gridSteps(d.y, g.y, zoom), gridSteps(d.z, g.z, zoom));
    const Vec3 moved(n.x * g.x, n.y * g.y, n.z * g.z);
    // A vertex drag passes on the number of steps, other drags the distance in model units: 45
    // pixels at zoom 2 with step 10 give 2 or 20.
    out.model = vertex ? n : moved;
    const Vec3 s = camera_.matrix * moved;
    // The pixel offset comes from the snapped move, so the frames jump from step to step as the
    // selection will.
    out.pixels = QPoint(truncToPixel(s.x * zoom), truncToPixel(s.y * zoom));
    return out;
}

void CVornCADView::startSelectionDrag() {
    // A session set from outside is preferred over the pane's own one, which lets a drop in
    // another pane that shares it read what was pressed here.
    SelectionDrag* session = selectionDrag_ ? selectionDrag_ : &ownDrag_;
    session->source = this;
    // Kept in global coordinates because the receiving pane may be a different one with its own
    // origin.
    session->pressGlobal = mapToGlobal(pressPos_);
    session->vertex = frames_.vertexMode && hitFrame_ > 0 ? hitFrame_ : 0;
    session->grab = grabOfSelectedPart(pressPos_);
    if (dragRunner_) {
        dragRunner_(*this);
    } else {
        auto* drag = new QDrag(this);
        drag->setMimeData(makeDragMimeData({static_cast<std::int32_t>(DragKind::PaneSelection), 0}));
        // exec returns when the drag is over. The session is read by the drag events until then
        // and must be reset only afterwards.
        drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    }
    *session = SelectionDrag{};
}

const SelectionDrag* CVornCADView::acceptedSelectionDrag(const QMimeData* mime) const {
    const std::optional<DragRecord> record = dragRecordFrom(mime);
    if (!record || record->kind != static_cast<std::int32_t>(DragKind::PaneSelection)) return nullptr;
    const SelectionDrag* session = selectionDrag_ ? selectionDrag_ : &ownDrag_;
    // Refuses a session that has no source, a selection dragged from a different document, and
    // drops outside edit mode.
    if (!session->source || session->source->document() != doc_ || !editMode()) return nullptr;
    return session;
}

bool CVornCADView::placesOnStuds() const { return settings().placeOnStuds != 0; }

void CVornCADView::dragEnterEvent(QDragEnterEvent* e) {
    const std::optional<DragRecord> record = dragRecordFrom(e->mimeData());
    const bool part = record && record->kind == static_cast<std::int32_t>(DragKind::LibraryPart) && editMode();
    const SelectionDrag* session = part ? nullptr : acceptedSelectionDrag(e->mimeData());
    if (!part && !session) {
        e->ignore();
        return;
    }
    e->accept();
    quarterTurns_ = 0;
    // Without stud placing there is no landing to look for, so no part is held, no index is built
    // and no turn key is heard.
    if (!placesOnStuds()) return;
    if (part) holdDraggedPart(static_cast<PartHandle>(record->value));
    movingSelection_ = session;
    // Built once on entry and used by landingAt for the moves that follow.
    receptors_ = std::make_unique<ReceptorIndex>(doc_->activeModel());
    listenForTurnKey(true);
}

void CVornCADView::dragMoveEvent(QDragMoveEvent* e) {
    const QPoint at = e->position().toPoint();
    // Kept so that turnDraggedPart can work out the landing again while the mouse rests.
    lastDragPos_ = at;
    const std::optional<DragRecord> record = dragRecordFrom(e->mimeData());
    if (record && record->kind == static_cast<std::int32_t>(DragKind::LibraryPart) && editMode()) {
        if (!showLanding(at)) showCoordinates(at);
        e->acceptProposedAction();
        return;
    }
    const SelectionDrag* session = acceptedSelectionDrag(e->mimeData());
    if (!session) {
        e->ignore();
        return;
    }
    const QPoint delta = mapToGlobal(at) - session->pressGlobal;
    draggedVertex_ = session->vertex;
    // Ctrl makes a copy, except for a vertex, which can only be moved.
    const bool copy = (e->modifiers() & Qt::ControlModifier) && session->vertex == 0;
    // When a landing is found its box is the preview and the frames stay in place; otherwise they
    // follow the mouse in grid steps. A copy takes no landing.
    frameOffset_ = !copy && showLanding(at) ? QPoint() : snappedDelta(delta, session->vertex != 0).pixels;
    if (copy) clearLanding();
    e->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
    e->accept();
    update();
}

// Undoes what entering and moving set up, so that the part goes back to the cache and the
// application filter does not outlive the drag here.
void CVornCADView::dragLeaveEvent(QDragLeaveEvent* e) {
    QWidget::dragLeaveEvent(e);
    frameOffset_ = QPoint();
    draggedVertex_ = 0;
    clearLanding();
    dropDraggedPart();
    movingSelection_ = nullptr;
    receptors_.reset();
    listenForTurnKey(false);
    update();
}

void CVornCADView::dropEvent(QDropEvent* e) {
    listenForTurnKey(false);
    const std::optional<DragRecord> record = dragRecordFrom(e->mimeData());
    if (record && record->kind == static_cast<std::int32_t>(DragKind::LibraryPart)) {
        // dropPart still needs the held part and the receptors to find a landing, so the clean-up
        // comes after it.
        if (editMode()) dropPart(e, static_cast<PartHandle>(record->value));
        else e->ignore();
        clearLanding();
        dropDraggedPart();
        receptors_.reset();
        return;
    }
    frameOffset_ = QPoint();
    // Read before it is reset, as the rest of the drop depends on whether a vertex was dragged.
    const int vertex = draggedVertex_;
    draggedVertex_ = 0;
    update();
    // The landing has to be worked out before movingSelection_ and receptors_ are cleared below,
    // because landingForDrop reads both.
    const SelectionDrag* session = acceptedSelectionDrag(e->mimeData());
    const std::optional<Landing> landing =
        session && session == movingSelection_ ? landingForDrop(e->position().toPoint()) : std::nullopt;
    clearLanding();
    movingSelection_ = nullptr;
    receptors_.reset();
    if (!session) {
        e->ignore();
        return;
    }
    const QPoint delta = mapToGlobal(e->position().toPoint()) - session->pressGlobal;
    const SnappedDelta d = snappedDelta(delta, vertex != 0);
    const bool copy = (e->modifiers() & Qt::ControlModifier) && vertex == 0;
    e->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
    e->accept();
    // A landing on a stud takes precedence over the grid move.
    if (landing && !copy) {
        doc_->moveSelectedPartTo(*landing);
        return;
    }
    // A drop less than one grid step away changes nothing, for copies too.
    if (d.isZero()) return;
    // The session counts vertices from 1, the document from 0.
    if (vertex > 0) doc_->dragVertex(vertex - 1, d.model);
    else if (copy) doc_->dragCopySelection(d.model);
    else doc_->dragMoveSelection(d.model);
}

void CVornCADView::dropPart(QDropEvent* e, PartHandle handle) {
    e->acceptProposedAction();
    if (status_) status_(QString());
    // The landing is used only if the held part is the one dropped; otherwise, or without a
    // landing, the part goes to the model point under the mouse.
    if (draggedPart_ && draggedHandle_ == handle) {
        if (const std::optional<Landing> landing = landingForDrop(e->position().toPoint())) {
            doc_->addPartLanded(handle, *landing);
            return;
        }
    }
    int x = static_cast<int>(e->position().x()), y = static_cast<int>(e->position().y());
    innerMouseArea(width(), height()).clamp(x, y);
    const Vec3 point = screenToModel(camera_.type, editProjection(), x, y);
    doc_->addPartByHandle(handle, -1, point, false);
}

// ---- placing on studs

void CVornCADView::holdDraggedPart(PartHandle handle) {
    if (draggedPart_ && draggedHandle_ == handle) return;
    dropDraggedPart();
    draggedPart_ = partCache().acquire(handle);
    draggedHandle_ = draggedPart_ ? handle : 0;
}

void CVornCADView::dropDraggedPart() {
    // Pairs with the acquire in holdDraggedPart; with nothing held no release is made.
    if (draggedPart_) partCache().release(draggedHandle_);
    draggedPart_ = nullptr;
    draggedHandle_ = 0;
}

// Describes the part that is to land. A library part takes the document's matrix for new parts and
// is gripped at the centre of its bounds; a moved one keeps its own matrix and the point where it
// was pressed. A vertex drag, or a selection that is not a single part, gives nothing.
std::optional<LandingAsk> CVornCADView::dragAsk() const {
    LandingAsk ask;
    ask.quarterTurns = quarterTurns_;
    if (draggedPart_) {
        ask.definition = draggedPart_;
        ask.rotation = doc_->newPartMatrix();
        ask.grab = draggedPart_->bounds().centre;
        return ask;
    }
    const PartElement* part = movingSelection_ && movingSelection_->vertex == 0 ? doc_->singleSelectedPart() : nullptr;
    if (!part || !part->definition) return std::nullopt;
    ask.definition = part->definition;
    ask.rotation = part->matrix;
    ask.grab = movingSelection_->grab.value_or(part->definition->bounds().centre);
    ask.moving = part;
    return ask;
}

std::optional<Vec3> CVornCADView::modelPointUnder(QPoint pixel) const {
    const int32_t depth = renderer_.depthAt(pixel.x(), pixel.y());
    if (depth == Renderer::kEmptyDepth) return std::nullopt;
    const Projection p = editProjection();
    // Reverses the projection from the middle of the pixel: with origin 200 and scale 2, pixel 219
    // gives 19.5 / 2 = 9.75. The drawn depth supplies the third coordinate, and the inverse camera
    // matrix leads back to the model.
    const Vec3 view((pixel.x() + 0.5 - p.ox) / p.sx, (pixel.y() + 0.5 - p.oy) / p.sy, depth / p.sz);
    return inverse(camera_.matrix) * view;
}

// Goes from the pixel to the element drawn there, to the point hit on it, to the nearest stud and
// to the landing; a miss on the way gives no landing. The request is taken by value because its
// aim is filled in here.
std::optional<Landing> CVornCADView::landingAt(QPoint pixel, LandingAsk ask) const {
    if (!doc_ || !ask.definition) return std::nullopt;
    const int target = elementAt(pixel);
    const std::optional<Vec3> aim = modelPointUnder(pixel);
    if (target < 0 || !aim) return std::nullopt;
    const int stud = nearestStud(doc_->activeModel(), target, *aim);
    if (stud < 0) return std::nullopt;
    ask.aim = aim;
    return landOnStud(doc_->activeModel(), target, stud, ask, receptors_.get()).landing;
}

// Works the landing out again at the drop point instead of using the one last shown.
std::optional<Landing> CVornCADView::landingForDrop(QPoint pixel) const {
    const std::optional<LandingAsk> ask = placesOnStuds() ? dragAsk() : std::nullopt;
    return ask ? landingAt(pixel, *ask) : std::nullopt;
}

// Returns true when a landing is on display, which tells the drag handler to leave out the
// coordinates or the frame offset.
bool CVornCADView::showLanding(QPoint at) {
    if (!placesOnStuds()) return false;
    const std::optional<LandingAsk> ask = dragAsk();
    const std::optional<Landing> found = ask ? landingAt(at, *ask) : std::nullopt;
    if (!found) {
        clearLanding();
        return false;
    }
    landing_ = found;
    landingDefinition_ = ask->definition;
    update();
    QString text = QString::fromStdString(landingText(doc_->activeModel(), *landing_));
    // Whole turns are not mentioned: 5 quarter turns count as 1 and read as 90°, while 4 add no
    // text.
    if (quarterTurns_ % 4 != 0) text += QString(", turned %1°").arg(((quarterTurns_ % 4) + 4) % 4 * 90);
    if (status_) status_(text);
    return true;
}

void CVornCADView::clearLanding() {
    // With no landing on display the status text is left alone, since it may hold the coordinates.
    if (!landing_) return;
    landing_.reset();
    landingDefinition_ = nullptr;
    if (status_) status_(QString());
    update();
}

void CVornCADView::turnDraggedPart() {
    ++quarterTurns_;
    if (draggedPart_ || movingSelection_) showLanding(lastDragPos_);
}

void CVornCADView::listenForTurnKey(bool on) {
    // The old filter is removed first, so that calling this twice does not leave two of them
    // turning the part.
    if (turnKeys_) qApp->removeEventFilter(turnKeys_.get());
    turnKeys_.reset();
    if (!on) return;
    turnKeys_ = std::make_unique<TurnKeyFilter>([this] { turnDraggedPart(); });
    qApp->installEventFilter(turnKeys_.get());
}

void CVornCADView::paintLanding(QPainter& p) {
    if (!landingDefinition_) return;
    const ListBox& box = landingDefinition_->bounds();
    const Projection proj = editProjection();
    QPointF c[8];
    for (size_t k = 0; k < 8; ++k) {
        // The corner goes from the part's own coordinates into the model by the landing's matrix
        // and position, and then through the camera to the screen.
        const ProjectedPoint q = projectPoint(proj, camera_.matrix * (landing_->matrix * box.corners[k] + landing_->position));
        c[k] = QPointF(q.x, q.y);
    }
    // paintFrames leaves the painter in exclusive-or mode, which would distort the colour of the
    // box.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setPen(QPen(QColor(255, 110, 0), 2));
    // The corners are taken as two rings of four with k + 4 opposite k: k = 3 draws 3 to 0, 7 to 4
    // and 3 to 7. Four rounds make the twelve edges.
    for (int k = 0; k < 4; ++k) {
        p.drawLine(c[k], c[(k + 1) % 4]);
        p.drawLine(c[k + 4], c[(k + 1) % 4 + 4]);
        p.drawLine(c[k], c[k + 4]);
    }
}

std::optional<Vec3> CVornCADView::grabOfSelectedPart(QPoint pixel) const {
    const PartElement* part = doc_ ? doc_->singleSelectedPart() : nullptr;
    const std::optional<Vec3> at = part ? modelPointUnder(pixel) : std::nullopt;
    if (!at) return std::nullopt;
    // Gives the pressed point in the part's own coordinates: on an unturned part at x = 100, a
    // press at x = 110 gives 10. Without a point dragAsk falls back to the centre of the part's
    // bounds.
    return inverse(part->matrix) * (*at - part->position);
}

}  // namespace talvo
