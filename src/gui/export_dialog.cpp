/*
 * Builds the export sheet from a copy of the caller's settings and turns its widgets back into
 * checked values when OK is pressed. While the sheet is open the widgets hold the working state;
 * settings_ and selection_ change only in takeOver, after checkExport has found no problem. Two
 * helpers keep dependent fields in step: resetRange rewrites the step range when the chosen models
 * or the step mode change, and updateEnabling greys out what the check boxes and radio buttons
 * make irrelevant. Both read widgets that the page builders create, so both pages must exist
 * before either helper runs. The order of modelList_, of the rows in the model list and of the
 * selection flags is the same, which lets an index stand for a model throughout.
 */
#include "export_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/context.h"
#include "geometry/element_list.h"
#include "qt_text.h"
#include "simple_dialogs.h"

namespace talvo {

namespace {

std::string str(const QString& s) { return s.toStdString(); }

// A line edit with a "Browse..." button after it.
QWidget* withBrowse(QWidget* parent, QLineEdit* edit, QPushButton* browse) {
    // Installing the layout on the row makes the row the parent of the edit and the button,
    // whichever parent they were created with. The edit takes the stretch, so the button keeps its
    // natural width.
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit, 1);
    layout->addWidget(browse);
    return row;
}

}  // namespace

// The models are held as plain pointers and are neither copied nor deleted here, so they must
// outlive the dialog. settings_ and modelList_ are set in the initializer list because the page
// builders read them.
ExportDialog::ExportDialog(QWidget* parent, const ExportSettings& settings, const std::vector<const ElementList*>& models)
    : QDialog(parent), settings_(settings), modelList_(models) {
    setWindowTitle("Export Model");
    pages_ = new QTabWidget(this);
    pages_->addTab(configurationPage(), "Export Configuration");
    pages_->addTab(postProcessorPage(), "Post processor configurations");
    problem_ = new QLabel(this);
    problem_->setStyleSheet("color: #b00000;");
    problem_->setWordWrap(true);
    problem_->hide();
    QDialogButtonBox* box = okCancel(*this);  // OK runs ExportDialog::accept
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addWidget(problem_);
    layout->addWidget(box);
    // These two calls wait until both pages are built: updateEnabling touches the fields of the
    // post processors on the second page as well as those on the first.
    resetRange();
    updateEnabling();
}

QWidget* ExportDialog::configurationPage() {
    auto* page = new QWidget(this);
    format_ = new QComboBox(page);
    format_->addItems({"LDraw primitives", "LDraw normal"});
    // Any stored format other than 0 selects the second entry, so an unexpected value still gives
    // a valid row.
    format_->setCurrentIndex(settings_.format == 0 ? 0 : 1);
    models_ = new QListWidget(page);
    models_->setSelectionMode(QAbstractItemView::MultiSelection);
    // A model without a name is listed by its description. One row is added per model in the order
    // of modelList_; sorting or filtering the list would break the match between rows and models.
    for (const ElementList* m : modelList_) models_->addItem(qs(m->name().empty() ? m->description() : m->name()));
    models_->selectAll();
    // Connected after selectAll on purpose: resetRange writes to rangeText_, which is not created
    // until further down.
    connect(models_, &QListWidget::itemSelectionChanged, this, &ExportDialog::resetRange);

    auto* steps = new QGroupBox("Steps", page);
    all_ = new QRadioButton("All", steps);
    range_ = new QRadioButton("Range:", steps);
    rangeText_ = new QLineEdit(steps);
    (settings_.rangeSel == 1 ? range_ : all_)->setChecked(true);
    // The clicked signal comes from the user and not from setChecked, so choosing the initial
    // button above runs nothing. A click on either button puts the full range back, which discards
    // a range typed before.
    for (QRadioButton* b : {all_, range_})
        connect(b, &QRadioButton::clicked, this, [this] {
            resetRange();
            updateEnabling();
        });
    auto* stepsLayout = new QGridLayout(steps);
    stepsLayout->addWidget(all_, 0, 0);
    stepsLayout->addWidget(range_, 1, 0);
    stepsLayout->addWidget(rangeText_, 1, 1);

    ignoreRot_ = new QCheckBox("Ignore rotation steps", page);
    ignoreRot_->setChecked(settings_.ignoreRotSteps);
    // A fixed indication: the box is checked, disabled and kept in no member, so takeOver does not
    // read it.
    auto* ignorePrevious = new QCheckBox("Ignore previous part indication", page);
    ignorePrevious->setChecked(true);
    ignorePrevious->setEnabled(false);

    path_ = new QLineEdit(qs(settings_.exportPath), page);
    auto* pathBrowse = new QPushButton("Browse...", page);
    connect(pathBrowse, &QPushButton::clicked, this, &ExportDialog::browseFolder);
    logOn_ = new QCheckBox("Processing log file", page);
    logOn_->setChecked(settings_.enableLog);
    connect(logOn_, &QCheckBox::toggled, this, &ExportDialog::updateEnabling);
    log_ = new QLineEdit(qs(settings_.logName), page);
    logBrowse_ = new QPushButton("Browse...", page);
    connect(logBrowse_, &QPushButton::clicked, this, &ExportDialog::browseLog);

    auto* grid = new QGridLayout(page);
    grid->addWidget(new QLabel("Export format:", page), 0, 0);
    grid->addWidget(format_, 0, 1);
    grid->addWidget(new QLabel("Models:", page), 1, 0, Qt::AlignTop);
    // The list spans three rows so that it stands beside the steps group and the two check boxes
    // in column 2.
    grid->addWidget(models_, 1, 1, 3, 1);
    grid->addWidget(steps, 1, 2);
    grid->addWidget(ignoreRot_, 2, 2);
    grid->addWidget(ignorePrevious, 3, 2, Qt::AlignTop);
    grid->addWidget(new QLabel("Export path:", page), 4, 0);
    grid->addWidget(withBrowse(page, path_, pathBrowse), 4, 1, 1, 2);
    grid->addWidget(logOn_, 5, 0);
    grid->addWidget(withBrowse(page, log_, logBrowse_), 5, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    return page;
}

QWidget* ExportDialog::postProcessorPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    // The groups are built in index order, the same order in which updateEnabling lets one post
    // processor unlock the next.
    for (size_t n = 0; n < post_.size(); ++n) layout->addWidget(postGroup(n));
    layout->addStretch(1);
    return page;
}

