/*
 * Lets the user pick a colour number from pages of swatches, by typing it or through the custom
 * colour dialog, and edit the model's colour table on the way. colour_ holds the choice: each way
 * of choosing sets it and ends in refresh(), which rewrites the fields, the marks and the state of
 * the Define button. showPage() fills the swatches and then calls refresh() as well. Table edits
 * go straight to request_.colors and set tableChanged_, so Cancel drops the chosen colour but not
 * the edits.
 */
#include "select_color_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "app/settings.h"
#include "color/color_table.h"
#include "common/context.h"
#include "color_swatch.h"
#include "custom_color_dialog.h"
#include "editing_dialogs.h"
#include "qt_text.h"
#include "simple_dialogs.h"

namespace talvo {

namespace {

// Slots fill the grid row by row: slot 11 goes to row 11 / 8 = 1, column 11 % 8 = 3.
constexpr int kColumns = 8;
constexpr int32_t kFirstDefinable = 64, kLastDefinable = 255;
constexpr int32_t kLastRestricted = 31, kRestrictedStart = 15;


// With autoDefault left on, a focused button here would take Enter over from the dialog's default
// button.
QPushButton* button(QWidget* parent, const char* text, const char* name) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// request_ is a copy, but its colors pointer is not owned: the ModelColors must outlive the
// dialog.
SelectColorDialog::SelectColorDialog(const ColorRequest& request, QWidget* parent)
    : QDialog(parent),
      request_(request),
      pages_(request.restricted ? nullptr : context().libraryColors),
      colour_(request.colour) {
    setWindowTitle("Select color");
    // A start colour of 47 or -1 becomes 15 here, before page_ is worked out from it, so a
    // restricted dialog opens on a colour within its range.
    if (request_.restricted && (colour_ < 0 || colour_ > kLastRestricted)) colour_ = kRestrictedStart;
    page_ = pages_.pageOf(colour_);

    slider_ = new QSlider(Qt::Vertical, this);
    slider_->setObjectName("page");
    slider_->setRange(0, pages_.count() - 1);
    slider_->setPageStep(1);
    slider_->setInvertedAppearance(true);  // the first page at the top
    // Page Up now leads to a lower page number, in step with the first page being at the top.
    slider_->setInvertedControls(true);
    // Set before the connection below; otherwise showPage() could run while the swatches and
    // fields are still null.
    slider_->setValue(page_);
    slider_->setEnabled(!request_.restricted);
    connect(slider_, &QSlider::valueChanged, this, [this](int p) { showPage(p); });
    pageLabel_ = new QLabel(this);
    auto* colours = new QHBoxLayout;
    colours->addLayout(buildSwatches(), 1);
    colours->addWidget(slider_);

    name_ = new QLineEdit(this);
    name_->setObjectName("selected");
    name_->setReadOnly(true);
    number_ = new QLineEdit(this);
    number_->setObjectName("number");
    connect(number_, &QLineEdit::editingFinished, this, [this] { numberEntered(); });
    selected_ = new ColorSwatch(this);
    selected_->setObjectName("selectedSwatch");
    selected_->setFixedSize(56, 44);
    selected_->setTableSource([this]() -> const ColorTable& { return table(); });
    transparent_ = new QCheckBox("Transparent", this);
    dithered_ = new QCheckBox("Dithered", this);
    transparent_->setEnabled(false);
    dithered_->setEnabled(false);
    auto* info = new QGridLayout;
    info->addWidget(new QLabel("Selected", this), 0, 0);
    info->addWidget(name_, 0, 1, 1, 2);
    info->addWidget(selected_, 0, 3, 2, 1);
    info->addWidget(new QLabel("Color number", this), 1, 0);
    info->addWidget(number_, 1, 1, 1, 2);
    info->addWidget(transparent_, 2, 1);
    info->addWidget(dithered_, 2, 2);

    custom_ = button(this, "Custom...", "custom");
    define_ = button(this, "Define...", "define");
    saveDefaults_ = button(this, "Save as default colors", "saveDefaults");
    loadDefaults_ = button(this, "Load default colors", "loadDefaults");
    custom_->setEnabled(!request_.restricted);
    // saveAsDefault() and loadDefaults() use request_.colors without testing it, so their buttons
    // must stay off when there is no model.
    const bool defaults = request_.defaultsAllowed && request_.colors;
    saveDefaults_->setEnabled(defaults);
    loadDefaults_->setEnabled(defaults);
    connect(custom_, &QPushButton::clicked, this, [this] { customColor(); });
    connect(define_, &QPushButton::clicked, this, [this] { defineColor(); });
    connect(saveDefaults_, &QPushButton::clicked, this, [this] { saveAsDefault(); });
    connect(loadDefaults_, &QPushButton::clicked, this, [this] { loadDefaults(); });
    auto* actions = new QGridLayout;
    actions->addWidget(custom_, 0, 0);
    actions->addWidget(define_, 0, 1);
    actions->addWidget(saveDefaults_, 1, 0);
    actions->addWidget(loadDefaults_, 1, 1);

    QDialogButtonBox* box = okCancel(*this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pageLabel_);
    layout->addLayout(colours);
    layout->addLayout(info);
    layout->addLayout(actions);
    layout->addWidget(box);
    // Must come last: showPage() ends in refresh(), which writes to the fields, boxes and buttons
    // made above.
    showPage(page_);
}

// Runs the dialog modally. Cancel gives nullopt and not a number, since 0 is itself a colour that
// can be chosen.
std::optional<int32_t> SelectColorDialog::choose(QWidget* parent, const ColorRequest& request, bool* tableChanged) {
    SelectColorDialog dialog(request, parent);
    const bool ok = dialog.exec() == QDialog::Accepted;
    if (tableChanged) *tableChanged = dialog.tableChanged();
    return ok ? std::optional<int32_t>(dialog.colour()) : std::nullopt;
}

// Looked up on each call, so the swatches' table sources follow request_.colors and need no table
// of their own.
const ColorTable& SelectColorDialog::table() const {
    return request_.colors ? request_.colors->table() : defaultColorTable();
}

QGridLayout* SelectColorDialog::buildSwatches() {
    auto* grid = new QGridLayout;
    grid->setSpacing(3);
    for (int k = 0; k < ColorPages::kPerPage; ++k) {
        auto* s = new ColorSwatch(this);
        s->setObjectName(QString("swatch%1").arg(k));
        s->setFixedSize(26, 22);
        s->setTableSource([this]() -> const ColorTable& { return table(); });
        s->setClickHandler([this, k] { chooseSlot(k); });
        // The slot is chosen before accept(), so colour() already holds it when exec() returns.
        s->setDoubleClickHandler([this, k] {
            chooseSlot(k);
            accept();
        });
        swatches_[static_cast<size_t>(k)] = s;
        grid->addWidget(s, k / kColumns, k % kColumns);
    }
    return grid;
}

// Changes what is displayed, not colour_: the chosen swatch loses its mark when the user pages
// away and has it again on return.
void SelectColorDialog::showPage(int page) {
    page_ = page;
    for (int k = 0; k < ColorPages::kPerPage; ++k) {
        const int32_t n = pages_.number(page, k);
        if (n < 0) swatch(k)->setEmpty();
        else swatch(k)->setColor(n);
    }
    const int32_t first = pages_.number(page, 0);
    int32_t last = first;
    // Slots without a colour have negative numbers, which never win the maximum: 256, 257, -1
    // gives "256 to 257".
    for (int k = 1; k < ColorPages::kPerPage; ++k) last = std::max(last, pages_.number(page, k));
    const QString range = QString("%1 to %2").arg(first).arg(last);
    pageLabel_->setText(page < ColorPages::kTablePages ? "Colors " + range : "Library colors " + range);
    refresh();
}

// Safe to call from numberEntered(), because setText() does not emit editingFinished and so cannot
// start it again.
void SelectColorDialog::refresh() {
    const ColorTable& t = table();
    const ColorChannels c = colorChannels(t, colour_);
    name_->setText(qs(colorName(t, colour_, "Custom color")));
    number_->setText(qs(colorNumberText(colour_)));
    transparent_->setChecked(isTransparentColor(c));
    dithered_->setChecked(isDitheredColor(c));
    selected_->setColor(colour_);
    for (ColorSwatch* s : swatches_) s->setMarked(!s->isEmpty() && s->color() == colour_);
    // defineColor() relies on this test for a model to write to and an entry it may define: 64 and
    // 255 pass, 63 and 256 do not.
    define_->setEnabled(!request_.restricted && request_.defaultsAllowed && request_.colors &&
                        colour_ >= kFirstDefinable && colour_ <= kLastDefinable);
}

void SelectColorDialog::chooseSlot(int slot) {
    const int32_t n = pages_.number(page_, slot);
    if (n < 0) return;
    colour_ = n;
    refresh();
}

// A rejected entry, such as 40 in a restricted dialog, leaves colour_ alone, and refresh() puts
// the old number back in the field. An accepted one does not turn the page.
void SelectColorDialog::numberEntered() {
    const std::optional<int32_t> n = parseColorNumber(number_->text().toStdString());
    if (!n || (request_.restricted && *n > kLastRestricted)) ui().beep();
    else colour_ = *n;
    refresh();
}

bool SelectColorDialog::runDefinition(CustomColorDialog& dialog) {
    return definitionStep_ ? definitionStep_(dialog) : dialog.exec() == QDialog::Accepted;
}

// The table stays as it is and only the chosen number changes, so refresh() is enough here.
void SelectColorDialog::customColor() {
    CustomColorDialog dialog(CustomColorDialog::Mode::Custom, colour_, table(), this);
    if (!runDefinition(dialog)) return;
    colour_ = dialog.definition().number();
    refresh();
}

void SelectColorDialog::defineColor() {
    CustomColorDialog dialog(CustomColorDialog::Mode::Define, colour_, table(), this);
    if (!runDefinition(dialog)) return;
    const ColorChannels c = dialog.definition().channels();
    request_.colors->defineCustom(colour_, c.primary, c.secondary, dialog.name());
    tableChanged_ = true;
    // The entry keeps its number but not its look, so the page's swatches are set again along with
    // the fields.
    showPage(page_);
}

void SelectColorDialog::saveAsDefault() {
    if (!ui().askQuestion("Save this colors as default for new models?")) return;
    request_.colors->saveAsDefault();
    settings().save();
    tableChanged_ = true;
}

// The chosen number survives the reset, though the colour behind it may differ afterwards;
// showPage() brings swatches, name and boxes up to date.
void SelectColorDialog::loadDefaults() {
    if (!ui().askQuestion("Load default colors for this model?")) return;
    request_.colors->revertToDefault();
    tableChanged_ = true;
    showPage(page_);
}

}  // namespace talvo
