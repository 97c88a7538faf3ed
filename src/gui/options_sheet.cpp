/*
 * Builds the tabbed options dialog, which edits a private copy of the application settings. The
 * pages fill their widgets from that copy when the sheet is constructed and write them back only
 * when OK is pressed. On OK the sheet first asks the pages for a field it must refuse. If there is
 * one, that field is shown with a message and nothing is stored; otherwise the pages store in turn
 * and the dialog closes as accepted. The small helpers at the top turn settings into widget states
 * and back, including values that no widget can show. Colour and folder choices go through the
 * sheet, so a chooser set on it can stand in for the real dialogs.
 */
#include "options_sheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

#include "app/help_pages.h"
#include "base_path_dialog.h"
#include "color_swatch.h"
#include "help_center.h"
#include "common/context.h"
#include "select_color_dialog.h"
#include "qt_text.h"
#include "simple_dialogs.h"

namespace talvo {

namespace {

// The key becomes the object name, by which the box can be found among the page's children; it
// plays no part in loading or storing, which name the settings members directly.
QCheckBox* checkBox(QWidget* parent, const char* text, const char* key) {
    auto* b = new QCheckBox(text, parent);
    b->setObjectName(key);
    return b;
}

// Any value but 0 shows as checked, and flagOf gives back only 0 or 1, so a stored 2 becomes 1
// once the sheet is accepted.
void setFlag(QCheckBox* b, int value) { b->setChecked(value != 0); }
int flagOf(const QCheckBox* b) { return b->isChecked() ? 1 : 0; }

// The position in `items` is the stored value, so reordering the entries changes the meaning of
// settings already saved.
QComboBox* listBox(QWidget* parent, const char* key, const QStringList& items) {
    auto* c = new QComboBox(parent);
    c->setObjectName(key);
    c->addItems(items);
    return c;
}

// A stored index outside the list selects nothing.
void setIndex(QComboBox* c, int value) { c->setCurrentIndex(value >= 0 && value < c->count() ? value : -1); }
// Nothing selected keeps the value the page was opened with.
int indexOf(const QComboBox* c, int unchanged) { return c->currentIndex() >= 0 ? c->currentIndex() : unchanged; }

// QSpinBox::setValue clamps into this range, so a stored value outside it is shown, and on OK
// stored, as the nearest limit.
QSpinBox* integerBox(QWidget* parent, const char* key, int low, int high) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(key);
    s->setRange(low, high);
    return s;
}

// Whole degrees, the fraction cut off, clamped into the box's range.
void setWhole(QSpinBox* s, double value) {
    // NaN and infinity count as 0. The clamp comes before the cast because converting a double
    // outside the range of int is undefined. In a box from -360 to 360, 400.7 is cut to 400 and
    // then limited to 360, and -12.9 becomes -12.
    const double t = std::isfinite(value) ? std::trunc(value) : 0;
    s->setValue(static_cast<int>(std::clamp(t, double(s->minimum()), double(s->maximum()))));
}

// There is no validator, so any text can be typed; it is checked only when OK asks the page for
// its refused field.
QLineEdit* numberField(QWidget* parent, const char* key) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(key);
    e->setMaximumWidth(90);
    return e;
}

// The number as the settings store writes it ("%g").
QString numberText(double v) { return QString::number(v, 'g', 6); }

