// The About box: "TALVO Version " with the version of this build, the logo and "OK".
#pragma once

#include <QDialog>

namespace talvo {

// "TALVO Version " followed by the version text.
QString aboutVersionLine();

class AboutDialog : public QDialog {
public:
    explicit AboutDialog(QWidget* parent = nullptr);
};

}  // namespace talvo