// Fills post_[n] with the widgets of one group and presets them from the settings with the same
// index. post_ is a fixed array, so the reference stays valid.
QWidget* ExportDialog::postGroup(size_t n) {
    PostFields& f = post_[n];
    const PostProcessorSettings& p = settings_.post[n];
    f.group = new QGroupBox("Post processor " + QString::number(n + 1), this);
    f.enabled = new QCheckBox("Enabled", f.group);
    f.enabled->setChecked(p.enabled);
    f.isCommand = new QCheckBox("Command Type", f.group);
    f.isCommand->setChecked(p.isCommand);
    f.isCommand->setToolTip("Run the line through the shell; each placeholder is quoted for it");
    f.path = new QLineEdit(qs(p.path), f.group);
    f.browse = new QPushButton("Browse...", f.group);
    f.parameters = new QLineEdit(qs(p.parameters), f.group);
    f.parameters->setToolTip("%0 the written file, %1 its folder, %2 its name without extension, %3 folder and name");
    connect(f.enabled, &QCheckBox::toggled, this, &ExportDialog::updateEnabling);
    // The index is captured by value, because n is gone by the time the button is clicked.
    connect(f.browse, &QPushButton::clicked, this, [this, n] { browseProgram(n); });
    auto* grid = new QGridLayout(f.group);
    grid->addWidget(f.enabled, 0, 0);
    grid->addWidget(f.isCommand, 0, 1);
    grid->addWidget(new QLabel("Path:", f.group), 1, 0);
    grid->addWidget(withBrowse(f.group, f.path, f.browse), 1, 1);
    grid->addWidget(new QLabel("Parameters:", f.group), 2, 0);
    grid->addWidget(f.parameters, 2, 1);
    grid->setColumnStretch(1, 1);
    return f.group;
}

// Reads the selection of every row and replaces the range text with the one for the total steps of
// the selected models. What the user typed is lost, since step numbers refer to that total and
// shift when the selection changes.
void ExportDialog::resetRange() {
    std::vector<bool> chosen;
    for (int i = 0; i < models_->count(); ++i) chosen.push_back(models_->item(i)->isSelected());
    rangeText_->setText(qs(allStepsRangeText(selectedStepTotal(modelList_, chosen))));
}