// A number typed with a point or a comma.
std::optional<double> parseNumber(const QString& text) {
    QString t = text.trimmed();
    // A comma is therefore always a decimal point and never a group separator: "0,5" gives 0.5 and
    // "1,234" gives 1.234, while "1,234.5" turns into "1.234.5" and is no number.
    t.replace(',', '.');
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    // The conversion can succeed for texts such as "inf" and "nan", so finiteness is tested
    // separately.
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

QString rangeMessage(double low, double high) {
    return QString("Please enter a number between %1 and %2.").arg(numberText(low), numberText(high));
}

// The field when its text is no number from low to high.
QWidget* refusedNumber(QLineEdit* e, double low, double high, QString* why) {
    // Both limits are allowed: with 0.001 and 100, "100" passes and "0" is refused. An empty text
    // is refused too. Null means the field is fine, and `why` is then left as it was; a caller
    // that needs no text may pass null for it.
    const std::optional<double> v = parseNumber(e->text());
    if (v && *v >= low && *v <= high) return nullptr;
    if (why) *why = rangeMessage(low, high);
    return e;
}

// The box while its text is no whole number of its range (a "-" typed alone, an empty box).
QWidget* refusedInteger(QSpinBox* s, QString* why) {
    // value() returns a number even while the text is incomplete, so the text itself has to be
    // tested before the value may be stored.
    if (s->hasAcceptableInput()) return nullptr;
    if (why) *why = QString("Please enter an integer between %1 and %2.").arg(s->minimum()).arg(s->maximum());
    return s;
}

// Two radio buttons for a setting of 0 and 1, named key + "0" and key + "1", the one for 0
// above the other unless `oneFirst`.
struct RadioPair {
    // Both are null until radioGroup fills the pair, so set and isOne may be called only after
    // that.
    QRadioButton* zero = nullptr;
    QRadioButton* one = nullptr;
    // Checks the wanted button rather than unchecking the other: the buttons exclude each other,
    // so checking one clears its partner, whereas unchecking would not select anything.
    void set(bool isOne) const { (isOne ? one : zero)->setChecked(true); }
    bool isOne() const { return one->isChecked(); }
};

// Both buttons get the same group box as parent, which is what makes them exclusive of each other
// and independent of the other groups on the page. `oneFirst` changes only their order on the
// screen; names and meaning stay with zero and one. Neither is checked until the page loads.
QGroupBox* radioGroup(QWidget* parent, const char* title, const char* key, const char* zeroText, const char* oneText,
                      RadioPair& pair, bool oneFirst = false) {
    auto* group = new QGroupBox(title, parent);
    pair.zero = new QRadioButton(zeroText, group);
    pair.one = new QRadioButton(oneText, group);
    pair.zero->setObjectName(QString(key) + "0");
    pair.one->setObjectName(QString(key) + "1");
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(oneFirst ? pair.one : pair.zero);
    layout->addWidget(oneFirst ? pair.zero : pair.one);
    return group;
}

// A colour swatch that opens the colour dialog when clicked: any colour, or with `restricted`
// only 0 to 31. The dialog may not change the default colours, which a Cancel of the sheet
// could not take back.
ColorSwatch* colorField(CMyPropertySheet& sheet, QWidget* parent, const char* key, bool restricted) {
    auto* s = new ColorSwatch(parent);
    s->setObjectName(key);
    s->setFixedSize(44, 24);
    // The sheet is captured by reference, which holds because the swatch lives in one of its
    // pages. It is asked at the time of the click, so a chooser set after construction is still
    // used.
    s->setClickHandler([&sheet, s, restricted] {
        ColorRequest request;
        request.colour = s->color();
        request.restricted = restricted;
        request.defaultsAllowed = false;
        // No colour chosen leaves the swatch alone. A chosen one changes only the swatch; the
        // settings get it when the page stores.
        if (const std::optional<int32_t> chosen = sheet.chooseColor(request)) s->setColor(*chosen);
    });
    return s;
}

// The layout makes the new widget the parent of those passed in, whatever parent they were created
// with. The stretch at the end keeps them at the left at their own width instead of filling the
// form's column.
QWidget* row(QWidget* parent, std::initializer_list<QWidget*> widgets) {
    auto* w = new QWidget(parent);
    auto* layout = new QHBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* x : widgets) layout->addWidget(x);
    layout->addStretch(1);
    return w;
}

// ---- General

