/*
 * Shows the parts of one category as a grid of small pictures, with a larger picture of one part
 * that can be turned, below the grid or in a tool window. Combo box, scroll bars, wheel and tree
 * all lead to setPosition(), which fetches the category's parts, hands them to the grid and sets
 * the controls to match. The grid loads parts in short slices on the GUI thread and lets workers
 * draw them; results come back through the event loop. Each restart raises a generation number, by
 * which late results are recognised and dropped. Parts acquired from the cache must be released,
 * and only after nothing draws them any more.
 */
#include "part_preview_view.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <exception>

#include "app/current_options.h"
#include "app/settings.h"
#include "common/context.h"
#include "drag_record.h"
#include "geometry/element_list.h"
#include "ldraw/part_cache.h"
#include "library/part_index.h"
#include "library/part_tree.h"
#include "part_tree_view.h"
#include "render/model_preview.h"
#include "render/renderer.h"
#include "render/thumbnail_workers.h"
#include "rotatable_preview.h"

namespace talvo {

namespace {

// Parts are loaded for the grid in slices of about this many milliseconds, so that the window
// stays responsive while a category is read from disk for the first time.
constexpr int kLoadSliceMs = 12;
// Below this height the rotatable picture does not share the pane with the grid.
constexpr int kSplitHeight = 320;
// A pane narrower or lower than this many pixels hides all its controls and ignores the document's
// changes, except a change of the library.
constexpr int kTooSmall = 20;
// How long after a change of the document its sub-models' cells are drawn again.
constexpr int kDocumentRefreshMs = 200;

// Questions of the reading (a sub-file not found, an unreadable line) answered Yes unseen.
class QuietReading {
public:
    QuietReading() : saved_(context().ui) { context().ui = &quiet_; }
    // Restoring in the destructor puts the former Ui back on every way out of acquireForPicture(),
    // an exception included.
    ~QuietReading() { context().ui = saved_; }
    QuietReading(const QuietReading&) = delete;
    QuietReading& operator=(const QuietReading&) = delete;

private:
    ScriptedUi quiet_{true};
    Ui* saved_;
};

// The definition of a library part or model for a picture, null when it cannot be had (its
// file is missing or unreadable). The caller releases it.
ElementList* acquireForPicture(PartHandle h) {
    const int category = handleCategory(h);
    if (category != kCategoryParts && category != kCategoryModels) return nullptr;
    QuietReading quiet;
    ElementList* model = partCache().acquire(h);
    const std::string* name = partIndex().name(h);
    // The cache can hand out a model even for a part whose file was missing. Such a model is of no
    // use for a picture, so the acquired reference is given back before answering null.
    if (model && name && partCache().wasMissing(*name)) {
        partCache().release(h);
        return nullptr;
    }
    return model;
}

// A cell's picture of one of the document's own sub-models, drawn at once on this thread: the
// document edits its models here, so no worker may read them meanwhile. False when it cannot be
// drawn (no such model, or no frame to be had).
bool drawDocumentModel(Renderer& r, PartHandle h, const Mat3& view, int size, const PreviewLook& look) {
    // The model is only looked up, not acquired, so there is nothing to release; the pointer is
    // used within this call alone.
    const ElementList* model = partCache().find(h);
    if (!model) return false;
    try {
        return drawThumbnail(r, *model, view, size, look);
    } catch (const std::exception&) {
        return false;  // memory ran out: the cell shows the red cross
    }
}

// The QImage wraps the renderer's pixels without copying them, so it may be used only while the
// renderer lives and its picture is not being redrawn.
QImage imageOf(const Renderer& r) {
    const DibImage& image = r.image();
    return QImage(image.pixels(), image.width(), image.height(), image.stride(), QImage::Format_BGR888);
}

}  // namespace

// ---- the grid

struct PartPreviewGrid::Cell {
    // Held by pointer so that its address stays the same when the cell is reset or moved: a
    // drawing job keeps the bare pointer.
    std::unique_ptr<Renderer> renderer = std::make_unique<Renderer>();
    PartHandle handle = 0;
    // Null for the document's own sub-models, which are not acquired, so stopDrawing() releases
    // only what loadCell() took.
    ElementList* model = nullptr;  // acquired from the part cache
    bool notDrawable = false;
    bool drawn = false;
    // Set for each cell counted in pending_; cellDone() clears it and then sets either drawn or
    // notDrawable.
    bool waiting = false;  // for its part or its picture
};

PartPreviewGrid::PartPreviewGrid(QWidget* parent)
    : QWidget(parent), workers_(std::make_unique<ThumbnailWorkers>(defaultDrawingThreads())) {
    setObjectName("previewGrid");
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves arrive only while a button is down, and the hover caption would not
    // follow the mouse.
    setMouseTracking(true);
}

// The jobs hold bare pointers to the cells' renderers and parts, so drawing must end before the
// members are destroyed.
PartPreviewGrid::~PartPreviewGrid() { stopDrawing(); }

void PartPreviewGrid::setParts(std::vector<PartHandle> parts, size_t first) {
    parts_ = std::move(parts);
    position_ = first;
    redrawCells();
}

void PartPreviewGrid::refresh() {
    relayout();
    redrawCells();
}

void PartPreviewGrid::clear() {
    parts_.clear();
    position_ = 0;
    redrawCells();
}

// Waits for the pictures being drawn and lets go of the cells' parts.
void PartPreviewGrid::stopDrawing() {
    // The order matters. The new generation makes results already queued in the event loop stale,
    // cancel() ends the workers' use of the parts, and only then are the parts released. Each cell
    // is reset but keeps its renderer for the next picture.
    ++generation_;
    workers_->cancel();
    for (Cell& c : cells_) {
        if (c.model) partCache().release(c.handle);
        c = Cell{std::move(c.renderer)};
    }
    pending_ = 0;
}

void PartPreviewGrid::relayout() {
    const PreviewGridLayout next = PreviewGridLayout::of(width(), height(), settings().smallPreview != 0);
    const bool sameCells = next.cells() == layout_.cells() && next.cellSize == layout_.cellSize;
    layout_ = next;
    // With the same number of cells at the same size the pictures stay valid; only their places
    // can differ, and those are read from layout_ when painting.
    if (sameCells && cells_.size() == static_cast<size_t>(layout_.cells())) return;
    // Must come before the cells are cleared, since it releases the parts that they hold.
    stopDrawing();
    cells_.clear();
    cells_.resize(static_cast<size_t>(std::max(0, layout_.cells())));
    redrawCells();
}

void PartPreviewGrid::redrawCells() {
    stopDrawing();
    first_ = firstShownIndex(position_, parts_.size(), cells_.size());
    // Cells beyond the last part keep handle 0 and stay white: with 12 cells and 5 parts left from
    // first_ on, 5 cells wait and 7 are empty.
    for (size_t k = 0; k < cells_.size() && first_ + k < parts_.size(); ++k) {
        Cell& c = cells_[k];
        c.handle = parts_[first_ + k];
        c.waiting = true;
        ++pending_;
    }
    nextToLoad_ = 0;
    update();
    // Loading begins from the event loop, so the caller returns first. The generation is captured
    // by value; if the grid starts over before the timer fires, the slice finds another number and
    // ends.
    if (pending_ > 0) QTimer::singleShot(0, this, [this, g = generation_] { loadSlice(g); });
}

void PartPreviewGrid::loadSlice(unsigned generation) {
    if (generation != generation_) return;
    QElapsedTimer clock;
    clock.start();
    const PreviewLook look = thumbnailLook(settings());
    const Mat3 view = settings().orientation(6);
    // The time is checked before each cell, so a part once begun is finished even if it overruns.
    // With 5 ms a part, loads begin at 0, 5 and 10 ms, and at 15 ms the slice ends and the next
    // one is queued.
    while (nextToLoad_ < cells_.size() && clock.elapsed() < kLoadSliceMs) {
        const int k = static_cast<int>(nextToLoad_++);
        if (cells_[static_cast<size_t>(k)].waiting) loadCell(generation, k, view, look);
    }
    if (nextToLoad_ < cells_.size()) QTimer::singleShot(0, this, [this, generation] { loadSlice(generation); });
}

// Loads the cell's part and hands its picture to the workers; the cell is done when it is drawn.
void PartPreviewGrid::loadCell(unsigned generation, int k, const Mat3& view, const PreviewLook& look) {
    Cell& c = cells_[static_cast<size_t>(k)];
    if (handleCategory(c.handle) == kCategoryDocument) {
        cellDone(generation, k, drawDocumentModel(*c.renderer, c.handle, view, layout_.cellSize, look));
        return;
    }
    c.model = acquireForPicture(c.handle);
    if (!c.model) {
        cellDone(generation, k, false);
        return;
    }
    // The job gets bare pointers to the renderer and the part. Both stay valid because
    // stopDrawing() cancels the workers before it resets a cell or releases its part.
    ThumbnailJob job{c.renderer.get(), c.model, view, layout_.cellSize, look, {}};
    // The result is queued to the grid's own thread, so cellDone() changes the cells and pending_
    // there without a lock.
    job.done = [this, generation, k](bool drawn) {
        QMetaObject::invokeMethod(this, [this, generation, k, drawn] { cellDone(generation, k, drawn); },
                                  Qt::QueuedConnection);
    };
    workers_->submit(std::move(job));
}

void PartPreviewGrid::cellDone(unsigned generation, int cell, bool drawn) {
    // A result from before the last restart would otherwise mark a cell that now stands for
    // another part.
    if (generation != generation_ || cell < 0 || static_cast<size_t>(cell) >= cells_.size()) return;
    Cell& c = cells_[static_cast<size_t>(cell)];
    // Each cell is counted down once only, which keeps pending_ exact for idle().
    if (!c.waiting) return;
    c.waiting = false;
    c.drawn = drawn;
    c.notDrawable = !drawn;
    --pending_;
    update(cellRect(cell));
}

PartHandle PartPreviewGrid::partAt(int cell) const {
    // Answers 0 for an index out of range as well as for an empty cell. Callers pass hitTest() -
    // 1, so a hit of 0, meaning no cell, becomes -1 and ends here too.
    return cell >= 0 && static_cast<size_t>(cell) < cells_.size() ? cells_[static_cast<size_t>(cell)].handle : 0;
}

bool PartPreviewGrid::cellNotDrawable(int cell) const {
    // partAt() comes first because it also checks the range before the cell is indexed;
    // cellDrawn() relies on the same order.
    return partAt(cell) != 0 && cells_[static_cast<size_t>(cell)].notDrawable;
}

bool PartPreviewGrid::cellDrawn(int cell) const { return partAt(cell) != 0 && cells_[static_cast<size_t>(cell)].drawn; }

const Renderer* PartPreviewGrid::cellRenderer(int cell) const {
    // Null until the picture is finished, so no caller reads a renderer that a worker is still
    // drawing into.
    return cellDrawn(cell) ? cells_[static_cast<size_t>(cell)].renderer.get() : nullptr;
}

bool PartPreviewGrid::idle() const { return pending_ == 0; }

QRect PartPreviewGrid::cellRect(int cell) const {
    const CellRect r = layout_.cell(cell);
    return {r.x, r.y, r.size, r.size};
}

void PartPreviewGrid::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    // The widget is marked as painting itself opaquely, so Qt clears nothing beforehand and the
    // whole exposed area has to be filled here.
    p.fillRect(e->rect(), Qt::white);
    for (size_t k = 0; k < cells_.size(); ++k) {
        const Cell& c = cells_[k];
        const QRect r = cellRect(static_cast<int>(k));
        if (!r.intersects(e->rect())) continue;
        if (c.drawn) {
            p.drawImage(r.topLeft(), imageOf(*c.renderer));
        } else if (c.handle != 0 && c.notDrawable) {
            p.setPen(QPen(QColor(255, 0, 0), 3));
            p.drawLine(r.topLeft(), r.bottomRight());
            p.drawLine(r.topRight(), r.bottomLeft());
        }
    }
}

