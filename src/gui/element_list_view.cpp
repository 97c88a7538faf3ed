/*
 * Keeps a table of the active model's elements in step with the document in both directions.
 * Document changes arrive in onUpdate, which refreshes the selection, the changed texts or the
 * whole list; the user's selection, model choice, commands and drops go back to the document or
 * the command chain. While the pane fills its own widgets updating_ is set, so that the signals
 * this raises are not taken for the user's actions. The table subclass handles the drag events and
 * draws the landing line, but asks the pane whether a record is taken and what its drop does.
 */
#include "element_list_view.h"

#include <QComboBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScopedValueRollback>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "entry_menu.h"
#include "icons.h"

namespace talvo {

namespace {

// The element menu of the list (menu 105).
const std::vector<MenuEntry> kListMenu = {
    {cmd::PartColor, "&Change Color..."},
    {cmd::Modify, "Modify..."},
    {-1, "&Visibility", 5},
    {cmd::Hide, "&Hide"},
    {cmd::Show, "&Show"},
    {cmd::ShowAll, "Show &All"},
    {cmd::Ghost, "&Ghost"},
    {cmd::GhostOff, "Ghost &Off"},
    {-1, "&Add", 8},
    {cmd::AddPart, "&Part..."},
    {cmd::AddStep, "&Step"},
    {cmd::AddComment, "&Comment"},
    {cmd::AddRotationStep, "&Rotation Step..."},
    {cmd::AddRotationEnd, "Rotation &End Step"},
    {cmd::AddBackground, "&Background"},
    {-1, "&Primitive", 5},
    {cmd::AddLine, "&Line..."},
    {cmd::AddTriangle, "&Triangle..."},
    {cmd::AddQuad, "&Quad..."},
    {cmd::AddOptionalLine, "&Optional Line..."},
    {cmd::AddBfc, "&BFC"},
    {cmd::BufferExchange, "Buffer E&xchange"},
};

// The widths of the columns, grown with the window's font from those of a font five pixels a
// character wide; the type column takes the longest type text with its icon.
int columnWidthFor(const QFontMetrics& fm, int column) {
    // The scale never falls below 1: characters 7 pixels wide give 1.4, so a width of 50 becomes
    // 70, while characters 4 pixels wide leave it at 50.
    const double scale = std::max(1.0, fm.averageCharWidth() / 5.0);
    int w = static_cast<int>(kElementListColumns[column].width * scale);
    // The 9 is the icon width set on the table; four more characters leave room around the text.
    if (column == 0) w = std::max(w, fm.horizontalAdvance("Quadrilateral") + 9 + 4 * fm.averageCharWidth());
    return w;
}

Qt::DropAction dropActionFor(const DragRecord& r) {
    return r.kind == static_cast<std::int32_t>(DragKind::LibraryPart) ? Qt::CopyAction : Qt::MoveAction;
}

}  // namespace

// The table of the pane: starts row drags, takes drops and shows where they land.
class ElementTable : public QTableView {
public:
    ElementTable(CListFormView& list, QWidget* parent) : QTableView(parent), list_(list) {}

protected:
    // The dragged position is stored before exec, which returns only once the drag has ended, so
    // drop can compare against it. The result of exec is ignored: the document moves the elements,
    // and no rows are removed here as the base class would do after a move.
    void startDrag(Qt::DropActions) override {
        list_.setDragRow(currentIndex().row());
        auto* drag = new QDrag(this);
        drag->setMimeData(makeDragMimeData({static_cast<std::int32_t>(DragKind::ElementRows), 0}));
        drag->exec(Qt::MoveAction, Qt::MoveAction);
    }

    // The base class is not called, so the dragging state is set here.
    void dragEnterEvent(QDragEnterEvent* e) override {
        if (!take(e)) return;
        setState(DraggingState);
        showTarget(e->position().toPoint());
    }

    // The base class scrolls near the edges; whether the drop is taken is decided here.
    void dragMoveEvent(QDragMoveEvent* e) override {
        QTableView::dragMoveEvent(e);
        if (take(e)) showTarget(e->position().toPoint());
        else hideTarget();
    }