class GeneralPage : public OptionsPage {
public:
    GeneralPage(CMyPropertySheet& sheet, QWidget* parent) : OptionsPage(dlg::OptionsGeneral, parent) {
        path_ = new QLineEdit(this);
        path_->setObjectName("VornPath");
        // The path changes only through the button, so it is always either the loaded one or one
        // that chooseFolder returned, and the page needs no check of its own for it.
        path_->setReadOnly(true);
        path_->setMinimumWidth(280);
        auto* change = new QPushButton("Change", this);
        change->setObjectName("ChangeVornPath");
        // Push buttons in a dialog are auto-default otherwise, and Enter could then open the
        // folder dialog instead of confirming the sheet.
        change->setAutoDefault(false);
        connect(change, &QPushButton::clicked, this, [this, &sheet] {
            if (const std::optional<QString> chosen = sheet.chooseFolder(path_->text())) path_->setText(*chosen);
        });
        author_ = new QLineEdit(this);
        author_->setObjectName("Author");
        // The limit also cuts text set by the program, so a longer stored name is shortened by
        // load and stored that way on OK.
        author_->setMaxLength(CMyPropertySheet::kMaxAuthorLength);
        warnings_ = checkBox(this, "Show warnings", "ShowWarnings");
        selection_ = checkBox(this, "Enable screen selection", "ScreenSelection");
        upgrade_ = listBox(this, "AutoPartUpgrade", {"Off", "Ask", "On"});
        editOnLoad_ = checkBox(this, "Activate edit mode on load", "EditOnLoad");
        fileTypes_ = checkBox(this, "Register file types", "RegFileTypes");
        fileTypes_->setToolTip("At start-up, check that .dat, .ldr and .mpd files open with TALVO for you "
                               "and offer to link them (your own desktop entry and MIME type only)");

        auto* pathRow = new QHBoxLayout;
        pathRow->addWidget(path_, 1);
        pathRow->addWidget(change);
        auto* form = new QFormLayout(this);
        form->addRow("Vorn base path:", pathRow);
        form->addRow("Author name:", author_);
        form->addRow(warnings_);
        form->addRow(selection_);
        form->addRow("Automatic part upgrade", row(this, {upgrade_}));
        form->addRow(editOnLoad_);
        form->addRow(fileTypes_);
    }

    void load(const AppSettings& s) override {
        path_->setText(qs(s.vornPath));
        author_->setText(qs(s.author));
        setFlag(warnings_, s.showWarnings);
        setFlag(selection_, s.screenSelection);
        setIndex(upgrade_, s.autoPartUpgrade);
        setFlag(editOnLoad_, s.editOnLoad);
        setFlag(fileTypes_, s.regFileTypes);
    }
    void store(AppSettings& s) const override {
        s.vornPath = path_->text().toStdString();
        s.author = author_->text().toStdString();
        s.showWarnings = flagOf(warnings_);
        s.screenSelection = flagOf(selection_);
        // `s` still holds the loaded value here, which is what indexOf falls back to when nothing
        // is selected: a stored 5 is outside the three entries, shows as no selection and stays 5.
        s.autoPartUpgrade = indexOf(upgrade_, s.autoPartUpgrade);
        s.editOnLoad = flagOf(editOnLoad_);
        s.regFileTypes = flagOf(fileTypes_);
    }

private:
    QLineEdit *path_, *author_;
    QCheckBox *warnings_, *selection_, *editOnLoad_, *fileTypes_;
    QComboBox* upgrade_;
};

// ---- Rendering

