// A fixed grid of panes with movable dividers: one row or column of panes, or a grid whose
// rows share their column widths. Each column and row has an ideal size and a minimum, which
// recalcLayout applies; the last column and row take what is left.
#pragma once

#include <QWidget>
#include <vector>

class QSplitter;

namespace talvo {

class CVCSplitterWnd : public QWidget {
public:
    CVCSplitterWnd(int rows, int cols, QWidget* parent = nullptr);

    int rowCount() const { return rows_; }
    int columnCount() const { return cols_; }
    // Puts a widget into a cell; the splitter takes ownership and drops the cell's old widget.
    void setPane(int row, int col, QWidget* w);
    QWidget* pane(int row, int col) const;

    int columnWidth(int col) const;
    int rowHeight(int row) const;
    void setColumnInfo(int col, int ideal, int minimum);
    void setRowInfo(int row, int ideal, int minimum);
    // How extra space is shared when the splitter grows (as QSplitter stretch factors).
    void setColumnStretch(int col, int stretch);
    void setRowStretch(int row, int stretch);
    // Applies the ideal sizes to the current size (only in a direction whose sizes were set).
    void recalcLayout();

private:
    struct Info {
        int ideal = 0;
        int minimum = 0;
    };
    QSplitter* columnSplitter(int row) const;  // the splitter that divides the columns of a row
    QSplitter* rowSplitter() const;            // the splitter that divides the rows
    static std::vector<int> distribute(const std::vector<Info>& info, int total);
    void syncColumnsFrom(QSplitter* source);

    int rows_, cols_;
    QSplitter* outer_ = nullptr;
    std::vector<QSplitter*> rowSplitters_;  // grids only: one horizontal splitter per row
    std::vector<Info> colInfo_, rowInfo_;
    bool colsSet_ = false, rowsSet_ = false;
};

}  // namespace talvo
