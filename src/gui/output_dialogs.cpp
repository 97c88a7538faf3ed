/*
 * Builds the dialog that collects the picture options and three read-only reports on one model.
 * The picture dialog just holds choices, which options() reads from its widgets. Pieces and
 * Comments compute their rows in fill(), run once at the end of the constructor and again at every
 * toggle of a check box, so the list follows the boxes. Dimensions has nothing to switch and fills
 * its list while it is constructed.
 */
#include "output_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "output/reports.h"
#include "qt_text.h"
#include "simple_dialogs.h"

namespace talvo {

namespace {

// A read-only report list.
QTreeWidget* reportList(QWidget* parent) {
    // Rows have no children, so the root decoration goes; without focus, the Tab key passes the
    // list by and stays with the boxes and buttons.
    auto* list = new QTreeWidget(parent);
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    return list;
}

// Numbers sit at the right of their column.
void alignNumbers(QTreeWidgetItem* item, int columns) {
    // Aligns the leading columns, so numeric cells must come first in a row.
    for (int c = 0; c < columns; ++c) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
}

}  // namespace

// ---- Save Picture Options

PictureOptionsDialog::PictureOptionsDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Save Picture Options");
    // Radio buttons with the same parent exclude each other in Qt, so these two need no button
    // group and options() can read snapshot_ alone.
    everyStep_ = new QRadioButton("Picture of every step", this);
    snapshot_ = new QRadioButton("Snapshot", this);
    everyStep_->setChecked(true);
    size_ = new QComboBox(this);
    // Entries go in by table order, because options() uses the combo box index directly as an
    // index into kPictureSizes; sorting or filtering them here would return the wrong size.
    for (const PictureSize& s : kPictureSizes) size_->addItem(s.text);
    size_->setCurrentIndex(2);
    all_ = new QCheckBox("Pictures for all sub-models", this);
    all_->setChecked(true);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(new QLabel("Picture size:", this));
    sizeRow->addWidget(size_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(everyStep_);
    layout->addWidget(snapshot_);
    layout->addLayout(sizeRow);
    layout->addWidget(all_);
    layout->addWidget(okCancel(*this));
}

PictureOptions PictureOptionsDialog::options() const {
    PictureOptions o;
    o.snapshot = snapshot_->isChecked();
    // currentIndex() is -1 when nothing is selected; raising it to 0 before the cast picks the
    // first size instead of turning -1 into a huge index.
    const PictureSize& s = kPictureSizes[static_cast<size_t>(std::max(size_->currentIndex(), 0))];
    o.width = s.width;
    o.height = s.height;
    o.allModels = all_->isChecked();
    return o;
}

// ---- Pieces

PiecesDialog::PiecesDialog(QWidget* parent, const ElementList& model, const PartIndex& index)
    : QDialog(parent), model_(model), index_(index) {
    setWindowTitle("Pieces");
    list_ = reportList(this);
    list_->setMinimumSize(640, 300);
    perStep_ = new QCheckBox("Parts Per Step", this);
    // fill() reads the box itself, so the bool of the signal is dropped.
    connect(perStep_, &QCheckBox::toggled, this, &PiecesDialog::fill);
    total_ = new QLineEdit(this);
    total_->setReadOnly(true);
    total_->setMaximumWidth(90);
    allParts_ = new QLineEdit(this);
    allParts_->setReadOnly(true);
    allParts_->setMaximumWidth(90);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Total number of pieces:", this));
    row->addWidget(total_);
    row->addWidget(new QLabel("Parts with sub-models expanded:", this));
    row->addWidget(allParts_);
    row->addStretch(1);
    row->addWidget(perStep_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(row);
    layout->addWidget(okOnly(*this));
    // Has to come last: fill() reads perStep_ and writes to list_, total_ and allParts_, which
    // must exist by then.
    fill();
}

// Computes the whole report anew, since the per-step switch changes how piecesReport() forms the
// rows as well as which cells they have.
void PiecesDialog::fill() {
    const bool perStep = perStep_->isChecked();
    const PiecesReport report = piecesReport(model_, index_, perStep);
    list_->clear();
    QStringList columns{"Num", "Color", "Part-Nr", "Description"};
    if (perStep) columns.prepend("Step");
    list_->setHeaderLabels(columns);
    const int widths[] = {50, 50, 100, 100, 300};
    // The first width belongs to "Step". Without that column the index moves up by one, so "Num"
    // takes widths[1] = 50 and "Description" takes widths[4] = 300, the same as with it.
    for (int i = 0; i < columns.size(); ++i) list_->setColumnWidth(i, widths[i + (perStep ? 0 : 1)]);
    for (const PiecesRow& r : report.rows) {
        QStringList cells{QString::number(r.count), qs(r.colour), qs(r.part), qs(r.description)};
        if (perStep) cells.prepend(QString::number(r.step));
        // Constructing the item with the list as parent appends it and hands over ownership.
        auto* item = new QTreeWidgetItem(list_, cells);
        // The leading numbers are step and count, or the count alone.
        alignNumbers(item, perStep ? 2 : 1);
    }
    total_->setText(QString::number(report.total));
    allParts_->setText(QString::number(report.allParts));
}

// ---- Dimensions

DimensionsDialog::DimensionsDialog(QWidget* parent, const ElementList& model) : QDialog(parent) {
    setWindowTitle("Dimensions");
    list_ = reportList(this);
    list_->setHeaderLabels({"Units", "Width", "Depth", "Height"});
    const int widths[] = {90, 70, 70, 70};
    // The columns add up to 90 + 3 * 70 = 300, which fits the minimum width of 310 set below, so
    // the horizontal scroll bar can stay off.
    for (int c = 0; c < 4; ++c) list_->setColumnWidth(c, widths[c]);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (const DimensionsRow& row : dimensionsRows(modelDimensions(model))) {
        // The cells follow the order of values, which must match the header: width, depth, height.
        auto* item = new QTreeWidgetItem(list_, {qs(row.units), qs(row.values[0]), qs(row.values[1]), qs(row.values[2])});
        // Starts at 1 because column 0 holds the name of the unit, which stays at the left.
        for (int c = 1; c < 4; ++c) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    list_->setMinimumSize(310, 110);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(okOnly(*this));
}

// ---- Comments

CommentsDialog::CommentsDialog(QWidget* parent, const ElementList& model) : QDialog(parent), model_(model) {
    setWindowTitle("Comments");
    list_ = new QListWidget(this);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setMinimumSize(440, 240);
    parts_ = new QCheckBox("Show comments of parts", this);
    oldStyle_ = new QCheckBox("Show old style comments", this);
    for (QCheckBox* c : {parts_, oldStyle_}) connect(c, &QCheckBox::toggled, this, &CommentsDialog::fill);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addWidget(parts_);
    layout->addWidget(oldStyle_);
    layout->addWidget(okOnly(*this));
    // Runs after both boxes exist, as fill() reads them for the first list.
    fill();
}

void CommentsDialog::fill() {
    // Without this, every toggle would append the comments again below the old ones. A model with
    // no matching comments leaves the list empty.
    list_->clear();
    for (const std::string& text : modelComments(model_, parts_->isChecked(), oldStyle_->isChecked()))
        list_->addItem(qs(text));
}

}  // namespace talvo