class RenderingPage : public OptionsPage {
public:
    RenderingPage(CMyPropertySheet& sheet, QWidget* parent) : OptionsPage(dlg::OptionsRendering, parent) {
        shading_ = checkBox(this, "Shading", "Shading");
        bfc_ = checkBox(this, "Enable BFC usage", "EnableBFC");
        toSelection_ = checkBox(this, "Draw to selected part only", "DrawToSelection");
        libraryColors_ = checkBox(this, "Colours from the library", "LibraryColors");
        libraryColors_->setToolTip("Name and paint every colour the library's LDConfig.ldr defines as it "
                                   "defines it (colours you changed keep yours)");
        visibleEdges_ = checkBox(this, "Show the edges of black parts", "VisibleEdges");
        visibleEdges_->setToolTip("Draw the edges of black and near-black parts lighter than their colour's edge "
                                  "colour, so that they show");
        studs_ = listBox(this, "StudMode", {"None", "Lines", "Coarse", "Normal"});
        apvt_ = listBox(this, "APVT", {"Off", "Highlight", "Grayed old", "Transparent old"});
        background_ = colorField(sheet, this, "BackgroundColor", true);
        // Zero is a valid limit, and a negative stored value is raised to it by load.
        budget_ = integerBox(this, "PrimitiveBudget", 0, std::numeric_limits<int>::max());
        budget_->setGroupSeparatorShown(true);
        budget_->setSuffix(" primitives");
        budget_->setToolTip("A model of more primitives is drawn with its parts as boxes, so that no picture "
                            "takes without end");

        auto* preview = new QGroupBox("Preview Options", this);
        small_ = checkBox(preview, "Small Images", "SmallPreview");
        previewColor_ = colorField(sheet, preview, "PreviewColor", false);
        auto* previewLayout = new QHBoxLayout(preview);
        previewLayout->addWidget(small_);
        previewLayout->addStretch(1);
        previewLayout->addWidget(new QLabel("Color", preview));
        previewLayout->addWidget(previewColor_);

        auto* form = new QFormLayout(this);
        form->addRow(shading_);
        form->addRow(bfc_);
        form->addRow(preview);
        form->addRow("Stud-Mode:", row(this, {studs_}));
        form->addRow(toSelection_);
        form->addRow("Added parts view type", row(this, {apvt_}));
        form->addRow("Background color", row(this, {background_}));
        form->addRow(libraryColors_);
        form->addRow(visibleEdges_);
        form->addRow("Parts as boxes above", row(this, {budget_}));
    }

    void load(const AppSettings& s) override {
        setFlag(shading_, s.shading);
        setFlag(bfc_, s.enableBFC);
        setFlag(small_, s.smallPreview);
        previewColor_->setColor(s.previewColor);
        setIndex(studs_, s.studMode);
        setFlag(toSelection_, s.drawToSelection);
        setIndex(apvt_, s.apvt);
        background_->setColor(s.backgroundColor);
        setFlag(libraryColors_, s.libraryColors);
        setFlag(visibleEdges_, s.visibleEdges);
        budget_->setValue(s.primitiveBudget);
    }
    // The budget is the only field of this page that can hold text without a valid value; the
    // others are boxes, lists and swatches.
    QWidget* refusedField(QString* why) const override { return refusedInteger(budget_, why); }
    void store(AppSettings& s) const override {
        s.shading = flagOf(shading_);
        s.enableBFC = flagOf(bfc_);
        s.smallPreview = flagOf(small_);
        s.previewColor = previewColor_->color();
        s.studMode = indexOf(studs_, 1);  // no selection counts as "Lines"
        s.drawToSelection = flagOf(toSelection_);
        // Unlike the stud mode above, an unknown value survives here: a stored 7 selects nothing
        // in either list, but comes back as 7 for this one and as 1 for the stud mode.
        s.apvt = indexOf(apvt_, s.apvt);
        s.backgroundColor = background_->color();
        s.libraryColors = flagOf(libraryColors_);
        s.visibleEdges = flagOf(visibleEdges_);
        s.primitiveBudget = budget_->value();
    }

private:
    QCheckBox *shading_, *bfc_, *small_, *toSelection_, *libraryColors_, *visibleEdges_;
    ColorSwatch *previewColor_, *background_;
    QComboBox *studs_, *apvt_;
    QSpinBox* budget_;
};

// ---- Printing