    void dragLeaveEvent(QDragLeaveEvent* e) override {
        QTableView::dragLeaveEvent(e);
        hideTarget();
    }

    // The base class is not called, so its clean-up (auto-scroll, state) is done here first. Below
    // the last row rowAt gives -1, which drop takes as the end of the list.
    void dropEvent(QDropEvent* e) override {
        stopAutoScroll();
        setState(NoState);
        hideTarget();
        const std::optional<DragRecord> r = dragRecordFrom(e->mimeData());
        if (r && list_.drop(*r, rowAt(e->position().toPoint().y()), e->source() == this)) {
            e->setDropAction(dropActionFor(*r));
            e->accept();
        } else {
            e->ignore();
        }
    }

    void paintEvent(QPaintEvent* e) override {
        QTableView::paintEvent(e);
        if (!target_) return;
        QPainter p(viewport());
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.drawLine(0, *target_, viewport()->width(), *target_);
    }

private:
    // Accepts the event when the list takes its record.
    bool take(QDragMoveEvent* e) {
        // Data without a readable record is refused like a record the list does not accept. The
        // source is this table only for drags begun in startDrag.
        const std::optional<DragRecord> r = dragRecordFrom(e->mimeData());
        if (!r || !list_.accepts(*r, e->source() == this)) {
            e->ignore();
            return false;
        }
        e->setDropAction(dropActionFor(*r));
        e->accept();
        return true;
    }

    // A line above the row under the point, or below the last row.
    void showTarget(QPoint at) {
        const int row = rowAt(at.y());
        const int last = model()->rowCount() - 1;
        // With rows 20 high and unscrolled, a point at y 45 lies in row 2 and puts the line at 40;
        // with three rows, a point at 75 is below them all and puts it at 60. An empty table gets
        // it at 0.
        const int y = row >= 0 ? rowViewportPosition(row) : last >= 0 ? rowViewportPosition(last) + rowHeight(last) : 0;
        // An unset target differs from any y, so the first call always draws; further moves within
        // the same row cause no repaint.
        if (target_ != y) {
            target_ = y;
            viewport()->update();
        }
    }

    void hideTarget() {
        if (!target_) return;
        target_.reset();
        viewport()->update();
    }

