// The pane of the part preview (below the part tree): a category of the tree as a grid of
// part thumbnails that can be dragged into a model pane, with a box of the categories and
// scroll bars through the parts and the categories; and, when the pane is tall enough, a
// rotatable picture of the part chosen in the tree (or double-clicked in the grid) below.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "common/math.h"
#include "common/part_handle.h"
#include "edit/document.h"
#include "render/model_preview.h"
#include "render/preview_grid.h"

class QComboBox;
class QDialog;
class QScrollBar;

namespace talvo {

class CVCTreeView;
class ElementList;
class Renderer;
class RotatablePreview;
class ThumbnailWorkers;

// The grid of thumbnails. Each cell has a renderer of its own; its picture is drawn on worker
// threads and painted as soon as it is done. A part that cannot be loaded shows a red cross.
class PartPreviewGrid : public QWidget {
public:
    explicit PartPreviewGrid(QWidget* parent = nullptr);
    ~PartPreviewGrid() override;

    // Shows the parts from index `first` on (after firstShownIndex). Library parts are drawn
    // on the workers, the document's own sub-models at once on the calling thread.
    void setParts(std::vector<PartHandle> parts, size_t first);
    // Draws every cell again (the settings changed); clear shows nothing and lets go of the
    // parts and the drawing in progress.
    void refresh();
    void clear();

    const PreviewGridLayout& layout() const { return layout_; }
    // The cell under a point, from 1; 0 for none.
    int hitTest(QPoint p) const { return layout_.hitTest(p.x(), p.y()); }
    // The part of a cell (from 0), 0 for none.
    PartHandle partAt(int cell) const;
    bool cellNotDrawable(int cell) const;
    bool cellDrawn(int cell) const;
    const Renderer* cellRenderer(int cell) const;
    // Whether no cell waits for its part or its picture.
    bool idle() const;
    // The index in the parts of the first cell.
    size_t firstShown() const { return first_; }

    // Told the part under the mouse (0: none) as it changes.
    void setHoverHandler(std::function<void(PartHandle)> f) { hover_ = std::move(f); }
    void setDoubleClickHandler(std::function<void(PartHandle)> f) { doubleClicked_ = std::move(f); }
    // Told the rows to scroll by a turn of the mouse wheel (positive: down).
    void setWheelHandler(std::function<void(int)> f) { wheel_ = std::move(f); }
    // What runs the drag of a cell's part (by default a drag and drop with the program's own
    // payload); tests replace it.
    void setDragRunner(std::function<void(PartHandle)> f) { dragRunner_ = std::move(f); }

    QSize sizeHint() const override { return {100, 100}; }
    QSize minimumSizeHint() const override { return {10, 10}; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    struct Cell;
    void relayout();
    void redrawCells();
    void stopDrawing();
    void loadSlice(unsigned generation);
    void loadCell(unsigned generation, int cell, const Mat3& view, const PreviewLook& look);
    void cellDone(unsigned generation, int cell, bool drawn);
    void setHover(PartHandle h);
    QRect cellRect(int cell) const;

    PreviewGridLayout layout_;
    std::vector<Cell> cells_;
    std::vector<PartHandle> parts_;
    size_t position_ = 0, first_ = 0;
    unsigned generation_ = 0;
    size_t nextToLoad_ = 0;
    int pending_ = 0;
    std::unique_ptr<ThumbnailWorkers> workers_;
    PartHandle hovered_ = 0;
    int pressedCell_ = 0;
    QPoint pressAt_;
    std::function<void(PartHandle)> hover_, doubleClicked_, dragRunner_;
    std::function<void(int)> wheel_;
};

class CPartFormView : public QWidget, public DocumentView {
public:
    explicit CPartFormView(QWidget* parent = nullptr);
    ~CPartFormView() override;

    void attachDocument(CVornCADDoc* doc);
    // The tree whose groups are the categories shown.
    void setTree(CVCTreeView* tree);
    // Where the part under the mouse is named (an empty text clears it).
    void setStatusHandler(std::function<void(const QString&)> f) { status_ = std::move(f); }

    // Shows a category (1 to 36) from its first part.
    void showCategory(int category);
    // Shows the category with the part in the top left cell (as far as the last page allows)
    // and in the rotatable picture; a handle of 0 shows the category from its start.
    void showPart(int category, PartHandle h);
    // Reads the category's parts again and redraws.
    void refresh();
    // Shows nothing: no category, no part.
    void clear();
    // Shows a part in the rotatable picture: below the grid when the pane is tall enough, else
    // in a small window of its own. Selecting a part in the tree puts it in the picture below
    // the grid and in that window when it is open, but opens no window.
    void showRotatable(PartHandle h);

    int category() const { return category_; }
    size_t position() const { return position_; }
    PartPreviewGrid* grid() const { return grid_; }
    QComboBox* categories() const { return combo_; }
    QScrollBar* verticalBar() const { return vbar_; }
    QScrollBar* horizontalBar() const { return hbar_; }
    RotatablePreview* rotatable() const { return preview_; }
    // The window of the rotatable picture when the pane is too short for it (null until used).
    QDialog* rotatableWindow() const { return window_; }
    PartHandle rotatablePart() const { return previewPart_; }
    bool previewBelow() const { return previewBelow_; }
    // Whether the pane shows its first category and every thumbnail is drawn (none waits to be
    // drawn again).
    bool settled() const;

    void onUpdate(ViewHintSet hint) override;

    QSize sizeHint() const override { return {100, 100}; }
    QSize minimumSizeHint() const override { return {10, 10}; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void start();
    void fillCategories();
    void filterChanged();
    void setPosition(int category, size_t position);
    void sync();
    void layoutChildren();
    void scrollRows(int rows);
    void hovered(PartHandle h);
    void ensureWindow();
    void setRotatablePart(PartHandle h);
    void releasePreviewPart();
    // Draws the Document category again once the document's changes pause.
    void refreshDocumentSoon();

    QComboBox* combo_;
    PartPreviewGrid* grid_;
    QScrollBar *vbar_, *hbar_;
    RotatablePreview* preview_;
    QDialog* window_ = nullptr;
    RotatablePreview* windowPreview_ = nullptr;
    CVCTreeView* tree_ = nullptr;
    CVornCADDoc* doc_ = nullptr;
    std::vector<PartHandle> parts_;
    int category_ = 0;
    size_t position_ = 0;
    PartHandle previewPart_ = 0;
    ElementList* previewModel_ = nullptr;
    bool started_ = false;
    bool hidden_ = true;
    bool previewBelow_ = false;
    bool syncing_ = false;
    bool documentRefreshPending_ = false;
    std::function<void(const QString&)> status_;
};

}  // namespace talvo
