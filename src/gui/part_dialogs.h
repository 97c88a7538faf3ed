// The dialogs of finding parts: "Select Part" of Add Part (every part, model and sub-model by
// number and description, or a file typed or chosen as a custom part) and "Search Part" of the
// part tree's Find command. Each is shown modally and gone when it returns.
#pragma once

#include <QDialog>

#include "common/ui.h"
#include "library/part_tree.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace talvo {

class PartIndex;

class SelectPartDialog : public QDialog {
public:
    // The rows of categories 0, 1 and 2 of the index, sorted by "Part Nr"; the row of the
    // choice's handle is selected (else the first), and the custom name and "Load Part..."
    // are enabled when the choice is custom.
    SelectPartDialog(const PartIndex& index, const PartChoice& choice, QWidget* parent = nullptr);
    // What OK answers: the custom flag and name, or the handle of the selected row (0: none).
    PartChoice choice() const;
    // "Load Part...": the name (without folder) of a file chosen through the Ui's file dialog.
    void loadPart();

    QTreeWidget* list() const { return list_; }
    QLineEdit* filterField() const { return filter_; }
    QCheckBox* customBox() const { return custom_; }
    QLineEdit* customName() const { return name_; }
    QPushButton* loadButton() const { return load_; }

    // Shows the dialog; true with the choice on OK.
    static bool ask(QWidget* parent, PartChoice& choice);

private:
    void fill(const PartIndex& index, PartHandle selected);
    void applyFilter(const QString& text);
    void customToggled(bool on);

    QTreeWidget* list_;
    QLineEdit* filter_;
    QCheckBox* custom_;
    QLineEdit* name_;
    QPushButton* load_;
    const PartIndex& index_;
};

inline constexpr const char* kLoadPartFilter = "Model Files (*.dat)|*.dat|Multipart Files (*.mpd)|*.mpd||";

class SearchPartDialog : public QDialog {
public:
    SearchPartDialog(const PartSearch& search, QWidget* parent = nullptr);
    // The entered text, mode and "Match Case"; the last entry found is kept.
    PartSearch search() const;

    QLineEdit* textField() const { return text_; }
    QRadioButton* numberButton() const { return number_; }
    QRadioButton* textButton() const { return textMode_; }
    QCheckBox* matchCaseBox() const { return matchCase_; }

    // Shows the dialog; true with the entered values on OK.
    static bool ask(QWidget* parent, PartSearch& search);

private:
    PartSearch start_;
    QLineEdit* text_;
    QRadioButton *number_, *textMode_;
    QCheckBox* matchCase_;
};

}  // namespace talvo