void PartPreviewGrid::resizeEvent(QResizeEvent*) { relayout(); }

// ---- the mouse over the grid

void PartPreviewGrid::setHover(PartHandle h) {
    // The handler hears only of changes, not of each mouse move within one cell.
    if (h == hovered_) return;
    hovered_ = h;
    if (hover_) hover_(h);
}

void PartPreviewGrid::mousePressEvent(QMouseEvent* e) {
    // Cells are counted from 1 here, and 0 means that no left press on a cell is pending.
    pressedCell_ = e->button() == Qt::LeftButton ? hitTest(e->position().toPoint()) : 0;
    pressAt_ = e->position().toPoint();
}

void PartPreviewGrid::mouseMoveEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    setHover(partAt(hitTest(at) - 1));
    if (!(e->buttons() & Qt::LeftButton) || pressedCell_ == 0) return;
    // A press becomes a drag only after the mouse has moved far enough. With a start distance of
    // 10, a move by 4 and 5 pixels adds up to 9 and does not start one.
    if ((at - pressAt_).manhattanLength() < QApplication::startDragDistance()) return;
    const PartHandle h = partAt(pressedCell_ - 1);
    // Cleared before the drag runs, so that further moves do not start a second one for the same
    // press.
    pressedCell_ = 0;
    if (h == 0) return;
    if (dragRunner_) dragRunner_(h);
    else dragLibraryPart(this, h);
}

