// Enter Rotation Angles: the three angles and the mode of a rotation step, with a preview of
// the model turned as the step would show it, which the mouse can turn as well.
#pragma once

#include <QDialog>

#include "common/math.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace talvo {

class ElementList;
class RotatablePreview;

class RotationAnglesDialog : public QDialog {
public:
    // Mode 0 Relative, 1 Absolute, 2 Additive; the model is shown in the preview (none: no
    // preview, and the Preview button is disabled).
    RotationAnglesDialog(const Vec3& angles, int mode, const ElementList* model, QWidget* parent = nullptr);

    // The angles as OK accepted them (each from -360 to 360) and the mode.
    Vec3 angles() const { return accepted_; }
    int mode() const;
    QLineEdit* field(int axis) const { return fields_[axis]; }
    QRadioButton* modeButton(int mode) const { return modes_[mode]; }
    QPushButton* previewButton() const { return previewButton_; }
    RotatablePreview* preview() const { return preview_; }
    // Whether an angle was edited since the preview last showed the fields.
    bool previewStale() const { return stale_; }

    // The Preview button: Relative shows the model turned by the default view and then by the
    // angles, Absolute by the angles alone, Additive keeps the preview's own view.
    void updatePreview();
    void accept() override;

private:
    // The three fields as numbers; false when one holds none.
    bool readFields(Vec3& out) const;
    void showAngles(const Vec3& a);
    // A drag in the preview turned the model: its angles are added to the fields.
    void turned();

    QLineEdit* fields_[3] = {};
    QRadioButton* modes_[3] = {};
    QPushButton* previewButton_ = nullptr;
    RotatablePreview* preview_ = nullptr;
    Vec3 accepted_;
    bool stale_ = false;
};

// The dialog for the angles and mode; true with them on OK.
bool askRotationAngles(QWidget* parent, Vec3& angles, int& mode, const ElementList* model);

}  // namespace talvo