    CListFormView& list_;
    std::optional<int> target_;
};

CListFormView::CListFormView(QWidget* parent) : QWidget(parent) {
    label_ = new QLabel("Active Model:", this);
    chooser_ = new QComboBox(this);
    chooser_->setObjectName("activeModel");
    chooser_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    table_ = new ElementTable(*this, this);
    table_->setObjectName("elements");
    table_->setModel(&rows_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setSortingEnabled(false);
    table_->setShowGrid(false);
    table_->setWordWrap(false);
    table_->setIconSize(QSize(9, 12));
    table_->setDragEnabled(true);
    table_->setAcceptDrops(true);
    table_->setDragDropMode(QAbstractItemView::DragDrop);
    // The table paints its own landing line, so Qt's indicator stays off.
    table_->setDropIndicatorShown(false);
    table_->setAutoScroll(true);
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
    table_->horizontalHeader()->setHighlightSections(false);
    table_->horizontalHeader()->setSectionsClickable(false);
    table_->horizontalHeader()->setStretchLastSection(true);
    // Needs the model set above, since the header has no columns to size before that.
    for (int c = 0; c < kElementListColumnCount; ++c) table_->setColumnWidth(c, columnWidthFor(table_->fontMetrics(), c));
    // Half a row and one pixel: a font 16 high gives rows of 20 and a margin of 11. It reads the
    // section size, so it must follow the line that sets it.
    table_->setAutoScrollMargin(table_->verticalHeader()->defaultSectionSize() / 2 + 1);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(20);
    top->addWidget(label_);
    top->addWidget(chooser_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(5);
    layout->addLayout(top);
    layout->addWidget(table_, 1);

    // setModel gives the table a new selection model, so this connection must come after it, and
    // would have to be made again if the model were ever replaced.
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& s, const QItemSelection& d) { listSelectionChanged(s, d); });
    connect(table_, &QTableView::doubleClicked, this, [this] { modify(); });
    connect(table_, &QTableView::customContextMenuRequested, this, [this](QPoint at) {
        if (!editing()) return;
        std::unique_ptr<QMenu> menu(createContextMenu());
        menu->exec(table_->viewport()->mapToGlobal(at));
    });
    connect(chooser_, &QComboBox::activated, this, [this](int index) { modelChosen(index); });
}

// Unregisters from the document while the rows and widgets still exist, since detaching also
// empties them. A document must therefore not be destroyed while still attached here.
CListFormView::~CListFormView() { attachDocument(nullptr); }

// Defined here because the conversion to QTableView needs the full ElementTable class, which the
// header only declares.
QTableView* CListFormView::table() const { return table_; }

void CListFormView::attachDocument(CVornCADDoc* doc) {
    if (doc_) doc_->removeView(this);
    doc_ = doc;
    if (doc_) doc_->addView(this);
    rebuild(true);
}

// Null when there is neither a chain nor a document; modify checks editing() first, which implies
// a document.
CommandTarget* CListFormView::target() const { return chain_ ? chain_ : doc_; }

// ---- following the document

void CListFormView::onUpdate(ViewHintSet hint) {
    if (collapsed_ || !doc_) return;
    // Redraw, snapshot and zoom hints end the update even when combined with others; a sub-mode
    // hint does so only when it comes alone.
    if ((hint & (HintRedraw | HintSnapshot | HintZoom)) || hint == HintSubMode) return;
    if (hint & (HintSelection | HintMode)) {
        // NoSelection only stops the user from selecting; showSelection still marks the document's
        // selection through the selection model.
        table_->setSelectionMode(editing() ? QAbstractItemView::ExtendedSelection : QAbstractItemView::NoSelection);
        showSelection(true);
    } else if (hint & HintRows) {
        rows_.rowsChanged(doc_->activeModel().selection);
        showSelection(true);
    } else {
        rebuild(hint & HintNewContent);
    }
}

// The first row shown stays, unless another model is shown or the selection is scrolled to.
void CListFormView::rebuild(bool fromTop) {
    QScopedValueRollback<bool> guard(updating_, true);
    // Read before the rows are replaced. rowAt gives -1 for an empty table, which counts as the
    // top.
    const int first = fromTop ? 0 : std::max(0, table_->rowAt(0));
    fillModelChooser();
    rows_.rebuild(doc_ && !collapsed_ ? &doc_->activeModel() : nullptr);
    if (!doc_ || collapsed_) return;
    table_->setSelectionMode(editing() ? QAbstractItemView::ExtendedSelection : QAbstractItemView::NoSelection);
    showSelection(true);
    if (doc_->activeModel().selection.empty() && first > 0 && first < rows_.rowCount())
        table_->scrollTo(rows_.index(first, 0), QAbstractItemView::PositionAtTop);
}

void CListFormView::fillModelChooser() {
    // The guard restores the former value, not false, so when rebuild calls this, updating_ stays
    // set until rebuild itself ends.
    QScopedValueRollback<bool> guard(updating_, true);
    chooser_->clear();
    if (!doc_) return;
    const ModelSet& set = doc_->models();
    if (set.isMultiPart()) {
        for (const ModelRow& r : set.rows()) chooser_->addItem(QString::fromStdString(r.name));
        chooser_->setCurrentIndex(set.activePosition());
    } else {
        chooser_->addItem(QString::fromStdString(doc_->activeModel().name()));
        chooser_->setCurrentIndex(0);
    }
    chooser_->setEnabled(set.isMultiPart());
}

// The rows of the selected elements in one go, merged into ranges; the last selected one is
// the current row.
void CListFormView::showSelection(bool scrollToLast) {
    // Callers make sure that doc_ is set. The guard stops listSelectionChanged from sending the
    // document's own selection back to it.
    QScopedValueRollback<bool> guard(updating_, true);
    std::vector<int> selectedRows;
    int last = -1;
    for (const ModelElement* e : doc_->activeModel().selection) {
        const int r = rows_.rowOf(e);
        // Elements without a row, such as group members, are left out.
        if (r < 0) continue;
        selectedRows.push_back(r);
        // Taken in selection order, before the sort: rows selected as 9, 3, 5, 4 make row 4
        // current.
        last = r;
    }
    std::sort(selectedRows.begin(), selectedRows.end());
    QItemSelection s;
    const int lastColumn = kElementListColumnCount - 1;
    // Sorted rows 3, 4, 5, 9 become the ranges 3 to 5 and 9 to 9; a row that occurs twice falls
    // into the same range.
    for (size_t k = 0; k < selectedRows.size();) {
        size_t j = k;
        while (j + 1 < selectedRows.size() && selectedRows[j + 1] <= selectedRows[j] + 1) ++j;
        s.select(rows_.index(selectedRows[k], 0), rows_.index(selectedRows[j], lastColumn));
        k = j + 1;
    }
    QItemSelectionModel* model = table_->selectionModel();
    // With no rows found this clears the selection, and the current row then stays as it is.
    model->select(s, QItemSelectionModel::ClearAndSelect);
    if (last < 0) return;
    // NoUpdate moves the current row without touching the ranges just selected.
    model->setCurrentIndex(rows_.index(last, 0), QItemSelectionModel::NoUpdate);
    if (scrollToLast) table_->scrollTo(rows_.index(last, 0));
}

// ---- the user's actions

void CListFormView::listSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    // Only the user's changes in edit mode go on, as differences given in model positions. These
    // can differ from row numbers because a group has a single row.
    if (updating_ || !editing()) return;
    std::vector<int> added, removed;
    for (const QItemSelectionRange& r : deselected)
        for (int row = r.top(); row <= r.bottom(); ++row) removed.push_back(rows_.positionAt(row));
    for (const QItemSelectionRange& r : selected)
        for (int row = r.top(); row <= r.bottom(); ++row) added.push_back(rows_.positionAt(row));
    doc_->listSelectionChanged(added, removed);
}

