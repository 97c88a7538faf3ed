/*
 * Builds the About box from a logo, the version line and an OK button, laid out once in the
 * constructor.
 */
#include "about_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "icons.h"
#include "simple_dialogs.h"
#include "version.h"

namespace talvo {

QString aboutVersionLine() { return "TALVO Version " + versionText(); }

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("About TALVO");
    auto* logo = new QLabel(this);
    logo->setPixmap(logoPixmap(64));
    auto* text = new QLabel(aboutVersionLine(), this);
    text->setObjectName("versionLine");
    QDialogButtonBox* buttons = okOnly(*this);

    auto* row = new QHBoxLayout;
    row->addWidget(logo);
    row->addSpacing(12);
    // The stretch gives spare width to the text, so the logo stays at the left with its 12 pixel
    // gap.
    row->addWidget(text, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    setSizeGripEnabled(false);
}

}  // namespace talvo
