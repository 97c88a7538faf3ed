/*
 * Lets the user pick a part, from a sorted list or as a custom file name, and enter the terms of a
 * part search. In both dialogs ask() builds the dialog from the caller's value, runs it modally
 * and writes the value back only when it is accepted, so Cancel leaves it as it was. The part list
 * is filled once from the index, and each row carries its part's handle. Filtering only hides
 * rows, and the answer is read from the selected row's handle.
 */
#include "part_dialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <filesystem>

#include "common/context.h"
#include "library/part_index.h"
#include "library/scan.h"
#include "qt_text.h"
#include "simple_dialogs.h"

namespace talvo {

namespace {

// A row of the part list; both columns sort without regard to case, and a cell's tip shows
// its whole text.
class PartRow : public QTreeWidgetItem {
public:
    // The handle is kept in column 0 under the user role, where rowHandle() reads it back, so
    // sorting and hiding cannot part a row from its part.
    PartRow(const PartIndexEntry& e, PartHandle h) : QTreeWidgetItem({qs(e.name), qs(e.description)}) {
        setData(0, Qt::UserRole, static_cast<qulonglong>(h));
    }
    QVariant data(int column, int role) const override {
        return role == Qt::ToolTipRole ? QTreeWidgetItem::data(column, Qt::DisplayRole) : QTreeWidgetItem::data(column, role);
    }
    bool operator<(const QTreeWidgetItem& other) const override {
        // A row that is in no tree has no sort column to ask for and compares by part number.
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        // The comparison is by text, not by number: "3001" comes before "302" because '0' is less
        // than '2' at the third character.
        return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
    }
};

// A library file that only says where its part moved ("~Moved to 3001"): Add Part follows
// such a file to the part itself, so the list does not offer it.
bool isMovedStub(const PartIndexEntry& e) { return e.description.rfind(kMovedPrefix, 0) == 0; }

// No row gives 0, the handle that stands for no part.
PartHandle rowHandle(const QTreeWidgetItem* item) {
    return item ? static_cast<PartHandle>(item->data(0, Qt::UserRole).toULongLong()) : 0;
}

}  // namespace

// ---- Select Part

SelectPartDialog::SelectPartDialog(const PartIndex& index, const PartChoice& choice, QWidget* parent)
    : QDialog(parent), index_(index) {
    setWindowTitle("Select Part");
    filter_ = new QLineEdit(this);
    filter_->setObjectName("filter");
    filter_->setPlaceholderText("Filter: part number or words of the description");
    filter_->setClearButtonEnabled(true);
    list_ = new QTreeWidget(this);
    list_->setObjectName("parts");
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setHeaderLabels({"Part Nr", "Description"});
    list_->setColumnWidth(0, 110);
    fill(index, choice.handle);

    custom_ = new QCheckBox("Custom Part", this);
    custom_->setObjectName("custom");
    name_ = new QLineEdit(qs(choice.name), this);
    name_->setObjectName("name");
    load_ = new QPushButton("Load Part...", this);
    load_->setObjectName("load");
    custom_->setChecked(choice.custom);
    // Called by hand because the toggled signal is connected only further down, and an unchecked
    // box would not send it anyway.
    customToggled(choice.custom);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(filter_);
    layout->addWidget(list_, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(custom_);
    row->addWidget(name_, 1);
    row->addWidget(load_);
    layout->addLayout(row);
    layout->addWidget(okCancel(*this));
    // Wide enough for the long descriptions of the library (the description column takes
    // what the part numbers leave).
    resize(640, 520);

    connect(filter_, &QLineEdit::textChanged, this, [this](const QString& t) { applyFilter(t); });
    connect(custom_, &QCheckBox::toggled, this, [this](bool on) { customToggled(on); });
    connect(load_, &QPushButton::clicked, this, [this] { loadPart(); });
    connect(list_, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
    // Sorting by another column moves the current row, so it is scrolled back into view. This is
    // connected after fill() has enabled sorting, so the rows are already in their new order when
    // it runs.
    connect(list_->header(), &QHeaderView::sortIndicatorChanged, this, [this] {
        if (list_->currentItem()) list_->scrollToItem(list_->currentItem());
    });
}

void SelectPartDialog::fill(const PartIndex& index, PartHandle selected) {
    QList<QTreeWidgetItem*> rows;
    QTreeWidgetItem* current = nullptr;
    for (int category : {kCategoryParts, kCategoryModels, kCategoryDocument}) {
        // Numbers within a category start at 1, so the last one is count() itself.
        for (size_t k = 1; k <= index.count(category); ++k) {
            const PartHandle h = makePartHandle(category, static_cast<uint32_t>(k));
            const PartIndexEntry* e = index.entry(h);
            if (!e || isMovedStub(*e)) continue;
            rows.append(new PartRow(*e, h));
            // A selected handle whose row was skipped above, such as that of a moved part, finds
            // no match, and the first row is taken instead.
            if (h == selected && selected != 0) current = rows.back();
        }
    }
    // All rows go in before sorting is enabled, so the list is sorted once and not at each
    // insertion. The tree owns the rows from here on.
    list_->addTopLevelItems(rows);
    list_->setSortingEnabled(true);
    list_->sortByColumn(0, Qt::AscendingOrder);
    // Taken after the sort, so this is the first row as shown. It is null when the index has no
    // rows to offer.
    if (!current) current = list_->topLevelItem(0);
    if (!current) return;
    list_->setCurrentItem(current);
    list_->scrollToItem(current, QAbstractItemView::PositionAtCenter);
}

void SelectPartDialog::applyFilter(const QString& text) {
    const PartFilter filter(text.toStdString());
    QTreeWidgetItem* firstShown = nullptr;
    for (int k = 0; k < list_->topLevelItemCount(); ++k) {
        QTreeWidgetItem* row = list_->topLevelItem(k);
        const bool shown = filter.empty() || filter.matches(index_, rowHandle(row));
        // Touches only rows whose state changes: hidden equal to shown means that the row is
        // hidden but matches, or visible but does not.
        if (row->isHidden() == shown) row->setHidden(!shown);
        if (shown && !firstShown) firstShown = row;
    }
    QTreeWidgetItem* current = list_->currentItem();
    // The current row stays while it still matches; otherwise the first visible row takes its
    // place. When nothing matches, the current row is left alone.
    if ((!current || current->isHidden()) && firstShown) list_->setCurrentItem(firstShown);
    if (list_->currentItem()) list_->scrollToItem(list_->currentItem());
}

void SelectPartDialog::customToggled(bool on) {
    name_->setEnabled(on);
    load_->setEnabled(on);
}

void SelectPartDialog::loadPart() {
    FileDialogRequest request;
    request.title = "Open File";
    request.filter = kLoadPartFilter;
    const std::optional<std::string> path = ui().chooseFile(request);
    // Only the last part of the path is kept: "/models/wheel.dat" becomes "wheel.dat". A cancelled
    // file dialog leaves the name as it was.
    if (path) name_->setText(qs(std::filesystem::path(*path).filename().string()));
}

PartChoice SelectPartDialog::choice() const {
    PartChoice c;
    c.custom = custom_->isChecked();
    // The name is answered even when the box is not checked, so a typed name is there again if the
    // same choice is passed to the next showing.
    c.name = name_->text().toStdString();
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    // The selected row counts only without the custom flag; with it the handle keeps its default.
    if (!c.custom && !selected.isEmpty()) c.handle = rowHandle(selected.front());
    return c;
}

bool SelectPartDialog::ask(QWidget* parent, PartChoice& choice) {
    SelectPartDialog dlg(partIndex(), choice, parent);
    if (dlg.exec() != QDialog::Accepted) return false;
    choice = dlg.choice();
    return true;
}

// ---- Search Part

SearchPartDialog::SearchPartDialog(const PartSearch& search, QWidget* parent) : QDialog(parent), start_(search) {
    setWindowTitle("Search Part");
    text_ = new QLineEdit(qs(search.text), this);
    text_->setObjectName("text");
    number_ = new QRadioButton("Search Part Number", this);
    textMode_ = new QRadioButton("Search Text", this);
    (search.mode == SearchMode::PartNumber ? number_ : textMode_)->setChecked(true);
    matchCase_ = new QCheckBox("Match Case", this);
    matchCase_->setChecked(search.matchCase);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow("Search for", text_);
    layout->addLayout(form);
    layout->addWidget(number_);
    layout->addWidget(textMode_);
    layout->addWidget(matchCase_);
    layout->addWidget(okCancel(*this));
    // With the old text selected, typing replaces it at once.
    text_->selectAll();
}

PartSearch SearchPartDialog::search() const {
    // Starting from the value passed in keeps the fields that the dialog has no control for.
    PartSearch s = start_;
    s.text = text_->text().toStdString();
    // The two radio buttons share a parent and exclude each other, so asking one of them is
    // enough.
    s.mode = number_->isChecked() ? SearchMode::PartNumber : SearchMode::Text;
    s.matchCase = matchCase_->isChecked();
    return s;
}

bool SearchPartDialog::ask(QWidget* parent, PartSearch& search) {
    SearchPartDialog dlg(search, parent);
    if (dlg.exec() != QDialog::Accepted) return false;
    search = dlg.search();
    return true;
}

}  // namespace talvo