void CListFormView::modelChosen(int index) {
    if (updating_ || !doc_) return;
    // The chooser counts from 0, selectModel from 1: the third entry asks for model 3. When the
    // document refuses, the chooser is filled again so that it shows the model still active.
    if (!doc_->selectModel(index + 1)) fillModelChooser();
}

void CListFormView::modify() {
    if (editing()) target()->execute(cmd::Modify);
}

QMenu* CListFormView::createContextMenu() { return buildEntryMenu(kListMenu, target(), this); }

// ---- drops

bool CListFormView::accepts(const DragRecord& record, bool fromThisList) const {
    // Rows are taken only from this list because the record does not name them: a row drop moves
    // the document's selection.
    if (!editing()) return false;
    if (record.kind == static_cast<std::int32_t>(DragKind::LibraryPart)) return record.value != 0;
    return record.kind == static_cast<std::int32_t>(DragKind::ElementRows) && record.value == 0 && fromThisList;
}

bool CListFormView::drop(const DragRecord& record, int targetRow, bool fromThisList) {
    if (!accepts(record, fromThisList)) return false;
    const int target = targetRow >= 0 ? rows_.positionAt(targetRow) : -1;
    if (record.kind == static_cast<std::int32_t>(DragKind::LibraryPart)) {
        // The cast through 32 unsigned bits turns a negative value into its bit pattern, so -1
        // becomes 4294967295.
        doc_->addPartByHandle(static_cast<PartHandle>(static_cast<std::uint32_t>(record.value)), target, Vec3(), false);
        return true;
    }
    // The check for target >= 0 keeps a drop after the last row, -1, from matching a dragPosition_
    // that is also -1.
    if (target >= 0 && target == dragPosition_) return true;  // onto its own row: nothing moves
    doc_->moveSelectionBefore(target);
    return true;
}

// ---- layout

void CListFormView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Only crossing the limit rebuilds. At a width of 9 the rows are dropped and onUpdate ignores
    // hints; back at 10 or more, with enough height, everything is read afresh from the document.
    const bool tooSmall = width() < kMinWidth || height() < kMinHeight;
    if (tooSmall == collapsed_) return;
    collapsed_ = tooSmall;
    rebuild(false);
}

}  // namespace talvo
