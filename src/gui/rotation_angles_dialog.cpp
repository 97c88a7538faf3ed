/*
 * Lets the user enter three rotation angles and a mode and try them in a preview. Typed values and
 * mode clicks go through updatePreview to the picture, and a finished drag comes back through
 * turned into the fields. OK checks the fields and stores them in accepted_; askRotationAngles
 * hands the result to the caller only after that.
 */
#include "rotation_angles_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "app/settings.h"
#include "common/context.h"
#include "edit/position_entry.h"
#include "rotatable_preview.h"
#include "simple_dialogs.h"

namespace talvo {

namespace {

// Up to ten significant digits without trailing zeros: 90 shows as "90", and 0.1 + 0.2 as "0.3".
QString angleText(double v) { return QString::number(v, 'g', 10); }

}  // namespace

RotationAnglesDialog::RotationAnglesDialog(const Vec3& angles, int mode, const ElementList* model, QWidget* parent)
    : QDialog(parent), accepted_(angles) {
    setWindowTitle("Enter Rotation Angles");
    auto* form = new QFormLayout;
    const char* names[] = {"X", "Y", "Z"};
    for (int a = 0; a < 3; ++a) {
        fields_[a] = new QLineEdit(angleText(angles[a]), this);
        fields_[a]->setObjectName(names[a]);
        fields_[a]->setMaximumWidth(90);
        // textEdited fires for typing but not for setText, so angles written by showAngles do not
        // count as stale.
        connect(fields_[a], &QLineEdit::textEdited, this, [this] { stale_ = true; });
        // This also fires when a field merely loses the focus; the flag avoids a needless redraw
        // then.
        connect(fields_[a], &QLineEdit::editingFinished, this, [this] {
            if (stale_) updatePreview();
        });
        form->addRow(names[a], fields_[a]);
    }
    auto* modeBox = new QVBoxLayout;
    const char* modeNames[] = {"Relative", "Absolute", "Additive"};
    for (int m = 0; m < 3; ++m) {
        modes_[m] = new QRadioButton(modeNames[m], this);
        connect(modes_[m], &QRadioButton::clicked, this, [this] { updatePreview(); });
        modeBox->addWidget(modes_[m]);
    }
    // A mode out of range is clamped, so 5 selects Additive. setChecked does not emit clicked,
    // which matters because updatePreview needs preview_, and that is created further down.
    modes_[std::clamp(mode, 0, 2)]->setChecked(true);
    auto* top = new QHBoxLayout;
    top->addLayout(form);
    top->addLayout(modeBox);

    auto* group = new QGroupBox("Rotation pre-view", this);
    preview_ = new RotatablePreview(group);
    preview_->setMinimumSize(200, 200);
    preview_->setTurnHandler([this] { turned(); });
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(preview_, 1);
    groupLayout->addWidget(new QLabel("Drag mouse and opt. use SHIFT to rotate in preview", group));

    previewButton_ = new QPushButton("Preview", this);
    previewButton_->setDefault(true);
    previewButton_->setEnabled(model != nullptr);
    connect(previewButton_, &QPushButton::clicked, this, [this] { updatePreview(); });
    QDialogButtonBox* buttons = okCancel(*this);  // OK runs RotationAnglesDialog::accept
    // Push buttons in a dialog are auto-default and would take over the Enter key when focused.
    // Turning that off leaves Enter to Preview, so that it does not close the dialog.
    for (QAbstractButton* b : buttons->buttons())
        if (auto* push = qobject_cast<QPushButton*>(b)) push->setAutoDefault(false);
    buttons->addButton(previewButton_, QDialogButtonBox::ActionRole);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(group, 1);
    layout->addWidget(buttons);

    preview_->setModel(model);
    if (model && this->mode() != 2) updatePreview();
}

// The buttons share a parent and so exclude each other; the index of the checked one is the mode,
// 0 to 2.
int RotationAnglesDialog::mode() const {
    for (int m = 0; m < 3; ++m)
        if (modes_[m]->isChecked()) return m;
    return 1;
}

// Stops at the first field that is not a number. The angles before it are already written to out
// by then, so callers must not use out after false.
bool RotationAnglesDialog::readFields(Vec3& out) const {
    for (int a = 0; a < 3; ++a)
        if (!readNumberField(fields_[a]->text().toStdString(), out[a])) return false;
    return true;
}

void RotationAnglesDialog::showAngles(const Vec3& a) {
    for (int k = 0; k < 3; ++k) fields_[k]->setText(angleText(a[k]));
}

void RotationAnglesDialog::updatePreview() {
    stale_ = false;
    // Additive angles cannot be set by dragging.
    preview_->setInteractive(mode() != 2);
    Vec3 a;
    if (!readFields(a)) return;  // OK says what is wrong
    // When there is no matrix for these settings, the picture keeps its present one and is only
    // drawn again.
    if (const std::optional<Mat3> m = rotationPreviewMatrix(wrapRotationAngles(a), mode(), settings()))
        preview_->setMatrix(*m);
    else
        preview_->redraw(true);
}

// Angles dragged past a whole turn wrap like typed ones.
void RotationAnglesDialog::turned() {
    Vec3 a;
    // Drops whatever readFields may have filled in, so the drag then counts from zero.
    if (!readFields(a)) a = Vec3();
    const Vec3& d = preview_->lastDragAngles();
    // The sum is rounded to whole degrees: 30 in the field and a drag of 14.6 give 45. The preview
    // already shows the turned model and is not updated here.
    showAngles(wrapRotationAngles(Vec3(std::round(a.x + d.x), std::round(a.y + d.y), std::round(a.z + d.z))));
}

void RotationAnglesDialog::accept() {
    Vec3 a;
    // The angles are checked and stored as typed; only the preview works with a wrapped copy.
    const std::string problem = readFields(a) ? checkRotationAngles(a) : std::string(kEnterNumber);
    if (!problem.empty()) {
        ui().message(problem, MessageIcon::Warning);
        // Returning without calling QDialog::accept keeps the dialog open for a correction.
        return;
    }
    accepted_ = a;
    QDialog::accept();
}

// On cancel both angles and mode keep the caller's values.
bool askRotationAngles(QWidget* parent, Vec3& angles, int& mode, const ElementList* model) {
    RotationAnglesDialog dlg(angles, mode, model, parent);
    if (dlg.exec() != QDialog::Accepted) return false;
    angles = dlg.angles();
    mode = dlg.mode();
    return true;
}

}  // namespace talvo
