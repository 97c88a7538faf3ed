// The small dialogs the core asks for through the Ui: a text, the points of a primitive, a
// sub-model's name and description, a choice among the models, and the file dialogs' filters and start.
// Each is built, shown modally and gone when it returns.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include "common/ui.h"

class QDialog;
class QDialogButtonBox;
class QWidget;

namespace talvo {

// OK and Cancel for the dialog: Cancel rejects it, OK accepts it (the dialog's own accept when
// it has one) or, when `onOk` is given, runs that instead. Every OK/Cancel row is made here.
QDialogButtonBox* okCancel(QDialog& dlg, std::function<void()> onOk = {});
// A lone OK for the dialog, accepting it.
QDialogButtonBox* okOnly(QDialog& dlg);
// OK and Cancel where OK runs `check`: an empty answer accepts the dialog, any other is shown
// as a warning (through the Ui, over the dialog) and the dialog stays open as it is.
QDialogButtonBox* okCancelChecked(QDialog& dlg, std::function<std::string()> check);

// A filter of the core ("Text (*.a)|*.a;*.b|...||") as a Qt file-dialog filter
// ("Text (*.a *.b);;..."): Qt takes the patterns from the parentheses, so the patterns of each
// pair replace what the text has in parentheses.
QString qtFileFilter(const std::string& filter);
// The extension a name filter of a file dialog stands for: that of its first pattern of the
// form "*.ext" ("Multipart Files (*.mpd)" gives "mpd"); empty when it has none ("All Files (*)").
QString filterSuffix(const QString& nameFilter);
// The patterns of the first pair of such a filter ("*.a", "*.b").
QStringList firstFilterPatterns(const std::string& filter);
// Starts the request where a path typed in a field points: in a folder it names, else in the
// path's folder with its file name proposed.
void startAtPath(FileDialogRequest& request, const QString& path);

// One text field under a label; true with the text on OK. OK with a text that `check` refuses
// shows the problem and keeps the dialog open with the text as typed.
bool askText(QWidget* parent, const QString& caption, const QString& label, std::string& text,
             const TextCheck& check = {});
// "Point 1:" to "Point 4:" with X, Y, Z fields; the rows beyond count are hidden.
bool askPoints(QWidget* parent, const QString& caption, int count, Vec3 pts[4]);
// "Sub model name:" and "Sub model description".
bool askSubModel(QWidget* parent, const QString& caption, std::string& name, std::string& description);
// The list of models with the columns "Name" and "Description": the 1-based row chosen, 0 for
// OK without a row, -1 for Cancel.
int askModelChoice(QWidget* parent, const QString& caption, const std::vector<ModelRow>& rows, int preselected);

}  // namespace talvo