void PartPreviewGrid::mouseReleaseEvent(QMouseEvent*) { pressedCell_ = 0; }

void PartPreviewGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    const PartHandle h = partAt(hitTest(e->position().toPoint()) - 1);
    if (h != 0 && doubleClicked_) doubleClicked_(h);
}

void PartPreviewGrid::leaveEvent(QEvent*) { setHover(0); }

void PartPreviewGrid::wheelEvent(QWheelEvent* e) {
    // One notch of the wheel is 120. Turning away from the user gives a positive delta, so 240
    // becomes -2, two rows towards the start.
    const int steps = -e->angleDelta().y() / 120;
    if (steps != 0 && wheel_) wheel_(steps);
    e->accept();
}

// ---- the pane

CPartFormView::CPartFormView(QWidget* parent) : QWidget(parent) {
    combo_ = new QComboBox(this);
    combo_->setObjectName("categories");
    grid_ = new PartPreviewGrid(this);
    vbar_ = new QScrollBar(Qt::Vertical, this);
    vbar_->setObjectName("partsBar");
    hbar_ = new QScrollBar(Qt::Horizontal, this);
    hbar_->setObjectName("categoryBar");
    hbar_->setRange(1, kPartGroupCount);
    hbar_->setPageStep(1);
    preview_ = new RotatablePreview(this);
    preview_->setObjectName("partRotatable");
    preview_->hide();

    // Categories count from 1 and combo entries from 0. While syncing_ is set, the change comes
    // from sync() itself, and answering it would call setPosition() again from within.
    connect(combo_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!syncing_ && i >= 0) setPosition(i + 1, 0);
    });
    connect(hbar_, &QScrollBar::valueChanged, this, [this](int v) {
        if (!syncing_) setPosition(v, 0);
    });
    connect(vbar_, &QScrollBar::valueChanged, this, [this](int v) {
        if (!syncing_) setPosition(category_, static_cast<size_t>(std::max(0, v)));
    });
    grid_->setHoverHandler([this](PartHandle h) { hovered(h); });
    grid_->setDoubleClickHandler([this](PartHandle h) { showRotatable(h); });
    grid_->setWheelHandler([this](int rows) { scrollRows(rows); });
}