class PrintingPage : public OptionsPage {
public:
    explicit PrintingPage(QWidget* parent) : OptionsPage(dlg::OptionsPrinting, parent) {
        model_ = checkBox(this, "Print Model", "PrintModel");
        steps_ = checkBox(this, "Print Steps", "PrintSteps");
        hq_ = checkBox(this, "High quality", "PrintHQ");
        multi_ = checkBox(this, "Multiple steps per page", "MultiSteps");
        partList_ = checkBox(this, "Print partlist", "PrintPL");
        perStep_ = checkBox(this, "Print parts per step", "PrintPLPP");
        allModels_ = checkBox(this, "Print all models", "PrintSubModel");
        separate_ = checkBox(this, "Separate part list", "PrintSubList");
        // It is in none of the groups below, so without this it would show at the page's corner
        // outside the layout. It still takes part in load and store, which carries the setting
        // through the sheet.
        separate_->hide();
        header_ = checkBox(this, "Print header", "PrintHeader");
        footer_ = checkBox(this, "Print footer", "PrintFooter");
        fade_ = checkBox(this, "Fade the parts of earlier steps", "InstructionsFade");
        // These three are the boxes that enable() reads. The clicked signal comes only from the
        // user, not from setChecked, which is why load has to call enable() itself.
        for (QCheckBox* b : {model_, steps_, partList_}) connect(b, &QCheckBox::clicked, this, [this] { enable(); });

        auto* layout = new QVBoxLayout(this);
        layout->addWidget(group("Pictures", {model_, steps_, hq_, multi_}));
        layout->addWidget(group("Part list", {partList_, perStep_}));
        layout->addWidget(group("Pages", {allModels_, header_, footer_}));
        layout->addWidget(group("Export Instructions", {fade_}));
        layout->addStretch(1);
    }

    void load(const AppSettings& s) override {
        setFlag(model_, s.printModel);
        setFlag(steps_, s.printSteps);
        setFlag(hq_, s.printHQ);
        setFlag(multi_, s.multiSteps);
        setFlag(partList_, s.printPL);
        setFlag(perStep_, s.printPLPP);
        setFlag(allModels_, s.printSubModel);
        setFlag(separate_, s.printSubList);
        setFlag(header_, s.printHeader);
        setFlag(footer_, s.printFooter);
        setFlag(fade_, s.instructionsFade);
        // Must follow the flags above, since it derives what is enabled from the boxes just set.
        enable();
    }
    void store(AppSettings& s) const override {
        s.printModel = flagOf(model_);
        s.printSteps = flagOf(steps_);
        s.printHQ = flagOf(hq_);
        s.multiSteps = flagOf(multi_);
        s.printPL = flagOf(partList_);
        s.printPLPP = flagOf(perStep_);
        s.printSubModel = flagOf(allModels_);
        s.printSubList = flagOf(separate_);
        s.printHeader = flagOf(header_);
        s.printFooter = flagOf(footer_);
        s.instructionsFade = flagOf(fade_);
    }

private:
    QGroupBox* group(const char* title, std::initializer_list<QCheckBox*> boxes) {
        auto* g = new QGroupBox(title, this);
        auto* layout = new QVBoxLayout(g);
        for (QCheckBox* b : boxes) {
            // The boxes were created as children of the page and move into their group here, so
            // the group owns them from now on.
            b->setParent(g);
            layout->addWidget(b);
        }
        return g;
    }
    // Steps and their quality only with the model; two steps a page only with both; parts
    // per step only with the part list.
    void enable() {
        // Only the enabled state changes, never the check marks. With the model off and steps
        // checked, the steps box is greyed but printSteps is still stored as 1, and checking the
        // model again brings the earlier choice back.
        steps_->setEnabled(model_->isChecked());
        hq_->setEnabled(model_->isChecked());
        multi_->setEnabled(model_->isChecked() && steps_->isChecked());
        perStep_->setEnabled(partList_->isChecked());
    }

    QCheckBox *model_, *steps_, *hq_, *multi_, *partList_, *perStep_, *allModels_, *separate_, *header_, *footer_,
        *fade_;
};

// ---- Document

class DocumentPage : public OptionsPage {
public:
    // In the unit of the box's suffix, so 16384 MB is 16 GB.
    static constexpr int kMaxUndoMegabytes = 16384;

