/*
 * Keeps a flat list of row entries for the model shown and makes the cell texts only when a view
 * asks for them. The element lookup and the texts of one row are caches derived from that list,
 * and rebuild drops both. Changes inside elements go through rowsChanged; adding, removing or
 * reordering elements needs rebuild, because the rows hold plain element pointers and positions.
 */
#include "element_list_model.h"

#include <algorithm>

#include "common/context.h"
#include "geometry/element_list.h"
#include "icons.h"

#include <QColor>

namespace talvo {

ElementListModel::ElementListModel(QObject* parent) : QAbstractTableModel(parent) {}

void ElementListModel::rebuild(const ElementList* model) {
    beginResetModel();
    // The model is not owned and is read again whenever texts are made, so it must live until the
    // next rebuild.
    model_ = model;
    rows_ = model ? elementRows(*model) : std::vector<ElementRowEntry>{};
    rowOf_.clear();
    cached_.reset();
    endResetModel();
}

// Announces one range covering all changed rows: rows 3 and 90 give 3 to 90. Elements without a
// row are skipped, and if none has one nothing is emitted.
void ElementListModel::rowsChanged(const std::vector<ModelElement*>& elements) {
    // Comes before the signal, since a view may ask for the texts while handling it.
    cached_.reset();
    int lo = -1, hi = -1;
    for (const ModelElement* e : elements) {
        const int r = rowOf(e);
        if (r < 0) continue;
        lo = lo < 0 ? r : std::min(lo, r);
        hi = std::max(hi, r);
    }
    if (lo >= 0) emit dataChanged(index(lo, 0), index(hi, kElementListColumnCount - 1));
}

int ElementListModel::rowOf(const ModelElement* e) const {
    // An empty map means not built yet, which is why rebuild clears it.
    if (rowOf_.empty() && !rows_.empty()) {
        rowOf_.reserve(rows_.size());
        for (size_t r = 0; r < rows_.size(); ++r) rowOf_.emplace(rows_[r].element, static_cast<int>(r));
    }
    const auto it = rowOf_.find(e);
    return it == rowOf_.end() ? -1 : it->second;
}

ModelElement* ElementListModel::elementAt(int row) const {
    return row >= 0 && static_cast<size_t>(row) < rows_.size() ? rows_[static_cast<size_t>(row)].element : nullptr;
}

int ElementListModel::positionAt(int row) const {
    return row >= 0 && static_cast<size_t>(row) < rows_.size() ? rows_[static_cast<size_t>(row)].position : -1;
}

int ElementListModel::rowCount(const QModelIndex& parent) const {
    // A table has no child rows, so a valid parent has none.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ElementListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kElementListColumnCount;
}

// The row must exist and the model be set, as data checks first. The reference holds until another
// row is asked for or the cache is reset. Keeping one row is enough for a view that paints cell
// after cell along it.
const ElementRow& ElementListModel::rowTexts(int row) const {
    if (!cached_ || cached_->first != row)
        cached_.emplace(row, elementRow(*rows_[static_cast<size_t>(row)].element, model_->colors.table(), partIndex()));
    return cached_->second;
}

QVariant ElementListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !model_ || index.row() >= rowCount()) return {};
    if (role == Qt::DecorationRole && index.column() == 0) return elementIcon(rowTexts(index.row()).icon);
    const ElementRow& r = rowTexts(index.row());
    // A line kept unreadable stands out in red, its whole text in the tooltip.
    if (role == Qt::ForegroundRole) return r.unreadable ? QVariant(QColor(176, 0, 0)) : QVariant();
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    if (role == Qt::ToolTipRole && r.unreadable) return QString::fromStdString(r.description);
    // The order must match the columns in kElementListColumns, as the column number picks the
    // text.
    const std::string* texts[] = {&r.type, &r.colour, &r.position, &r.rotation, &r.partNumber, &r.description};
    const int column = std::clamp(index.column(), 0, kElementListColumnCount - 1);
    // A tip shows the whole text of a cell too narrow for it, and a part's matrix for its angles.
    if (role == Qt::ToolTipRole && column == kRotationColumn && !r.matrix.empty()) return QString::fromStdString(r.matrix);
    return QString::fromStdString(*texts[column]);
}

QVariant ElementListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kElementListColumnCount)
        return {};
    return QString::fromLatin1(kElementListColumns[section].title);
}

Qt::ItemFlags ElementListModel::flags(const QModelIndex& index) const {
    // The invalid index stands for the space outside the rows; allowing drops there lets something
    // be dropped after the last row.
    if (!index.isValid()) return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

}  // namespace talvo
