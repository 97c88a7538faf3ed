// The sheet "Export Model" of File > Export: the page "Export Configuration" (format, models,
// steps, rotation steps, export folder, log) and the page "Post processor configurations"
// (three programs, each enabled only while the one before it is). OK checks the values and,
// when one is wrong, shows why on the sheet and puts the focus on its field.
#pragma once

#include <QDialog>
#include <array>
#include <vector>

#include "output/export_session.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace talvo {

class ElementList;

class ExportDialog : public QDialog {
public:
    ExportDialog(QWidget* parent, const ExportSettings& settings, const std::vector<const ElementList*>& models);

    // The values taken over on OK.
    const ExportSettings& settings() const { return settings_; }
    const ExportSelection& selection() const { return selection_; }

    // The fields, for tests and screenshots.
    QComboBox* format() const { return format_; }
    QListWidget* models() const { return models_; }
    QRadioButton* allSteps() const { return all_; }
    QRadioButton* rangeSteps() const { return range_; }
    QLineEdit* rangeText() const { return rangeText_; }
    QLineEdit* exportPath() const { return path_; }
    QCheckBox* logEnabled() const { return logOn_; }
    QLineEdit* logName() const { return log_; }
    QLabel* problem() const { return problem_; }
    QTabWidget* pages() const { return pages_; }
    struct PostFields {
        QGroupBox* group = nullptr;
        QCheckBox *enabled = nullptr, *isCommand = nullptr;
        QLineEdit *path = nullptr, *parameters = nullptr;
        QPushButton* browse = nullptr;
    };
    const PostFields& post(size_t n) const { return post_[n]; }

    // Takes the values over and checks them; false, with the problem shown, when one is wrong.
    bool takeOver();
    void accept() override;

private:
    QWidget* configurationPage();
    QWidget* postProcessorPage();
    QWidget* postGroup(size_t n);
    void resetRange();
    void updateEnabling();
    void showProblem(const ExportProblem& p);
    void browseFolder();
    void browseLog();
    void browseProgram(size_t n);

    ExportSettings settings_;
    ExportSelection selection_;
    std::vector<const ElementList*> modelList_;
    QTabWidget* pages_ = nullptr;
    QComboBox* format_ = nullptr;
    QListWidget* models_ = nullptr;
    QRadioButton *all_ = nullptr, *range_ = nullptr;
    QLineEdit* rangeText_ = nullptr;
    QCheckBox* ignoreRot_ = nullptr;
    QLineEdit* path_ = nullptr;
    QCheckBox* logOn_ = nullptr;
    QLineEdit* log_ = nullptr;
    QPushButton* logBrowse_ = nullptr;
    QLabel* problem_ = nullptr;
    std::array<PostFields, 3> post_;
};

}  // namespace talvo
