/*
 * Builds three modal dialogs and turns typed colour text into a number. The dialog functions fill
 * their widgets from the caller's values, run exec and write back only after it returns Accepted.
 * The BFC and buffer dialogs read their widgets once, at the end. The position dialog edits a
 * working copy of the entry instead: its buttons read the fields into the copy, let the entry
 * convert itself and show the result in the fields again.
 */
#include "editing_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <charconv>

#include "color/color_table.h"
#include "common/context.h"
#include "edit/document.h"
#include "edit/position_entry.h"
#include "simple_dialogs.h"
#include "qt_text.h"

namespace talvo {

namespace {

// The text has ten significant digits, so 1/3 appears as 0.3333333333 and reading the field back
// gives that rounded number.
QLineEdit* numberEdit(QWidget* parent, double v, const QString& name) {
    auto* e = new QLineEdit(QString::number(v, 'g', 10), parent);
    e->setObjectName(name);
    e->setMaximumWidth(90);
    return e;
}

// The field's number, or not a number when it holds none.
double fieldValue(const QLineEdit* e) {
    double v = 0;
    // NaN keeps an unreadable field apart from a typed 0.
    return readNumberField(e->text().toStdString(), v) ? v : std::nan("");
}

}  // namespace

// Only spaces are trimmed, and a sign is refused because from_chars takes none for an unsigned
// type. "0x10" and " 16 " both give 16.
std::optional<int32_t> parseColorNumber(const std::string& text) {
    std::string t = text;
    while (!t.empty() && t.front() == ' ') t.erase(t.begin());
    while (!t.empty() && t.back() == ' ') t.pop_back();
    int base = 10;
    // A bare "0x" is too short to count as a prefix; it stays decimal, the parse stops at the "x"
    // and the text is refused.
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        base = 16;
        t = t.substr(2);
    }
    if (t.empty()) return std::nullopt;
    uint64_t v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v, base);
    // The three tests refuse text without leading digits or beyond 64 bits, leftovers as in "12a",
    // and numbers above the limit. The limit fits a signed 32-bit value, so the cast below loses
    // nothing.
    if (ec != std::errc() || end != t.data() + t.size() || v > 0x7FFFFFFu) return std::nullopt;
    return static_cast<int32_t>(v);
}

// The combo box indices are themselves the stored numbers, so the order of the items must not
// change. A value outside the list is clamped: a certify of 7 shows CERTIFIED, and OK then stores
// 2.
bool askBfc(QWidget* parent, BfcChoice& choice) {
    QDialog dlg(parent);
    dlg.setWindowTitle("BFC Statement Data");
    auto* spec = new QComboBox(&dlg);
    spec->addItems({"NOT SET", "UNCERTIFIED", "CERTIFIED"});
    auto* clip = new QComboBox(&dlg);
    clip->addItems({"NOT SET", "NO CLIP", "CLIP"});
    auto* winding = new QComboBox(&dlg);
    winding->addItems({"NOT SET", "CCW", "CW", "NOWIND"});
    auto* invert = new QCheckBox("Invert next", &dlg);
    spec->setCurrentIndex(std::clamp(choice.certify, 0, 2));
    clip->setCurrentIndex(std::clamp(choice.clip, 0, 2));
    winding->setCurrentIndex(std::clamp(choice.winding, 0, 3));
    invert->setChecked(choice.invertNext);
    // Under NOT SET the other three widgets are only disabled: they keep their values, and OK
    // stores those too.
    auto enable = [=] {
        const bool on = spec->currentIndex() != 0;
        clip->setEnabled(on);
        winding->setEnabled(on);
        invert->setEnabled(on);
    };
    // The first call is made by hand, since the indices were set before the signal was connected.
    enable();
    QObject::connect(spec, &QComboBox::currentIndexChanged, &dlg, enable);
    auto* form = new QFormLayout(&dlg);
    form->addRow("Specification:", spec);
    form->addRow("Clipping:", clip);
    form->addRow("Winding:", winding);
    form->addRow(invert);
    form->addRow(okCancel(dlg));
    if (dlg.exec() != QDialog::Accepted) return false;
    choice = BfcChoice{spec->currentIndex(), clip->currentIndex(), winding->currentIndex(), invert->isChecked()};
    return true;
}

