// "LDraw Base Path": asks for the library base folder. The status line shows the check of the
// text as it is typed (with a warning sound when it fails); "Browse" picks a folder; "OK" takes
// only a valid folder; "Cancel" gives nothing back.
#pragma once

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace talvo {

class BasePathDialog : public QDialog {
public:
    // note, when not empty, is shown above the fields (where a first start looked in vain).
    explicit BasePathDialog(const QString& path, QWidget* parent = nullptr, const QString& note = {});

    // The folder confirmed with OK (validated, without trailing separators).
    QString path() const { return accepted_; }
    // Whether the path the dialog opened with failed the check: cancelling then ends the
    // program, as there is no library to go on with.
    bool firstStatusWasError() const { return firstError_; }

    QLineEdit* pathField() const { return edit_; }
    QLineEdit* statusField() const { return status_; }
    QPushButton* browseButton() const { return browse_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QLabel* noteLabel() const { return note_; }

    void accept() override;

    // Shows the dialog at start-up with the stored path (and the note, when not empty): the
    // confirmed folder, or nothing when the user cancelled.
    static std::optional<std::string> ask(const std::string& storedPath, QWidget* parent = nullptr,
                                          const std::string& note = {});

private:
    int showStatus(const QString& text);
    // Browse: the Ui's folder browser, starting in the folder typed.
    void browse();

    QLineEdit* edit_ = nullptr;
    QLineEdit* status_ = nullptr;
    QPushButton* browse_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QLabel* note_ = nullptr;
    QString accepted_;
    bool firstError_ = false;
};

}  // namespace talvo
