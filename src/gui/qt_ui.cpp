/*
 * Answers the core's requests with modal Qt windows. Each call looks up its parent window at that
 * moment, converts the texts, blocks until the window closes and hands the result back through the
 * return value and the reference parameters. Between calls QtUi keeps only the recent-file handler
 * and the count of wait cursors it has set. UnattendedUi replaces the questions it overrides with
 * fixed answers and lines on standard error.
 */
#include "qt_ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <cstdio>

#include "app/settings.h"
#include "background_dialog.h"
#include "common/context.h"
#include "common/user_folders.h"
#include "editing_dialogs.h"
#include "part_dialogs.h"
#include "qt_text.h"
#include "rotation_angles_dialog.h"
#include "select_color_dialog.h"
#include "simple_dialogs.h"

namespace talvo {

namespace {

// Messages and dialogs open over the modal dialog that asks for them, else the active window.
QWidget* dialogParent() {
    QWidget* modal = QApplication::activeModalWidget();
    // activeWindow is null while no window of the program has the focus; the dialog then opens
    // without a parent.
    return modal ? modal : QApplication::activeWindow();
}

// Blocks until a button is pressed. Closing the box with Esc counts as Cancel where there is such
// a button, else as No in a Yes/No box.
QMessageBox::StandardButton ask(QMessageBox::Icon icon, const std::string& text, QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, kMessageCaption, qs(text), buttons, dialogParent());
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

// The folder a file dialog starts in: the asked one when it exists outside the library, else
// the documents folder.
QString startFolder(const std::string& folder) {
    return qs(dialogStartFolder({folder}, settings().vornPath).string());
}

// A save dialog adds the extension of the type chosen in it to a name typed without one (the
// request's own until another type is chosen; a type without one keeps the last).
void followChosenType(QFileDialog& dlg) {
    // The dialog is also the context object of the connection, so the reference captured here is
    // not used after the dialog is gone.
    QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, [&dlg](const QString& filter) {
        if (const QString suffix = filterSuffix(filter); !suffix.isEmpty()) dlg.setDefaultSuffix(suffix);
    });
}

}  // namespace