    DocumentPage(CMyPropertySheet& sheet, QWidget* parent) : OptionsPage(dlg::OptionsDocument, parent) {
        auto* angles = new QGroupBox("Default 3D rotation angles", this);
        rotX_ = integerBox(angles, "DevRotX", -360, 360);
        rotY_ = integerBox(angles, "DevRotY", -360, 360);
        rotZ_ = integerBox(angles, "DevRotZ", -360, 360);
        auto* anglesLayout = new QHBoxLayout(angles);
        for (auto [label, box] : {std::pair{"X", rotX_}, std::pair{"Y", rotY_}, std::pair{"Z", rotZ_}}) {
            anglesLayout->addWidget(new QLabel(label, angles));
            anglesLayout->addWidget(box);
        }
        anglesLayout->addStretch(1);

        QGroupBox* position = radioGroup(this, "Position for new unplaced element", "UsePrevPos", "Same as previous",
                                         "Centered", position_);
        QGroupBox* orientation = radioGroup(this, "Orientation of new element", "UseDefMatrix", "Same as previous",
                                            "Default", orientation_);
        // UsePrevColor is 1 for "Same as previous", which comes first as in the other groups.
        QGroupBox* color = radioGroup(this, "Color for new element", "UsePrevColor", "Default", "Same as previous",
                                      color_, true);
        defaultColor_ = colorField(sheet, color, "DefaultColor", true);
        // The group's layout is the vertical one made by radioGroup, so this row lands below both
        // buttons. The swatch stays usable whichever button is checked.
        color->layout()->addWidget(row(color, {new QLabel("Default Color", color), defaultColor_}));

        // The lower limit of 1 means undo cannot be given no memory here: a stored 0 loads as 1.
        undo_ = integerBox(this, "UndoMemory", 1, kMaxUndoMegabytes);
        undo_->setSuffix(" MB");
        undo_->setToolTip("How much memory the changes that Undo can take back may hold");

        auto* undo = new QGroupBox("Undo", this);
        undo_->setParent(undo);
        auto* undoForm = new QFormLayout(undo);
        undoForm->addRow("Memory for undo:", undo_);

        auto* grid = new QGridLayout(this);
        grid->addWidget(angles, 0, 0, 1, 2);
        grid->addWidget(position, 1, 0);
        grid->addWidget(orientation, 1, 1);
        grid->addWidget(color, 2, 0);
        grid->addWidget(undo, 2, 1, Qt::AlignTop);
        grid->setRowStretch(3, 1);
    }

    void load(const AppSettings& s) override {
        setWhole(rotX_, s.devRotX);
        setWhole(rotY_, s.devRotY);
        setWhole(rotZ_, s.devRotZ);
        position_.set(s.usePrevPos != 0);
        orientation_.set(s.useDefMatrix != 0);
        color_.set(s.usePrevColor != 0);
        defaultColor_->setColor(s.defaultColor);
        undo_->setValue(s.undoMemory);
    }
    void store(AppSettings& s) const override {
        // The boxes hold whole degrees, so a fraction cut off by load is not restored: 22.5 is
        // shown as 22 and stored as 22 on OK, even if the box was not touched.
        s.devRotX = rotX_->value();
        s.devRotY = rotY_->value();
        s.devRotZ = rotZ_->value();
        s.usePrevPos = position_.isOne() ? 1 : 0;
        s.useDefMatrix = orientation_.isOne() ? 1 : 0;
        s.usePrevColor = color_.isOne() ? 1 : 0;
        s.defaultColor = defaultColor_->color();
        s.undoMemory = undo_->value();
    }
    // Returns the first refused box in this order, with `why` describing that one; further bad
    // boxes come up at the next OK.
    QWidget* refusedField(QString* why) const override {
        for (QSpinBox* box : {rotX_, rotY_, rotZ_, undo_})
            if (QWidget* bad = refusedInteger(box, why)) return bad;
        return nullptr;
    }

private:
    QSpinBox *rotX_, *rotY_, *rotZ_, *undo_;
    RadioPair position_, orientation_, color_;
    ColorSwatch* defaultColor_;
};

