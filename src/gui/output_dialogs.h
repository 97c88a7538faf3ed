// The dialogs of the picture series and of the three reports: "Save Picture Options",
// "Pieces", "Dimensions" and "Comments". Each is built for one showing.
#pragma once

#include <QDialog>

#include "output/picture_series.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTreeWidget;

namespace talvo {

class ElementList;
class PartIndex;

// "Picture of every step" or "Snapshot", "Picture size:" and "Pictures for all sub-models".
class PictureOptionsDialog : public QDialog {
public:
    explicit PictureOptionsDialog(QWidget* parent);
    PictureOptions options() const;
    QRadioButton* snapshot() const { return snapshot_; }
    QComboBox* size() const { return size_; }
    QCheckBox* allModels() const { return all_; }

private:
    QRadioButton *everyStep_ = nullptr, *snapshot_ = nullptr;
    QComboBox* size_ = nullptr;
    QCheckBox* all_ = nullptr;
};

// The pieces of the model, for the whole of it or step by step ("Parts Per Step"), with the total.
class PiecesDialog : public QDialog {
public:
    PiecesDialog(QWidget* parent, const ElementList& model, const PartIndex& index);
    QTreeWidget* list() const { return list_; }
    QCheckBox* perStep() const { return perStep_; }
    QLineEdit* total() const { return total_; }
    // The parts of the whole model, its sub-models taken apart.
    QLineEdit* allParts() const { return allParts_; }

private:
    void fill();

    const ElementList& model_;
    const PartIndex& index_;
    QTreeWidget* list_ = nullptr;
    QCheckBox* perStep_ = nullptr;
    QLineEdit* total_ = nullptr;
    QLineEdit* allParts_ = nullptr;
};

// The size of the model in studs, centimetres and inches.
class DimensionsDialog : public QDialog {
public:
    DimensionsDialog(QWidget* parent, const ElementList& model);
    QTreeWidget* list() const { return list_; }

private:
    QTreeWidget* list_ = nullptr;
};

// The comment texts of the model, with "Show comments of parts" and "Show old style comments".
class CommentsDialog : public QDialog {
public:
    CommentsDialog(QWidget* parent, const ElementList& model);
    QListWidget* list() const { return list_; }
    QCheckBox* parts() const { return parts_; }
    QCheckBox* oldStyle() const { return oldStyle_; }

private:
    void fill();

    const ElementList& model_;
    QListWidget* list_ = nullptr;
    QCheckBox *parts_ = nullptr, *oldStyle_ = nullptr;
};

}  // namespace talvo