QMessageBox::Icon messageBoxIcon(MessageIcon icon) {
    // There is no default case, so a compiler can warn when an icon is added to the enum; the
    // return below covers values outside it.
    switch (icon) {
        case MessageIcon::Information: return QMessageBox::Information;
        case MessageIcon::Warning: return QMessageBox::Warning;
        case MessageIcon::Error: return QMessageBox::Critical;
        case MessageIcon::Question: return QMessageBox::Question;
        case MessageIcon::None: return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

// Qt keeps override cursors on an application-wide stack, so those set here and not yet taken back
// must be popped, or the wait cursor would outlast this object.
QtUi::~QtUi() {
    while (waitDepth_ > 0) setWaitCursor(false);
}

bool QtUi::askYesNo(const std::string& text) {
    return ask(QMessageBox::Warning, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool QtUi::askQuestion(const std::string& text) {
    return ask(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

// The check box is reported whatever the answer was: No with the box ticked also sets dontAsk. The
// value passed in is overwritten and does not preset the box.
bool QtUi::askQuestionOnce(const std::string& text, bool& dontAsk) {
    QMessageBox box(QMessageBox::Question, kMessageCaption, qs(text), QMessageBox::Yes | QMessageBox::No, dialogParent());
    auto* once = new QCheckBox(QStringLiteral("Don't ask again"), &box);
    once->setObjectName("dontAskAgain");
    // The message box takes ownership of the check box, so its state has to be read before the box
    // goes out of scope.
    box.setCheckBox(once);
    const bool yes = box.exec() == QMessageBox::Yes;
    dontAsk = once->isChecked();
    return yes;
}

Answer QtUi::askYesNoCancel(const std::string& text) {
    switch (ask(QMessageBox::Warning, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        // Covers the Cancel button as well as closing the box.
        default: return Answer::Cancel;
    }
}

void QtUi::message(const std::string& text, MessageIcon icon) { ask(messageBoxIcon(icon), text, QMessageBox::Ok); }

void QtUi::beep() { QApplication::beep(); }

bool QtUi::editPoints(const std::string& caption, int count, Vec3 pts[4]) {
    return askPoints(dialogParent(), qs(caption), count, pts);
}

bool QtUi::editComment(const std::string& caption, std::string& text, const TextCheck& check) {
    return askText(dialogParent(), qs(caption), "Text:", text, check);
}

bool QtUi::editBackground(std::string& name) { return askBackground(dialogParent(), name); }

bool QtUi::editGroupName(std::string& name) {
    return askText(dialogParent(), "Group of parts", "Group name:", name);
}

// A plain text prompt, not the file browser that chooseFile opens.
bool QtUi::selectPartFile(std::string& name) { return askText(dialogParent(), "Select Part", "Part file:", name); }

// Gives the chosen path in UTF-8, or nothing when the user cancels. The name filter, the mode and
// the suffix come from the request.
std::optional<std::string> QtUi::chooseFile(const FileDialogRequest& request) {
    QFileDialog dlg(dialogParent(), qs(request.title), startFolder(request.folder));
    dlg.setNameFilter(qtFileFilter(request.filter));
    if (request.save) {
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
        // The Qt option is the negative of the request's flag, hence the inversion.
        dlg.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
        // Without an extension in the request the chosen type is not followed either, and a name
        // typed without one stays as it is.
        if (!request.defaultExtension.empty()) {
            dlg.setDefaultSuffix(qs(request.defaultExtension));
            followChosenType(dlg);
        }
    } else {
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode(QFileDialog::ExistingFile);
    }
    if (!request.fileName.empty()) dlg.selectFile(qs(request.fileName));
    // The test for an empty list guards first(), which needs at least one entry.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    // Cleaning turns separators into '/' and resolves dots: "a/../b/x.pdf" becomes "b/x.pdf".
    return QDir::cleanPath(dlg.selectedFiles().first()).toStdString();
}

std::optional<std::string> QtUi::chooseFolder(const std::string& title) {
    return chooseFolderFrom(title, QDir::currentPath().toStdString());
}

// The start folder is used as given, without the check that startFolder makes for file dialogs. Qt
// returns an empty text on cancel.
std::optional<std::string> QtUi::chooseFolderFrom(const std::string& title, const std::string& start) {
    QString folder = QFileDialog::getExistingDirectory(dialogParent(), qs(title), qs(start));
    if (folder.isEmpty()) return std::nullopt;
    return folder.toStdString();
}

bool QtUi::editSubModel(const std::string& caption, std::string& name, std::string& description) {
    return askSubModel(dialogParent(), qs(caption), name, description);
}

int QtUi::chooseModel(const std::string& caption, const std::vector<ModelRow>& rows, int preselected) {
    return askModelChoice(dialogParent(), qs(caption), rows, preselected);
}

void QtUi::addRecentFile(const std::string& path) {
    // The handler is optional, and calling an empty std::function would throw.
    if (recent_) recent_(path);
}

// Calls nest: on, on, off leaves a depth of 1 and the wait cursor still showing. An off at depth 0
// does nothing, so it cannot pop an override cursor that was set elsewhere.
void QtUi::setWaitCursor(bool on) {
    if (on) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++waitDepth_;
    } else if (waitDepth_ > 0) {
        QApplication::restoreOverrideCursor();
        --waitDepth_;
    }
}

bool QtUi::choosePart(PartChoice& choice) { return SelectPartDialog::ask(dialogParent(), choice); }

// The colour is replaced only when one was picked. Changes to the colour list are reported
// separately through colorsChanged.
bool QtUi::chooseColor(ColorChoice& choice) {
    const std::optional<int32_t> chosen =
        SelectColorDialog::choose(dialogParent(), {choice.colour, false, true, choice.colors}, &choice.colorsChanged);
    if (chosen) choice.colour = *chosen;
    return chosen.has_value();
}

bool QtUi::editBfc(BfcChoice& choice) { return askBfc(dialogParent(), choice); }

bool QtUi::editRotationAngles(Vec3& angles, int& mode, const ElementList* model) {
    return askRotationAngles(dialogParent(), angles, mode, model);
}

bool QtUi::editBufferExchange(int& letter, bool& retrieve) { return askBufferExchange(dialogParent(), letter, retrieve); }

bool QtUi::enterPositionRotation(PositionEntry& entry) { return askPositionEntry(dialogParent(), entry); }

// Returns at once without reading any input, so an unattended run cannot hang on a question.
bool UnattendedUi::askYesNo(const std::string& text) {
    std::fprintf(stderr, "talvo: %s [answered No]\n", text.c_str());
    return false;
}

// The answer is No rather than Cancel, so callers that tell the two apart take their No branch.
Answer UnattendedUi::askYesNoCancel(const std::string& text) {
    std::fprintf(stderr, "talvo: %s [answered No]\n", text.c_str());
    return Answer::No;
}

void UnattendedUi::message(const std::string& text, MessageIcon) { std::fprintf(stderr, "talvo: %s\n", text.c_str()); }

}  // namespace talvo