// ---- Step, Grid, Snap

class StepGridPage : public OptionsPage {
public:
    // The minimum serves steps and angles alike, so zero and negative numbers are refused for
    // both.
    static constexpr double kMinimum = 0.001, kMaxStep = 100, kMaxAngle = 360;

    explicit StepGridPage(QWidget* parent) : OptionsPage(dlg::OptionsStepGrid, parent) {
        auto* layout = new QVBoxLayout(this);
        const char* titles[] = {"Default for Grid coarse", "Default for Grid medium", "Default for Grid off"};
        const char* prefixes[] = {"Def", "Mid", "Off"};
        // The index ties the titles, the name prefixes and grids_ together: 0 is the coarse grid,
        // 1 the medium and 2 off. load, store and the order of checking rely on the same order.
        for (size_t g = 0; g < 3; ++g) layout->addWidget(group(titles[g], prefixes[g], grids_[g]));
        onStuds_ = checkBox(this, "Place parts on studs", "PlaceOnStuds");
        onStuds_->setToolTip("Dropped and dragged parts land on the studs of the part under the cursor");
        layout->addWidget(onStuds_);
        layout->addStretch(1);
    }

    void load(const AppSettings& s) override {
        show(grids_[0], s.defStep, s.defRotAngle);
        show(grids_[1], s.midStep, s.midRotAngle);
        show(grids_[2], s.offStep, s.offRotAngle);
        setFlag(onStuds_, s.placeOnStuds);
    }
    void store(AppSettings& s) const override {
        take(grids_[0], s.defStep, s.defRotAngle);
        take(grids_[1], s.midStep, s.midRotAngle);
        take(grids_[2], s.offStep, s.offRotAngle);
        s.placeOnStuds = flagOf(onStuds_);
    }
    QWidget* refusedField(QString* why) const override {
        for (const Grid& g : grids_) {
            for (QLineEdit* e : g.step)
                if (QWidget* bad = refusedNumber(e, kMinimum, kMaxStep, why)) return bad;
            if (QWidget* bad = refusedNumber(g.angle, kMinimum, kMaxAngle, why)) return bad;
        }
        return nullptr;
    }

private:
    // The text fields of one grid setting, steps in the order X, Y, Z. The pointers are null until
    // group() fills them in the constructor; the widgets belong to the group box.
    struct Grid {
        std::array<QLineEdit*, 3> step{};
        QLineEdit* angle = nullptr;
    };

    QGroupBox* group(const char* title, const QString& prefix, Grid& g) {
        auto* box = new QGroupBox(title, this);
        auto* grid = new QGridLayout(box);
        const char* axes[] = {"X", "Y", "Z"};
        for (int k = 0; k < 3; ++k) {
            // Gives names such as "DefStepX" or "MidStepZ". The temporary byte array below lives
            // until numberField returns, which has by then copied the name into a QString.
            const QString key = prefix + "Step" + axes[k];
            g.step[static_cast<size_t>(k)] = numberField(box, key.toLatin1().constData());
            // Label and field take two columns per axis: X is in 0 and 1, Y in 2 and 3, Z in 4 and
            // 5.
            grid->addWidget(new QLabel(QString("%1 Step units").arg(axes[k]), box), 0, 2 * k);
            grid->addWidget(g.step[static_cast<size_t>(k)], 0, 2 * k + 1);
        }
        g.angle = numberField(box, (prefix + "RotAngle").toLatin1().constData());
        grid->addWidget(new QLabel("Rotation Angle", box), 1, 0);
        grid->addWidget(g.angle, 1, 1);
        return box;
    }
    // Hides QWidget::show inside this class. The texts have six significant digits, so a step of
    // 0.1234567 appears as 0.123457, and that is the number take reads back.
    static void show(const Grid& g, const Vec3& step, double angle) {
        g.step[0]->setText(numberText(step.x));
        g.step[1]->setText(numberText(step.y));
        g.step[2]->setText(numberText(step.z));
        g.angle->setText(numberText(angle));
    }
    static void take(const Grid& g, Vec3& step, double& angle) {
        // A text that is no number keeps the old component. After the checks in accept this should
        // not occur, but it lets store run without them. All three are read before `step` is
        // assigned.
        step = {parseNumber(g.step[0]->text()).value_or(step.x), parseNumber(g.step[1]->text()).value_or(step.y),
                parseNumber(g.step[2]->text()).value_or(step.z)};
        angle = parseNumber(g.angle->text()).value_or(angle);
    }

