/*
 * Builds small modal dialogs (a text, points, a sub model, a choice from a list) and translates
 * file filters written with "|" for Qt. The ask functions share one pattern: fill the fields from
 * the arguments, run the dialog, and write the caller's values back only after OK. Their button
 * rows come from okCancel() or okCancelChecked(), which decide what OK does before the dialog
 * closes.
 */
#include "simple_dialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/context.h"
#include "qt_text.h"

namespace talvo {

namespace {

// A number field that takes what a single-precision value can hold, written with "." always.
QLineEdit* numberField(QWidget* parent, double value) {
    // Nine significant digits are enough to get the same float back from the text: 0.1 is shown as
    // 0.100000001.
    auto* e = new QLineEdit(QString::number(static_cast<float>(value), 'g', 9), parent);
    auto* v = new QDoubleValidator(-3.4e38, 3.4e38, 9, e);
    // Keeps "." as the decimal point whatever the user's locale; askPoints() reads the text back
    // with the same C locale.
    v->setLocale(QLocale::c());
    v->setNotation(QDoubleValidator::ScientificNotation);
    e->setValidator(v);
    e->setMinimumWidth(80);
    return e;
}

}  // namespace

// With onOk given, OK only runs that function, which must call accept() itself or the dialog stays
// open. Without it, OK accepts directly.
QDialogButtonBox* okCancel(QDialog& dlg, std::function<void()> onOk) {
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    QObject::connect(box, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    if (onOk) QObject::connect(box, &QDialogButtonBox::accepted, &dlg, std::move(onOk));
    else QObject::connect(box, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    return box;
}

// Escape or closing the window still rejects the dialog, so exec() can return something other than
// Accepted.
QDialogButtonBox* okOnly(QDialog& dlg) {
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok, &dlg);
    QObject::connect(box, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    return box;
}

// An empty string from check means the input is good. Any other text is shown as a warning and the
// dialog stays open, with the input kept for correction. What check refers to must live as long as
// the dialog can be used.
QDialogButtonBox* okCancelChecked(QDialog& dlg, std::function<std::string()> check) {
    return okCancel(dlg, [&dlg, check = std::move(check)] {
        const std::string problem = check();
        if (problem.empty()) {
            dlg.accept();
            return;
        }
        ui().message(problem, MessageIcon::Warning);
    });
}

// Gives the first plain suffix: "Model Files (*.dat *.ldr)" gives "dat". "*" and "*.*" name no
// suffix and give an empty string, as does a lone "*.tar.gz", because the suffix must end at a
// space, ";", ")" or the end of the text.
QString filterSuffix(const QString& nameFilter) {
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9_]+)(?=[\\s;)]|$)"));
    const QRegularExpressionMatch m = pattern.match(nameFilter);
    return m.hasMatch() ? m.captured(1) : QString();
}

// Turns "Model Files (*.dat *.ldr)|*.dat;*.ldr||" into "Model Files (*.dat *.ldr)", with ";;"
// between several filters. Parts are taken two at a time, so a last part without a partner is
// ignored.
QString qtFileFilter(const std::string& filter) {
    const QStringList parts = qs(filter).split('|');
    QStringList out;
    for (qsizetype k = 0; k + 1 < parts.size(); k += 2) {
        QString text = parts[k].trimmed();
        const QString patterns = parts[k + 1].trimmed();
        if (text.isEmpty() && patterns.isEmpty()) break;  // the closing "||"
        const qsizetype open = text.lastIndexOf('(');
        // The patterns in the text's own brackets are dropped, since the real list is appended
        // below and would otherwise appear twice. A text that is nothing but a bracket is kept, so
        // the filter still has a name.
        if (open > 0 && text.endsWith(')')) text = text.left(open).trimmed();
        QStringList list = patterns.split(';', Qt::SkipEmptyParts);
        for (QString& p : list) {
            p = p.trimmed();
            // As a wildcard "*.*" needs a dot in the name, so files without a suffix would be
            // missing.
            if (p == "*.*") p = "*";
        }
        out << text + " (" + list.join(' ') + ")";
    }
    return out.join(";;");
}

// Gives the patterns of the first pair as written, without the trimming or the "*.*" change of
// qtFileFilter(). A filter without any "|" gives an empty list.
QStringList firstFilterPatterns(const std::string& filter) {
    const QStringList parts = qs(filter).split('|');
    if (parts.size() < 2) return {};
    return parts[1].split(';', Qt::SkipEmptyParts);
}

// A folder is used whole; any other path is split, whether or not the file exists: "/models/a.ldr"
// gives folder "/models" and name "a.ldr". For an empty path or a folder, request.fileName is left
// as it was.
void startAtPath(FileDialogRequest& request, const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || info.isDir()) {
        request.folder = path.toStdString();
        return;
    }
    request.folder = info.path().toStdString();
    request.fileName = info.fileName().toStdString();
}

