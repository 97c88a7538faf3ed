// The rows of the element list as a Qt table model over one model of the document: one row
// per element in model order, a group's row standing for its members. Texts are made when a
// row is shown, so a model of 100,000 elements costs only its row index until then.
#pragma once

#include <QAbstractTableModel>
#include <optional>
#include <unordered_map>
#include <vector>

#include "views/element_rows.h"

namespace talvo {

class ElementList;
class ModelElement;

class ElementListModel : public QAbstractTableModel {
public:
    explicit ElementListModel(QObject* parent = nullptr);

    // Shows the rows of the model (null: none).
    void rebuild(const ElementList* model);
    // The rows of these elements were changed in place: their texts are made again.
    void rowsChanged(const std::vector<ModelElement*>& elements);
    const ElementList* model() const { return model_; }

    // The row of an element, -1 when it has none (a group member, or not in the model).
    int rowOf(const ModelElement* e) const;
    // The element and its position in the model for a row; null and -1 outside the rows.
    ModelElement* elementAt(int row) const;
    int positionAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const ElementRow& rowTexts(int row) const;

    const ElementList* model_ = nullptr;
    std::vector<ElementRowEntry> rows_;
    mutable std::unordered_map<const ModelElement*, int> rowOf_;  // made at the first lookup
    mutable std::optional<std::pair<int, ElementRow>> cached_;   // the row shown last
};

}  // namespace talvo