// The letter is an index, 0 for A up to 7 for H; a value outside that range is clamped before it
// is shown.
bool askBufferExchange(QWidget* parent, int& letter, bool& retrieve) {
    QDialog dlg(parent);
    dlg.setWindowTitle("Buffer Exchange");
    auto* buffer = new QComboBox(&dlg);
    for (char c = 'A'; c <= 'H'; ++c) buffer->addItem(QString(QChar(c)));
    buffer->setCurrentIndex(std::clamp(letter, 0, 7));
    auto* get = new QCheckBox("Retrieve", &dlg);
    get->setChecked(retrieve);
    auto* form = new QFormLayout(&dlg);
    form->addRow("Buffer:", buffer);
    form->addRow(get);
    form->addRow(okCancel(dlg));
    if (dlg.exec() != QDialog::Accepted) return false;
    // A combo box without a selection reports -1, which must not reach the caller as a buffer
    // index.
    letter = std::max(0, buffer->currentIndex());
    retrieve = get->isChecked();
    return true;
}

namespace {

// A field with its label before it at (row, column); the label names the field as its buddy.
void addLabelled(QGridLayout& grid, int row, int column, const char* text, QLineEdit* field) {
    auto* label = new QLabel(text, grid.parentWidget());
    label->setBuddy(field);
    grid.addWidget(label, row, column);
    grid.addWidget(field, row, column + 1);
}

// The three fields of a vector in a row, labelled "X:", "Y:" and "Z:".
void addXyzRow(QGridLayout& grid, int row, QLineEdit* const fields[3]) {
    const char* names[] = {"X:", "Y:", "Z:"};
    // Each label and field pair takes two columns: X in 0 and 1, Y in 2 and 3, Z in 4 and 5. That
    // fills the six columns the check box spans.
    for (int k = 0; k < 3; ++k) addLabelled(grid, row, 2 * k, names[k], fields[k]);
}

// A group box of the dialog with its check box across the first row; the box's grid.
QGridLayout* groupGrid(QDialog& dlg, const char* title, QCheckBox* use) {
    auto* box = new QGroupBox(title, &dlg);
    auto* grid = new QGridLayout(box);
    // Adding a widget to the grid also makes the group box its parent, so the fields can be
    // created on the dialog first.
    grid->addWidget(use, 0, 0, 1, 6);
    return grid;
}

}  // namespace