void ExportDialog::updateEnabling() {
    rangeText_->setEnabled(range_->isChecked());
    log_->setEnabled(logOn_->isChecked());
    logBrowse_->setEnabled(logOn_->isChecked());
    // Example: with the first checked, the second unchecked and the third checked, the first is
    // fully usable, the second offers only its Enabled box, and the third is grey altogether. Its
    // check mark stays and counts again once the second is checked.
    bool before = true;  // every post processor before this one is enabled
    for (PostFields& f : post_) {
        f.enabled->setEnabled(before);
        const bool on = before && f.enabled->isChecked();
        for (QWidget* w : std::initializer_list<QWidget*>{f.isCommand, f.path, f.browse, f.parameters}) w->setEnabled(on);
        before = on;
    }
}

bool ExportDialog::takeOver() {
    // All values are collected in a copy, so a failed check leaves settings_ and selection_ as
    // they were.
    ExportSettings s = settings_;
    s.format = format_->currentIndex();
    s.rangeSel = range_->isChecked() ? 1 : 0;
    s.ignoreRotSteps = ignoreRot_->isChecked();
    s.exportPath = str(path_->text().trimmed());
    s.enableLog = logOn_->isChecked();
    s.logName = str(log_->text().trimmed());
    // Paths are trimmed but the parameters are taken as typed. The Enabled state is stored as it
    // stands, even for a group that updateEnabling has greyed out.
    for (size_t n = 0; n < post_.size(); ++n)
        s.post[n] = {post_[n].enabled->isChecked(), post_[n].isCommand->isChecked(), str(post_[n].path->text().trimmed()),
                     str(post_[n].parameters->text())};
    ExportSelection sel;
    for (int i = 0; i < models_->count(); ++i) sel.models.push_back(models_->item(i)->isSelected());
    // The step flags run over the steps of the selected models together, so the total has to come
    // from the selection just read. With "All" and a total of 5, the result is five true flags and
    // the range text is ignored.
    const size_t total = static_cast<size_t>(selectedStepTotal(modelList_, sel.models));
    sel.steps = s.rangeSel == 1 ? parseStepRange(str(rangeText_->text()), total) : std::vector<bool>(total, true);
    if (const auto p = checkExport(s, modelList_, sel)) {
        showProblem(*p);
        return false;
    }
    // Shows the path as it was taken over, at least without the blanks trimmed above. This must
    // precede the move, which empties s.
    path_->setText(qs(s.exportPath));
    settings_ = std::move(s);
    selection_ = std::move(sel);
    problem_->hide();
    return true;
}

// When the check fails, the base class is not called and the sheet stays open with the problem
// shown.
void ExportDialog::accept() {
    if (takeOver()) QDialog::accept();
}

void ExportDialog::showProblem(const ExportProblem& p) {
    problem_->setText(qs(p.message));
    problem_->show();
    QWidget* field = nullptr;
    switch (p.field) {
        case ExportField::ExportPath: field = path_; break;
        case ExportField::LogName: field = log_; break;
        case ExportField::Models: field = models_; break;
        case ExportField::Range: field = rangeText_; break;
        // postProcessor is a zero-based index into post_ and has meaning for this field only.
        case ExportField::PostPath: field = post_[static_cast<size_t>(p.postProcessor)].path; break;
        case ExportField::None: break;
    }
    // The page is turned first so that the field receiving the focus is in view. A problem without
    // a field also leads to the first page.
    pages_->setCurrentIndex(p.field == ExportField::PostPath ? 1 : 0);
    if (field) field->setFocus();
}

// The folder is stored with a closing slash: "/home/models" becomes "/home/models/", while "/"
// stays as it is. Cancelling leaves the field alone.
void ExportDialog::browseFolder() {
    const std::optional<std::string> chosen = ui().chooseFolderFrom("Export Path", str(path_->text()));
    if (!chosen) return;
    const QString folder = qs(*chosen);
    path_->setText(folder.endsWith('/') ? folder : folder + '/');
}

void ExportDialog::browseLog() {
    FileDialogRequest request;
    request.save = true;
    request.title = "Log File";
    request.filter = "Log files (*.log)|*.log|All files (*)|*||";
    request.confirmOverwrite = false;  // every export session writes its log anew
    // The file dialog gets the present text of the field as its starting point, whether or not
    // that text has been taken over yet.
    startAtPath(request, log_->text());
    if (const std::optional<std::string> file = ui().chooseFile(request)) log_->setText(qs(*file));
}

void ExportDialog::browseProgram(size_t n) {
    FileDialogRequest request;
    request.title = "Post processor Path";
    request.filter = "All files (*)|*||";
    startAtPath(request, post_[n].path->text());
    if (const std::optional<std::string> file = ui().chooseFile(request)) post_[n].path->setText(qs(*file));
}

}  // namespace talvo