bool askText(QWidget* parent, const QString& caption, const QString& label, std::string& text,
             const TextCheck& check) {
    QDialog dlg(parent);
    dlg.setWindowTitle(caption);
    auto* edit = new QLineEdit(qs(text), &dlg);
    edit->setObjectName("text");
    edit->setMinimumWidth(300);
    edit->selectAll();
    auto* layout = new QVBoxLayout(&dlg);
    layout->addWidget(new QLabel(label, &dlg));
    layout->addWidget(edit);
    // The lambda refers to edit and check in this function, which is sound because exec() returns
    // before they go out of scope. Without a check any text passes, an empty one included.
    layout->addWidget(okCancelChecked(dlg, [&] { return check ? check(edit->text().toStdString()) : std::string(); }));
    if (dlg.exec() != QDialog::Accepted) return false;
    text = edit->text().toStdString();
    return true;
}

// pts must have four entries whatever count is, because all four are read to fill the fields. Only
// the first count are written back, and only on OK.
bool askPoints(QWidget* parent, const QString& caption, int count, Vec3 pts[4]) {
    QDialog dlg(parent);
    dlg.setWindowTitle(caption);
    auto* grid = new QGridLayout;
    const char* heads[] = {"X", "Y", "Z"};
    for (int c = 0; c < 3; ++c) grid->addWidget(new QLabel(heads[c], &dlg), 0, c + 1, Qt::AlignHCenter);
    QLineEdit* fields[4][3] = {};
    for (int k = 0; k < 4; ++k) {
        grid->addWidget(new QLabel(QString("Point %1:").arg(k + 1), &dlg), k + 1, 0);
        const double v[3] = {pts[k].x, pts[k].y, pts[k].z};
        for (int c = 0; c < 3; ++c) {
            fields[k][c] = numberField(&dlg, v[c]);
            fields[k][c]->setObjectName(QString("point%1%2").arg(k + 1).arg(heads[c]));
            fields[k][c]->setVisible(k < count);
            grid->addWidget(fields[k][c], k + 1, c + 1);
        }
    }
    auto* layout = new QVBoxLayout(&dlg);
    layout->addLayout(grid);
    auto* buttons = okCancel(dlg);
    layout->addWidget(buttons);
    // Every shown field must hold a number before OK closes the dialog.
    QObject::disconnect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, [&] {
        // The first field without a valid number gets the focus with its text selected, and the
        // dialog stays open. The k < 4 limit keeps a larger count inside the array.
        for (int k = 0; k < count && k < 4; ++k)
            for (auto* f : fields[k])
                if (!f->hasAcceptableInput()) {
                    f->setFocus();
                    f->selectAll();
                    return;
                }
        dlg.accept();
    });
    if (dlg.exec() != QDialog::Accepted) return false;
    for (int k = 0; k < count && k < 4; ++k) {
        double v[3];
        // Rounded to single precision, the same as the text was made from, so a field left
        // unedited returns the float it showed.
        for (int c = 0; c < 3; ++c) v[c] = static_cast<float>(QLocale::c().toDouble(fields[k][c]->text()));
        pts[k] = Vec3(v[0], v[1], v[2]);
    }
    return true;
}

// Neither text is checked, so an empty name can come back with true; the caller has to judge it.
bool askSubModel(QWidget* parent, const QString& caption, std::string& name, std::string& description) {
    QDialog dlg(parent);
    dlg.setWindowTitle(caption);
    auto* nameEdit = new QLineEdit(qs(name), &dlg);
    nameEdit->setObjectName("name");
    auto* descEdit = new QLineEdit(qs(description), &dlg);
    descEdit->setObjectName("description");
    nameEdit->setMinimumWidth(300);
    auto* layout = new QVBoxLayout(&dlg);
    layout->addWidget(new QLabel("Sub model name:", &dlg));
    layout->addWidget(nameEdit);
    layout->addWidget(new QLabel("Sub model description", &dlg));
    layout->addWidget(descEdit);
    layout->addWidget(okCancel(dlg));
    nameEdit->setFocus();
    if (dlg.exec() != QDialog::Accepted) return false;
    name = nameEdit->text().toStdString();
    description = descEdit->text().toStdString();
    return true;
}

// Returns -1 for Cancel, 0 for OK with no row selected, and otherwise the row counted from 1.
// preselected counts from 0, so preselecting 2 and pressing OK returns 3.
int askModelChoice(QWidget* parent, const QString& caption, const std::vector<ModelRow>& rows, int preselected) {
    QDialog dlg(parent);
    dlg.setWindowTitle(caption);
    auto* list = new QTreeWidget(&dlg);
    list->setObjectName("models");
    list->setRootIsDecorated(false);
    list->setHeaderLabels({"Name", "Description"});
    list->setColumnWidth(0, 100);
    list->setColumnWidth(1, 200);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    for (const ModelRow& r : rows) list->addTopLevelItem(new QTreeWidgetItem({qs(r.name), qs(r.description)}));
    // A preselected value outside the rows, such as -1, is ignored.
    if (preselected >= 0 && preselected < list->topLevelItemCount()) {
        list->setCurrentItem(list->topLevelItem(preselected));
        list->topLevelItem(preselected)->setSelected(true);
    }
    QObject::connect(list, &QTreeWidget::itemDoubleClicked, &dlg, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dlg);
    layout->addWidget(list);
    layout->addWidget(okCancel(dlg));
    dlg.resize(360, 240);
    if (dlg.exec() != QDialog::Accepted) return -1;
    const auto selected = list->selectedItems();
    if (selected.isEmpty()) return 0;
    return static_cast<int>(list->indexOfTopLevelItem(selected.first())) + 1;
}

}  // namespace talvo