// The lambdas below capture locals by reference, which holds because they run only while this
// function is still on the stack, directly or from exec.
bool askPositionEntry(QWidget* parent, PositionEntry& entry) {
    QDialog dlg(parent);
    dlg.setWindowTitle("Enter Position & Orientation");
    PositionEntry work = entry;
    auto* usePos = new QCheckBox("Use position values", &dlg);
    auto* useVec = new QCheckBox("Use rotation vector values", &dlg);
    auto* useMat = new QCheckBox("Use rotation matrix values", &dlg);
    auto* absolute = new QCheckBox("Absolute", &dlg);
    QLineEdit* pos[3] = {numberEdit(&dlg, work.position.x, "px"), numberEdit(&dlg, work.position.y, "py"),
                         numberEdit(&dlg, work.position.z, "pz")};
    QLineEdit* vec[3] = {numberEdit(&dlg, work.vector.x, "vx"), numberEdit(&dlg, work.vector.y, "vy"),
                         numberEdit(&dlg, work.vector.z, "vz")};
    QLineEdit* angle = numberEdit(&dlg, work.angle, "angle");
    auto* matrix = new QLineEdit(qs(work.matrixText), &dlg);
    matrix->setObjectName("matrix");
    auto* toMat = new QPushButton("Vec.->Mat.", &dlg);
    auto* toVec = new QPushButton("Mat.->Vec.", &dlg);
    usePos->setChecked(work.usePosition);
    useVec->setChecked(work.useVector);
    useMat->setChecked(work.useMatrix);
    absolute->setChecked(work.absolute);
    absolute->setEnabled(work.absoluteEnabled);

    // Takes the typed values into the working copy. The vector and matrix flags are left out
    // because their click handlers already keep them current through the entry's setters.
    auto read = [&] {
        work.position = Vec3(fieldValue(pos[0]), fieldValue(pos[1]), fieldValue(pos[2]));
        work.vector = Vec3(fieldValue(vec[0]), fieldValue(vec[1]), fieldValue(vec[2]));
        work.angle = fieldValue(angle);
        work.matrixText = matrix->text().toStdString();
        work.usePosition = usePos->isChecked();
        work.absolute = absolute->isChecked();
    };
    auto* notRotation = new QLabel(qs(kNotARotation), &dlg);
    notRotation->setObjectName("notRotation");
    notRotation->setWordWrap(true);
    notRotation->setVisible(!work.matrixIsRotation);
    auto showRotation = [&] {
        for (int k = 0; k < 3; ++k) vec[k]->setText(QString::number(work.vector[k], 'g', 10));
        angle->setText(QString::number(work.angle, 'g', 10));
        matrix->setText(qs(work.matrixText));
        notRotation->setVisible(!work.matrixIsRotation);
    };
    // Separate from showRotation because the two conversion buttons refresh only the rotation
    // fields.
    auto showPosition = [&] {
        for (int k = 0; k < 3; ++k) pos[k]->setText(QString::number(work.position[k], 'g', 10));
    };
    // Looks at the check boxes, not at the working copy, so a handler must update the partner box
    // before calling it.
    auto enable = [&] {
        for (auto* e : pos) e->setEnabled(usePos->isChecked());
        for (auto* e : vec) e->setEnabled(useVec->isChecked());
        angle->setEnabled(useVec->isChecked());
        matrix->setEnabled(useMat->isChecked());
    };
    QObject::connect(usePos, &QCheckBox::toggled, &dlg, enable);
    // The entry decides what the matrix flag becomes, and its box follows. Listening to clicked
    // matters here: setChecked does not emit it, so the two handlers cannot set each other off.
    QObject::connect(useVec, &QCheckBox::clicked, &dlg, [&](bool on) {
        work.setUseVector(on);
        useMat->setChecked(work.useMatrix);
        enable();
    });
    QObject::connect(useMat, &QCheckBox::clicked, &dlg, [&](bool on) {
        work.setUseMatrix(on);
        useVec->setChecked(work.useVector);
        enable();
    });
    QObject::connect(toMat, &QPushButton::clicked, &dlg, [&] {
        // Without this the conversion would work on the values of the last read and showRotation
        // would overwrite what was typed since.
        read();
        work.vectorToMatrix();
        showRotation();
    });
    QObject::connect(toVec, &QPushButton::clicked, &dlg, [&] {
        read();
        work.matrixToVector();
        showRotation();
    });
    QObject::connect(absolute, &QCheckBox::clicked, &dlg, [&](bool on) {
        read();
        work.setAbsolute(on);
        // Switching between absolute and relative replaces the position as well as the rotation,
        // so both are shown again.
        showPosition();
        showRotation();
    });
    enable();

    QGridLayout* position = groupGrid(dlg, "Position", usePos);
    addXyzRow(*position, 1, pos);
    QGridLayout* vector = groupGrid(dlg, "Rotation Vector", useVec);
    addXyzRow(*vector, 1, vec);
    addLabelled(*vector, 2, 0, "Angle:", angle);
    QGridLayout* matrixGrid = groupGrid(dlg, "Rotation Matrix", useMat);
    matrixGrid->addWidget(matrix, 1, 0, 1, 6);
    matrixGrid->addWidget(notRotation, 2, 0, 1, 6);
    auto* convert = new QHBoxLayout;
    convert->addWidget(toMat);
    convert->addWidget(toVec);
    convert->addStretch(1);
    convert->addWidget(absolute);
    auto* layout = new QVBoxLayout(&dlg);
    // The parent widget of each grid is its group box, which is what the dialog stacks.
    for (QGridLayout* g : {position, vector, matrixGrid}) layout->addWidget(g->parentWidget());
    layout->addLayout(convert);
    // Reading first makes accept judge what the fields hold now, not what a button read earlier.
    layout->addWidget(okCancelChecked(dlg, [&] {
        read();
        return work.accept();
    }));
    if (dlg.exec() != QDialog::Accepted) return false;
    entry = work;
    return true;
}

}  // namespace talvo
