/*
 * Lays out a fixed grid of panes with QSplitter. A grid of several rows and columns is a vertical
 * splitter holding one horizontal splitter per row, whose columns are kept in step; a single row
 * or column uses the outer splitter alone. Ideal and minimum sizes are only recorded by the info
 * setters and take effect when recalcLayout runs.
 */
#include "cvc_splitter_wnd.h"

#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

namespace talvo {

// Counts below 1 are raised to 1, so the info vectors are never empty, which distribute relies on.
CVCSplitterWnd::CVCSplitterWnd(int rows, int cols, QWidget* parent)
    : QWidget(parent), rows_(std::max(rows, 1)), cols_(std::max(cols, 1)),
      colInfo_(static_cast<size_t>(cols_)), rowInfo_(static_cast<size_t>(rows_)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    outer_ = new QSplitter(rows_ > 1 ? Qt::Vertical : Qt::Horizontal, this);
    layout->addWidget(outer_);
    if (rows_ > 1 && cols_ > 1) {
        for (int r = 0; r < rows_; ++r) {
            auto* row = new QSplitter(Qt::Horizontal, outer_);
            rowSplitters_.push_back(row);
            outer_->addWidget(row);
            // An empty widget holds each cell, so a splitter index always equals the column and
            // setPane has something to replace.
            for (int c = 0; c < cols_; ++c) row->addWidget(new QWidget);
            connect(row, &QSplitter::splitterMoved, this, [this, row] { syncColumnsFrom(row); });
        }
    } else {
        for (int k = 0; k < std::max(rows_, cols_); ++k) outer_->addWidget(new QWidget);
    }
}

// Null means a single column of several rows, where no splitter divides columns and callers turn
// to outer_. The row is not checked here.
QSplitter* CVCSplitterWnd::columnSplitter(int row) const {
    if (!rowSplitters_.empty()) return rowSplitters_[static_cast<size_t>(row)];
    return rows_ == 1 ? outer_ : nullptr;
}

QSplitter* CVCSplitterWnd::rowSplitter() const { return rows_ > 1 ? outer_ : nullptr; }

void CVCSplitterWnd::setPane(int row, int col, QWidget* w) {
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_ || !w) return;
    QSplitter* s = columnSplitter(row);
    int index = col;
    if (!s) {
        s = outer_;
        index = row;
    }
    QWidget* old = s->widget(index);
    s->replaceWidget(index, w);
    // replaceWidget leaves the old pane without an owner, so it is deleted here, but only once
    // control is back in the event loop, as the call may come from that pane itself.
    if (old && old != w) old->deleteLater();
}

QWidget* CVCSplitterWnd::pane(int row, int col) const {
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_) return nullptr;
    if (QSplitter* s = columnSplitter(row)) return s->widget(col);
    return outer_->widget(row);
}

int CVCSplitterWnd::columnWidth(int col) const {
    QSplitter* s = columnSplitter(0);
    if (!s) return col == 0 ? outer_->width() : 0;
    // The first row speaks for all of them, since the rows share their column sizes.
    auto sizes = s->sizes();
    return col >= 0 && col < sizes.size() ? sizes[col] : 0;
}

int CVCSplitterWnd::rowHeight(int row) const {
    QSplitter* s = rowSplitter();
    if (!s) return row == 0 ? outer_->height() : 0;
    auto sizes = s->sizes();
    return row >= 0 && row < sizes.size() ? sizes[row] : 0;
}

void CVCSplitterWnd::setColumnInfo(int col, int ideal, int minimum) {
    if (col < 0 || col >= cols_) return;
    colInfo_[static_cast<size_t>(col)] = {ideal, minimum};
    colsSet_ = true;
}

void CVCSplitterWnd::setRowInfo(int row, int ideal, int minimum) {
    if (row < 0 || row >= rows_) return;
    rowInfo_[static_cast<size_t>(row)] = {ideal, minimum};
    rowsSet_ = true;
}

void CVCSplitterWnd::setColumnStretch(int col, int stretch) {
    for (int r = 0; r < rows_; ++r)
        if (QSplitter* s = columnSplitter(r)) s->setStretchFactor(col, stretch);
}

void CVCSplitterWnd::setRowStretch(int row, int stretch) {
    if (QSplitter* s = rowSplitter()) s->setStretchFactor(row, stretch);
}

// Each pane but the last gets the larger of its ideal and minimum, as far as space remains, and
// the last takes the rest. Ideals 100, 200 and 0 with minimum 30 give 100, 200, 200 for a total of
// 500, and 100, 150, 0 for 250: the total wins over the minimum. A total of 0 means the space is
// unknown and gives 100, 200, 30.
std::vector<int> CVCSplitterWnd::distribute(const std::vector<Info>& info, int total) {
    std::vector<int> sizes;
    int used = 0;
    for (size_t k = 0; k + 1 < info.size(); ++k) {
        int size = std::max(info[k].ideal, info[k].minimum);
        if (total > 0) size = std::min(size, std::max(total - used, 0));
        sizes.push_back(size);
        used += size;
    }
    sizes.push_back(total > 0 ? std::max(total - used, 0) : std::max(info.back().ideal, info.back().minimum));
    return sizes;
}

void CVCSplitterWnd::recalcLayout() {
    if (QSplitter* s = columnSplitter(0); s && cols_ > 1 && colsSet_) {
        // The handles take their share first: three columns in 600 pixels with handles of 5 leave
        // 590.
        int total = s->width() - s->handleWidth() * (cols_ - 1);
        QList<int> sizes;
        // Before the first layout the width may be 0; the wanted sizes are then passed on as they
        // are.
        for (int v : distribute(colInfo_, s->width() > 0 ? total : 0)) sizes.push_back(v);
        for (int r = 0; r < rows_; ++r)
            if (QSplitter* row = columnSplitter(r)) row->setSizes(sizes);
    }
    if (QSplitter* s = rowSplitter(); s && rowsSet_) {
        int total = s->height() - s->handleWidth() * (rows_ - 1);
        QList<int> sizes;
        for (int v : distribute(rowInfo_, s->height() > 0 ? total : 0)) sizes.push_back(v);
        s->setSizes(sizes);
    }
}

// Runs when the user drags a handle in one row. setSizes does not emit splitterMoved, so the other
// rows do not answer back.
void CVCSplitterWnd::syncColumnsFrom(QSplitter* source) {
    auto sizes = source->sizes();
    for (QSplitter* row : rowSplitters_)
        if (row != source) row->setSizes(sizes);
}

}  // namespace talvo