CPartFormView::~CPartFormView() {
    // Leaves the document's list of views first, so that no notification can reach a pane that is
    // being destroyed.
    attachDocument(nullptr);
    releasePreviewPart();
}

void CPartFormView::attachDocument(CVornCADDoc* doc) {
    if (doc_) doc_->removeView(this);
    doc_ = doc;
    if (doc_) doc_->addView(this);
}

void CPartFormView::setTree(CVCTreeView* tree) {
    tree_ = tree;
    if (tree_) tree_->setFilterHandler([this] { filterChanged(); });
}

void CPartFormView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Deferred to the event loop, so the showing itself is not held up by filling the categories.
    if (!started_) QTimer::singleShot(0, this, [this] { start(); });
}

// The first showing: the categories once the tree has them (else a second later).
void CPartFormView::start() {
    // Several timers may be under way, from repeated showings or from showPart(); the first that
    // finds the tree built does the work, and the others end here.
    if (started_) return;
    if (!tree_ || !tree_->built()) {
        QTimer::singleShot(1000, this, [this] { start(); });
        return;
    }
    started_ = true;
    fillCategories();
    setPosition(category_ > 0 ? category_ : 1, position_);
}

void CPartFormView::fillCategories() {
    // Clearing and filling the combo box changes its current index, which must not be taken for a
    // choice of the user.
    const QSignalBlocker block(combo_);
    combo_->clear();
    for (int g = 1; g <= kPartGroupCount; ++g) combo_->addItem(QString::fromStdString(groupName(g)));
}

