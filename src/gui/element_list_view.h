// The "Elements" pane: the elements of the active model, one row per element in model order
// (a group's row standing for its members), with the model drop-down above them. Its selection
// and the document's mirror each other; a double click runs Modify, the right button opens the
// element menu, rows are dragged to move the selected elements before another row, and parts
// dragged from the library are dropped before a row. It follows the document's ViewHint
// notifications like the model panes.
#pragma once

#include <QWidget>
#include <optional>

#include "drag_record.h"
#include "edit/document.h"
#include "element_list_model.h"

class QComboBox;
class QItemSelection;
class QLabel;
class QTableView;

namespace talvo {

class ElementTable;

class CListFormView : public QWidget, public DocumentView {
public:
    // Narrower than this or lower than that the pane shows nothing.
    static constexpr int kMinWidth = 10, kMinHeight = 20;

    explicit CListFormView(QWidget* parent = nullptr);
    ~CListFormView() override;
    CListFormView(const CListFormView&) = delete;
    CListFormView& operator=(const CListFormView&) = delete;

    // The document shown (null: none); the list registers as one of its views.
    void attachDocument(CVornCADDoc* doc);
    CVornCADDoc* document() const { return doc_; }
    // Where the context menu and double clicks send their commands (the document when none).
    void setCommandChain(CommandTarget* chain) { chain_ = chain; }

    void onUpdate(ViewHintSet hint) override;

    QTableView* table() const;
    QComboBox* modelChooser() const { return chooser_; }
    const ElementListModel& rows() const { return rows_; }
    bool collapsed() const { return collapsed_; }

    // What a drop of the record before the row does (-1: after the last row); fromThisList
    // tells whether the drag began in this list. False when the drop is refused.
    bool drop(const DragRecord& record, int targetRow, bool fromThisList);
    // Whether a drop of the record would be taken (edit mode, a library part, or rows of this
    // list).
    bool accepts(const DragRecord& record, bool fromThisList) const;
    // The row a drag began at; the table remembers it when a row drag starts.
    void setDragRow(int row) { dragPosition_ = rows_.positionAt(row); }

    // The menu of the right button, filled with the commands' states (the caller owns it).
    QMenu* createContextMenu();

    QSize sizeHint() const override { return {400, 160}; }
    QSize minimumSizeHint() const override { return {10, 10}; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    CommandTarget* target() const;
    void rebuild(bool fromTop);
    void fillModelChooser();
    void showSelection(bool scrollToLast);
    void listSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void modelChosen(int index);
    void modify();
    bool editing() const { return doc_ && doc_->editMode(); }

    CVornCADDoc* doc_ = nullptr;
    CommandTarget* chain_ = nullptr;
    QLabel* label_ = nullptr;
    QComboBox* chooser_ = nullptr;
    ElementTable* table_ = nullptr;
    ElementListModel rows_;
    int dragPosition_ = -1;
    bool updating_ = false;
    bool collapsed_ = false;
};

}  // namespace talvo