    std::array<Grid, 3> grids_;
    QCheckBox* onStuds_ = nullptr;
};

}  // namespace

// Ties the page to the help context of its dialog number, so each page has its own help although
// they share one sheet.
OptionsPage::OptionsPage(int dialogNumber, QWidget* parent) : QWidget(parent) {
    setHelpContext(this, dialogContext(dialogNumber));
}

// The settings are copied into edited_, so the caller's object is never written to; what the user
// typed reaches the copy only in accept.
CMyPropertySheet::CMyPropertySheet(const AppSettings& settings, QWidget* parent) : QDialog(parent), edited_(settings) {
    setWindowTitle(kCaption);
    tabs_ = new QTabWidget(this);
    // The pages take the tab widget as parent, so it has to exist first. They receive the sheet
    // while it is still being constructed, and only keep the reference for later clicks. The order
    // must match the titles below, which are paired by index.
    pages_ = {new GeneralPage(*this, tabs_), new RenderingPage(*this, tabs_), new PrintingPage(tabs_),
              new DocumentPage(*this, tabs_), new StepGridPage(tabs_)};
    const char* titles[] = {"General", "Rendering", "Printing", "Document", "Step, Grid, Snap"};
    for (size_t k = 0; k < pages_.size(); ++k) {
        pages_[k]->load(edited_);
        tabs_->addTab(pages_[k], titles[k]);
    }
    QDialogButtonBox* box = okCancel(*this);  // OK runs CMyPropertySheet::accept
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(box);
}

// A chooser that has been set replaces the dialog entirely. None means the user chose nothing, and
// callers then keep the colour they have.
std::optional<int32_t> CMyPropertySheet::chooseColor(const ColorRequest& request) {
    if (colorChooser_) return colorChooser_(request);
    return SelectColorDialog::choose(this, request);
}

// Works like chooseColor: `shown` is the path the dialog starts with, and none is returned when it
// is cancelled. Nothing is written to the settings here.
std::optional<QString> CMyPropertySheet::chooseFolder(const QString& shown) {
    if (folderChooser_) return folderChooser_(shown);
    BasePathDialog dlg(shown, this);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.path();
}

void CMyPropertySheet::accept() {
    // All pages are checked before any of them stores. Checking and storing in one pass would
    // leave edited_ half changed when a later page refuses a field.
    for (OptionsPage* page : pages_) {
        QString why;
        if (QWidget* bad = page->refusedField(&why)) {
            // The page is brought to the front first, since a field on a hidden tab cannot take
            // the focus.
            tabs_->setCurrentWidget(page);
            ui().message(why.toStdString(), MessageIcon::Warning);
            bad->setFocus(Qt::OtherFocusReason);
            // The refused field is a line edit or a spin box, so one of the two casts applies.
            // Selecting the text lets the next typing replace it.
            if (auto* edit = qobject_cast<QLineEdit*>(bad)) edit->selectAll();
            if (auto* spin = qobject_cast<QSpinBox*>(bad)) spin->selectAll();
            // Leaving without QDialog::accept keeps the sheet open with everything the user
            // entered.
            return;
        }
    }
    // Each page writes only its own members, so settings that no page shows keep the values copied
    // in the constructor.
    for (OptionsPage* page : pages_) page->store(edited_);
    QDialog::accept();
}

}  // namespace talvo