// True once the pane has started, no cell waits for its picture and no delayed refresh of the
// sub-models is due.
bool CPartFormView::settled() const { return started_ && grid_->idle() && !documentRefreshPending_; }

void CPartFormView::showCategory(int category) { setPosition(category, 0); }

void CPartFormView::showPart(int category, PartHandle h) {
    if (!started_) start();
    if (category < 1 || category > kPartGroupCount) return;
    std::vector<PartHandle> parts = tree_ ? tree_->shownItems(category) : std::vector<PartHandle>{};
    const auto it = std::find(parts.begin(), parts.end(), h);
    // A part that the tree does not show at present, for example because it is filtered out,
    // leaves the grid at the start of the category.
    setPosition(category, it == parts.end() ? 0 : static_cast<size_t>(it - parts.begin()));
    if (h != 0) setRotatablePart(h);
}

void CPartFormView::refresh() {
    if (category_ == 0) return;
    setPosition(category_, position_);
}

// The tree shows other parts: the category from its start, or the first one with parts left.
void CPartFormView::filterChanged() {
    if (!started_ || category_ == 0) return;
    const int first = tree_->shownItems(category_).empty() ? tree_->firstShownGroup() : 0;
    setPosition(first > 0 ? first : category_, 0);
}

void CPartFormView::clear() {
    // Category 0 means that nothing is shown. onUpdate() looks for it to fill the pane again once
    // the tree is built.
    category_ = 0;
    position_ = 0;
    parts_.clear();
    grid_->clear();
    releasePreviewPart();
    preview_->setModel(nullptr);
    if (windowPreview_) windowPreview_->setModel(nullptr);
}

void CPartFormView::setPosition(int category, size_t position) {
    if (!started_ || category < 1 || category > kPartGroupCount) return;
    category_ = category;
    parts_ = tree_ ? tree_->shownItems(category) : std::vector<PartHandle>{};
    // A position past the end becomes the last part: of 10 parts, position 50 becomes 9. An empty
    // category gives 0, which also avoids taking 1 from an unsigned size of 0.
    position_ = parts_.empty() ? 0 : std::min(position, parts_.size() - 1);
    grid_->setParts(parts_, position_);
    sync();
}

void CPartFormView::sync() {
    syncing_ = true;
    combo_->setCurrentIndex(category_ - 1);
    hbar_->setValue(category_);
    const int cells = std::max(1, grid_->layout().cells());
    const int count = static_cast<int>(parts_.size());
    // The last position still fills the grid: 50 parts in 12 cells scroll from 0 to 38, while 5
    // parts give a range of 0 to 0. The range is set before the value because the bar clamps a
    // value to its current range.
    vbar_->setRange(0, std::max(0, count - cells));
    vbar_->setPageStep(cells);
    vbar_->setSingleStep(std::max(1, grid_->layout().columns));
    vbar_->setValue(static_cast<int>(grid_->firstShown()));
    syncing_ = false;
}

void CPartFormView::scrollRows(int rows) {
    // Goes through the bar, which clamps the value and whose change signal calls setPosition().
    // With 4 columns, 2 rows move by 8 parts.
    vbar_->setValue(vbar_->value() + rows * vbar_->singleStep());
}

void CPartFormView::hovered(PartHandle h) {
    if (!status_) return;
    const PartIndexEntry* e = partIndex().entry(h);
    // When the index has no entry for the handle, an empty text goes out and clears the former
    // caption.
    status_(e ? QString::fromStdString(partCaption(*e)) : QString());
}

// ---- layout

void CPartFormView::resizeEvent(QResizeEvent*) { layoutChildren(); }

void CPartFormView::layoutChildren() {
    hidden_ = width() < kTooSmall || height() < kTooSmall;
    for (QWidget* w : std::initializer_list<QWidget*>{combo_, grid_, vbar_, hbar_}) w->setVisible(!hidden_);
    previewBelow_ = !hidden_ && height() >= kSplitHeight;
    preview_->setVisible(previewBelow_);
    if (hidden_) return;
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int comboHeight = combo_->sizeHint().height();
    // At a height of 400, above the limit of 320, the grid's half ends at 200. With a combo box of
    // 24 and bars of 16 the grid gets 200 - 24 - 16 = 160 pixels, the category bar lies at 184 and
    // the picture fills 200 to 400.
    const int gridBottom = previewBelow_ ? height() / 2 : height();
    combo_->setGeometry(0, 0, width() - bar, comboHeight);
    const int gridHeight = std::max(0, gridBottom - comboHeight - bar);
    grid_->setGeometry(0, comboHeight, width() - bar, gridHeight);
    vbar_->setGeometry(width() - bar, comboHeight, bar, gridHeight);
    hbar_->setGeometry(0, gridBottom - bar, width(), bar);
    if (previewBelow_) preview_->setGeometry(0, gridBottom, width(), height() - gridBottom);
    if (previewBelow_ && window_) window_->hide();
    // Comes last because the parts bar's range and steps depend on the number of cells, which
    // follows from the grid's new size.
    sync();
}

// ---- the rotatable picture

void CPartFormView::ensureWindow() {
    if (window_) return;
    // The pane is the parent and so owns the window. Until the first call windowPreview_ is null,
    // which is why the loops over both pictures test for it.
    window_ = new QDialog(this, Qt::Tool);
    window_->setObjectName("partRotatableWindow");
    windowPreview_ = new RotatablePreview(window_);
    auto* layout = new QVBoxLayout(window_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(windowPreview_);
    window_->resize(240, 200);
}

void CPartFormView::releasePreviewPart() {
    // A non-null model means that one release is owed for previewPart_. Both are reset afterwards,
    // so calling this again does nothing.
    if (previewModel_) partCache().release(previewPart_);
    previewModel_ = nullptr;
    previewPart_ = 0;
}

// Both pictures (the one below the grid and the window's, once made) show the part.
void CPartFormView::setRotatablePart(PartHandle h) {
    for (RotatablePreview* p : {preview_, windowPreview_})
        if (p) p->setModel(nullptr);  // neither may show the part being let go of
    releasePreviewPart();
    // Null for the document's own sub-models and for parts that cannot be read; both pictures are
    // then empty and the window's title is blank.
    previewModel_ = acquireForPicture(h);
    previewPart_ = previewModel_ ? h : 0;
    for (RotatablePreview* p : {preview_, windowPreview_}) {
        if (!p) continue;
        // Each part starts in the orientation that the grid's cells use, whatever way the last one
        // was turned.
        p->setMatrix(settings().orientation(6));
        p->setModel(previewModel_);
    }
    if (!window_) return;
    const PartIndexEntry* e = partIndex().entry(previewPart_);
    window_->setWindowTitle(e ? QString::fromStdString(partCaption(*e)) : QString());
}

void CPartFormView::showRotatable(PartHandle h) {
    // The window has to exist before the part is set, so that its picture and title are filled
    // too.
    if (!previewBelow_) ensureWindow();
    setRotatablePart(h);
    if (!previewBelow_ && previewModel_) window_->show();
}

// ---- the document's notifications

void CPartFormView::onUpdate(ViewHintSet hint) {
    // Tested before hidden_, because a hidden pane also holds cached parts and must release them.
    if (hint & HintLibrary) {
        // The cached parts go next: let go of them now.
        clear();
        return;
    }
    if (hidden_ || (hint & (HintNames | HintSubMode | HintZoom))) return;
    if (hint & HintSettings) {
        // The settings can change the size and number of the cells, so the grid is laid out anew,
        // and sync() then fits the parts bar to it.
        grid_->refresh();
        sync();
        for (RotatablePreview* p : {preview_, windowPreview_})
            if (p && previewModel_) p->redraw(true);
        return;
    }
    if (category_ == 0 && started_ && tree_ && tree_->built()) {
        // After the library changed: back to what the tree has selected.
        const auto [group, h] = tree_->selection();
        showPart(group > 0 ? group : 1, h);
    } else if (category_ == kDocumentGroup && hint != HintSelection) {
        refreshDocumentSoon();
    }
}

// The document's sub-models are drawn on this thread: a burst of changes (a drag sends one for
// every grid step) draws them once, a moment after the last.
void CPartFormView::refreshDocumentSoon() {
    if (documentRefreshPending_) return;
    // While this is set, further changes start no timer of their own, and settled() answers false.
    documentRefreshPending_ = true;
    QTimer::singleShot(kDocumentRefreshMs, this, [this] {
        documentRefreshPending_ = false;
        // Another category may have been chosen during the delay; its cells need no new drawing.
        if (category_ == kDocumentGroup) refresh();
    });
}

}  // namespace talvo
