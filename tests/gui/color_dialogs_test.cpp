// The colour swatches, the "Select color" and "Custom color definition" dialogs and the colour
// bar, driven as a user drives them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "app/color_file.h"
#include "color/library_colors.h"
#include "color_bar.h"
#include "color_pickers.h"
#include "color_swatch.h"
#include "custom_color_dialog.h"
#include "gui_editor_fixture.h"
#include "select_color_dialog.h"

namespace talvo {
namespace {

namespace fs = std::filesystem;

// The default table, library colours and answers of each test.
struct ColorFixture {
    // The scope points at the three members above it, so they have to be declared first and
    // outlive it. Tests may assign a new value to library later, because the object that the scope
    // points at stays the same.
    ScriptedUi ui;
    ColorTable defaults;
    LibraryColors library;
    ScopedContext scope{Context{&ui, nullptr, &defaults, nullptr, nullptr, &library}};
};

// Setting the text from code does not emit editingFinished, the signal a user causes with Enter or
// by leaving the field, so it is emitted here by hand.
void typeNumber(SelectColorDialog& d, const QString& text) {
    d.numberField()->setText(text);
    emit d.numberField()->editingFinished();
}

// A point of (0, 0) counts as null and becomes the widget's centre, so this helper cannot click
// the top left pixel. Callers that want an edge pass a point with at least one coordinate that is
// not zero, such as (2, 0).
void click(QWidget* w, Qt::MouseButton button = Qt::LeftButton, QPoint at = {}) {
    QTest::mouseClick(w, button, Qt::NoModifier, at.isNull() ? w->rect().center() : at);
}

QRgb pixelOf(QWidget* w, QPoint at) { return w->grab().toImage().pixel(at); }

TEST(ColorSwatch, PaintsTheSecondaryChannelWhereXPlusYIsEvenAndLeavesSeeThroughPixelsWhite) {
    const Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    const QImage dithered = ColorSwatch::pattern({red, blue}, QSize(4, 3));
    const QImage clear = ColorSwatch::pattern({red, {127, 127, 127, 0}}, QSize(4, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            // Pixel (0, 0) has an even sum and takes the secondary colour, (1, 0) the primary. In
            // the second image the secondary has alpha 0, so its grey of 127 is not drawn and
            // white shows instead.
            const bool even = (x + y) % 2 == 0;
            EXPECT_EQ(dithered.pixel(x, y), even ? qRgb(0, 0, 255) : qRgb(255, 0, 0)) << x << "," << y;
            EXPECT_EQ(clear.pixel(x, y), even ? qRgb(255, 255, 255) : qRgb(255, 0, 0)) << x << "," << y;
        }
}

TEST(SelectColor, ARestrictedDialogStartsWithColour15AndOffersNeitherPagesNorCustomColours) {
    ColorFixture f;
    ModelColors colors;
    // The request holds the starting colour, the restricted flag, whether defaults may be used,
    // and the model's colours. A restricted dialog accepts 0 to 31, so the requested 40 is
    // replaced by 15.
    SelectColorDialog d({40, true, true, &colors});
    EXPECT_EQ(d.colour(), 15);
    EXPECT_EQ(d.page(), 0);
    EXPECT_FALSE(d.slider()->isEnabled());
    EXPECT_FALSE(d.customButton()->isEnabled());
    EXPECT_FALSE(d.defineButton()->isEnabled());
    EXPECT_EQ(d.nameField()->text(), "White");
    EXPECT_TRUE(d.swatch(15)->isMarked());
    // A refused number beeps and keeps the colour chosen before; 31 is the last number that
    // passes.
    typeNumber(d, "40");
    EXPECT_EQ(f.ui.beeps, 1);
    EXPECT_EQ(d.colour(), 15);
    typeNumber(d, "31");
    EXPECT_EQ(d.colour(), 31);
}

TEST(SelectColor, TypedNumbersShowTheirNameNumberAndKindOrBeep) {
    ColorFixture f;
    SelectColorDialog d({4, false, true, nullptr});
    struct Case {
        const char* typed;
        int32_t colour;
        const char* name;
        const char* shown;
        bool transparent, dithered;
        int beeps;
    };
    // The rows run in order on one dialog, and each starts from the state the last one left. A
    // refused entry therefore repeats the previous row's 36, and beeps counts all refusals so far.
    // Numbers found in the table are shown in decimal, others as eight hex digits, so 262 appears
    // as 0x00000106.
    const Case cases[] = {
        {"0x3FF0000", 0x3FF0000, "Custom color", "0x03FF0000", true, false, 0},
        {"262", 262, "Custom color", "0x00000106", false, true, 0},
        {"36", 36, "Trans-Red", "36", true, false, 0},
        {"0x8000000", 36, "Trans-Red", "36", true, false, 1},  // above 0x7FFFFFF
        {"red", 36, "Trans-Red", "36", true, false, 2},
        {" 0x7ffffff ", 0x7FFFFFF, "Custom color", "0x07FFFFFF", true, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        typeNumber(d, c.typed);
        EXPECT_EQ(d.colour(), c.colour);
        EXPECT_EQ(d.nameField()->text(), c.name);
        EXPECT_EQ(d.numberField()->text(), c.shown);
        EXPECT_EQ(d.transparentBox()->isChecked(), c.transparent);
        EXPECT_EQ(d.ditheredBox()->isChecked(), c.dithered);
        // The kind boxes report what the number means and cannot be used to change it.
        EXPECT_FALSE(d.transparentBox()->isEnabled());
        EXPECT_EQ(f.ui.beeps, c.beeps);
    }
}

TEST(SelectColor, PagesOfSwatchesChooseColoursAndDefineIsOfferedFor64To255) {
    ColorFixture f;
    ModelColors colors;
    SelectColorDialog d({4, false, true, &colors});
    // Each page has 32 swatches, so the 256 table entries fill pages 0 to 7.
    EXPECT_EQ(d.slider()->maximum(), 7) << "no library colours from 256 up";
    click(d.swatch(9));
    EXPECT_EQ(d.colour(), 9);
    EXPECT_FALSE(d.defineButton()->isEnabled());
    d.slider()->setValue(2);
    EXPECT_EQ(d.swatch(0)->color(), 64);
    EXPECT_EQ(d.colour(), 9) << "the chosen colour stays while the pages turn";
    // Swatch k on page p stands for colour 32 * p + k, here 32 * 2 + 5 = 69. The same widgets
    // serve each page, so the mark on swatch 9 has to go once page 2 is shown.
    click(d.swatch(5));
    EXPECT_EQ(d.colour(), 69);
    EXPECT_TRUE(d.defineButton()->isEnabled());
    EXPECT_TRUE(d.swatch(5)->isMarked());
    EXPECT_FALSE(d.swatch(9)->isMarked());
    EXPECT_EQ(d.selectedSwatch()->color(), 69);
    d.slider()->setValue(7);
    EXPECT_EQ(d.swatch(31)->color(), 255);

    // 69 lies in the range that may be defined, so it is the request's third value, false here,
    // that turns off the Define button and both defaults buttons.
    SelectColorDialog noDefaults({69, false, false, &colors});
    EXPECT_FALSE(noDefaults.defineButton()->isEnabled());
    EXPECT_FALSE(noDefaults.saveDefaultsButton()->isEnabled());
    EXPECT_FALSE(noDefaults.loadDefaultsButton()->isEnabled());
}

TEST(SelectColor, TheLibrarysColoursFill64To255AndPagesOfTheirOwnFrom256Up) {
    ColorFixture f;
    f.library = LibraryColors::parse(
        "0 !COLOUR Light_Bluish_Grey CODE 71 VALUE #969696 EDGE #333333\n"
        "0 !COLOUR Dark_Red CODE 320 VALUE #720012 EDGE #333333\n"
        "0 !COLOUR Trans_Black CODE 10375 VALUE #212121 EDGE #545454 ALPHA 128\n");
    SelectColorDialog d({320, false, true, nullptr});
    EXPECT_EQ(d.slider()->maximum(), 8);
    EXPECT_EQ(d.page(), 8);
    EXPECT_EQ(d.nameField()->text(), "Dark_Red");
    EXPECT_EQ(d.swatch(0)->toolTip(), "Dark_Red");
    EXPECT_TRUE(d.swatch(0)->isMarked());
    EXPECT_TRUE(d.swatch(2)->isEmpty());
    click(d.swatch(1));
    EXPECT_EQ(d.colour(), 10375);
    EXPECT_TRUE(d.transparentBox()->isChecked());
    EXPECT_EQ(pixelOf(d.swatch(0), {10, 9}), qRgb(0x72, 0x00, 0x12));
    d.slider()->setValue(2);
    EXPECT_EQ(d.swatch(7)->toolTip(), "Light_Bluish_Grey");
    EXPECT_EQ(d.swatch(8)->toolTip(), "unused");
    click(d.swatch(7));
    test::grabIfAsked(d, "select_color_library");
    EXPECT_GE(d.nameField()->width(), d.nameField()->fontMetrics().horizontalAdvance("Light_Bluish_Grey"))
        << "a long name shows whole";
}

TEST(SelectColor, CustomGivesTheDefinitionsNumberAndDefineChangesTheModelsTable) {
    ColorFixture f;
    ModelColors colors;
    SelectColorDialog d({70, false, true, &colors});
    // The step takes the place of running the definition dialog: it receives the dialog, fills in
    // its fields and returns true for OK or false for Cancel. It stays set, so the Custom button
    // further down runs the same step again.
    d.setDefinitionStep([](CustomColorDialog& c) {
        c.kindBox()->setCurrentIndex(static_cast<int>(ColorKind::DirectSolid));
        // The six number fields of a channel are hue, saturation and value, then red, green and
        // blue, so index 3 is red.
        c.primary().numbers[3]->setValue(1);  // R
        c.primary().numbers[4]->setValue(2);  // G
        c.primary().numbers[5]->setValue(3);  // B
        c.nameEdit()->setText("MyColour");
        return true;
    });
    d.defineButton()->click();
    // A model shares the default table until it defines a colour of its own. From then on it has a
    // separate copy, which is why the defaults below still say "unused".
    EXPECT_FALSE(colors.isShared());
    EXPECT_STREQ(colors.table()[70].name, "MyColour");
    EXPECT_EQ(colors.table()[70].primary, (Rgba{1, 2, 3, 255}));
    EXPECT_EQ(colors.table()[70].secondary, (Rgba{1, 2, 3, 255}));
    EXPECT_TRUE(d.tableChanged());
    EXPECT_EQ(d.swatch(6)->toolTip(), "MyColour");
    EXPECT_EQ(pixelOf(d.swatch(6), {10, 9}), qRgb(1, 2, 3));
    EXPECT_STREQ(f.defaults[70].name, "unused") << "only the model's table";

    d.customButton()->click();
    // The direct colour 1, 2, 3 gives 0x2000000 + 0x010203. That is beyond 255, so the Define
    // button goes off again.
    EXPECT_EQ(d.colour(), 0x2010203);
    EXPECT_FALSE(d.defineButton()->isEnabled());

    // Cancelled definitions change nothing.
    d.setDefinitionStep([](CustomColorDialog&) { return false; });
    d.customButton()->click();
    EXPECT_EQ(d.colour(), 0x2010203);
}

TEST(SelectColor, DefaultColorsAreSavedFromAndLoadedIntoTheModelOnYes) {
    ColorFixture f;
    test::TempDir config;
    AppSettings settings;
    settings.setColorFolder(config.path().string(), true);
    // Null members of an inner context leave the outer ones in force: this one adds the settings,
    // while questions still go to f.ui and the defaults are still f.defaults.
    ScopedContext withSettings{Context{nullptr, &settings, nullptr, nullptr, nullptr}};
    ModelColors colors;
    colors.defineCustom(64, {0, 0, 255, 255}, {0, 0, 255, 255}, "MyBlue");
    SelectColorDialog d({64, false, true, &colors});

    // Within the block the questions go to a user who answers No, so neither button may change the
    // defaults or the model. After it f.ui answers again, with Yes.
    ScriptedUi no(false);
    {
        ScopedContext answers{Context{&no, nullptr, nullptr, nullptr, nullptr}};
        d.saveDefaultsButton()->click();
        d.loadDefaultsButton()->click();
    }
    EXPECT_STREQ(f.defaults[64].name, "unused");
    EXPECT_FALSE(colors.isShared());
    EXPECT_FALSE(d.tableChanged());
    EXPECT_EQ(no.questions, 2);
    EXPECT_EQ(no.lastQuestion, "Load default colors for this model?");

    d.saveDefaultsButton()->click();
    EXPECT_EQ(f.ui.lastQuestion, "Save this colors as default for new models?");
    EXPECT_STREQ(f.defaults[64].name, "MyBlue");
    EXPECT_TRUE(fs::exists(config / "TALVO.cfg")) << "kept with the settings";
    // Green is set after saving, so that loading has something to undo: the entry must go back to
    // the saved blue.
    colors.defineCustom(64, {0, 255, 0, 255}, {0, 255, 0, 255}, "MyGreen");
    d.loadDefaultsButton()->click();
    // Loading drops the model's own copy, and the model shares the defaults again.
    EXPECT_TRUE(colors.isShared());
    EXPECT_STREQ(colors.table()[64].name, "MyBlue");
    EXPECT_EQ(d.swatch(0)->toolTip(), "MyBlue");
    EXPECT_TRUE(d.tableChanged());
}

TEST(CustomColor, ChannelsFollowTheKindAndEachOtherInHsvAndRgb) {
    ColorFixture f;
    // 262 is a dithered number, 256 + 16 * 0 + 6: its primary is colour 0, black, and its
    // secondary colour 6, brown.
    CustomColorDialog d(CustomColorDialog::Mode::Custom, 262, f.defaults);
    EXPECT_EQ(d.kindBox()->currentText(), "Dithered Color");
    EXPECT_TRUE(d.secondary().box->isEnabled());
    EXPECT_FALSE(d.nameEdit()->isEnabled());
    EXPECT_EQ(d.secondary().numbers[3]->value(), 102) << "brown";

    d.kindBox()->setCurrentIndex(static_cast<int>(ColorKind::Solid));
    EXPECT_FALSE(d.secondary().box->isEnabled());
    // Changing the kind leaves both channels as they are. The secondary follows the primary from
    // the next change of a number.
    EXPECT_EQ(d.definition().secondary, (Rgba{102, 51, 0, 255})) << "until the next change";
    d.primary().numbers[3]->setValue(255);  // R of black's (34, 34, 34)
    EXPECT_EQ(d.definition().primary, (Rgba{255, 34, 34, 255}));
    EXPECT_EQ(d.definition().secondary, (Rgba{255, 34, 34, 255}));
    const Hsv hsv = rgbToHsv(255, 34, 34);
    EXPECT_EQ(d.primary().numbers[0]->value(), hsv.h);
    EXPECT_EQ(d.primary().numbers[1]->value(), hsv.s);
    EXPECT_EQ(d.primary().numbers[2]->value(), hsv.v);
    EXPECT_EQ(d.secondary().numbers[3]->value(), 255);

    // The value of (255, 34, 34) is its largest channel, 255, so taking the saturation away gives
    // white rather than a darker grey.
    d.primary().numbers[1]->setValue(0);  // no saturation: a grey of the value
    EXPECT_EQ(d.definition().primary, (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(d.primary().numbers[4]->value(), 255);
    EXPECT_EQ(d.preview()->color(), d.definition().number());
}

TEST(CustomColor, ThePickersSetHueSaturationAndValue) {
    ColorFixture f;
    CustomColorDialog d(CustomColorDialog::Mode::Custom, 4, f.defaults);
    // The pickers turn a click into a number by their size, so the dialog is shown first to have
    // it laid out.
    d.show();
    HueSaturationField* field = d.primary().field;
    // Hue runs from left to right and saturation from bottom to top, so the top right pixel gives
    // 255 for both.
    click(field, Qt::LeftButton, {field->width() - 1, 0});
    EXPECT_EQ(d.primary().numbers[0]->value(), 255);
    EXPECT_EQ(d.primary().numbers[1]->value(), 255);
    click(field, Qt::LeftButton, {0, field->height() - 1});
    EXPECT_EQ(d.primary().numbers[0]->value(), 0);
    EXPECT_EQ(d.primary().numbers[1]->value(), 0);
    ValueBar* bar = d.primary().bar;
    // The bar runs the other way, from value 0 in the top row to 255 in the bottom row.
    click(bar, Qt::LeftButton, {2, 0});
    EXPECT_EQ(d.primary().numbers[2]->value(), 0);
    EXPECT_EQ(d.definition().primary, (Rgba{0, 0, 0, 255}));
    click(bar, Qt::LeftButton, {2, bar->height() - 1});
    EXPECT_EQ(d.definition().primary, (Rgba{255, 255, 255, 255}));
    // The reverse mapping has to land on the last column and row, 159 and 119, and not one past
    // them. In the same way 128 falls at 128 * 119 / 255 = 59.7, which is cut to row 59.
    EXPECT_EQ(HueSaturationField::crossAt(255, 0, QSize(160, 120)), QPoint(159, 119));
    EXPECT_EQ(ValueBar::rowOf(128, 120), 59);
}

TEST(CustomColor, TheKindsGiveTheirNumbersAndDefineModeNamesTheEntry) {
    ColorFixture f;
    CustomColorDialog d(CustomColorDialog::Mode::Custom, 4, f.defaults);
    d.primary().numbers[3]->setValue(255);
    d.primary().numbers[4]->setValue(0);
    d.primary().numbers[5]->setValue(0);
    d.kindBox()->setCurrentIndex(static_cast<int>(ColorKind::Transparent));
    // The same red gives two different numbers: Transparent writes it with one hex digit per
    // channel, F00, and DirectTransparent with two, FF0000.
    EXPECT_EQ(d.preview()->color(), 0x6F00F00);
    d.kindBox()->setCurrentIndex(static_cast<int>(ColorKind::DirectTransparent));
    EXPECT_EQ(d.preview()->color(), 0x3FF0000);

    f.library = LibraryColors::parse("0 !COLOUR Light_Bluish_Grey CODE 71 VALUE #969696 EDGE #333333\n");
    CustomColorDialog define(CustomColorDialog::Mode::Define, 71, f.defaults);
    EXPECT_TRUE(define.nameEdit()->isEnabled());
    // The table has no name of its own for 71, so the dialog starts from the library's name and
    // colour, where 0x96 is 150.
    EXPECT_EQ(define.name(), "Light_Bluish_Grey");
    EXPECT_EQ(define.definition().primary, (Rgba{150, 150, 150, 255}));
    // Longer names are cut to 40 characters.
    define.nameEdit()->setText(QString(50, 'x'));
    EXPECT_EQ(define.name(), std::string(40, 'x'));
}

// ---- the colour bar in the editor

TEST(ColorBar, ARightClickOnASlotOpensOnlyTheColourDialog) {
    test::EditorFixture f(TALVO_STARTER_LIBRARY);
    ASSERT_TRUE(f.startShown());
    ColorBar* bar = f.frame().colorBar();
    int chosen = 0;
    bar->setSlotChooser([&](const ColorRequest&) {
        ++chosen;
        return std::optional<int32_t>();
    });
    QString menu;  // the title of a popup shown meanwhile, closed at once
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            menu = popup->metaObject()->className();
            popup->close();
        }
    });
    closer.start(20);
    ColorSwatch* slot = bar->slot(3);
    const QPoint at = slot->rect().center();
    click(slot, Qt::RightButton, at);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, slot->mapToGlobal(at));
    QApplication::sendEvent(slot, &menuEvent);
    test::settle();
    EXPECT_EQ(chosen, 1);
    EXPECT_TRUE(menuEvent.isAccepted());
    EXPECT_TRUE(menu.isEmpty()) << menu.toStdString();
}

TEST(ColorBar, LeftColoursTheSelectionRightChoosesTheSlotsColourAndTheActiveModelsTableIsShown) {
    test::TempDir dir;
    const fs::path file = dir / "two.mpd";
    test::writeFile(file,
                    "0 FILE main.ldr\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n1 sub.ldr 0 0 0 1 0 0 0 1 0 0 0 1 sub.ldr\n"
                    "0 FILE sub.ldr\n0 COLOR 64 MyBlue 0 0 0 255 255 0 0 255 255\n1 64 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n");
    test::EditorFixture f(TALVO_STARTER_LIBRARY);
    f.options.file = QString::fromStdString(file.string());
    ASSERT_TRUE(f.start());
    ColorBar* bar = f.frame().colorBar();
    EXPECT_EQ(bar->slot(4)->toolTip(), "Red");

    ElementList& main = f.doc().activeModel();
    f.doc().selectOnly(0);
    click(bar->slot(14));
    EXPECT_EQ(main.at(0)->colour, 14);
    EXPECT_TRUE(f.doc().isModified());

    // The chooser stands in for the dialog and reads answer by reference, so changing the variable
    // changes the next reply. An empty answer means Cancel.
    std::optional<int32_t> answer = 64;
    ColorRequest asked;
    bar->setSlotChooser([&](const ColorRequest& r) {
        asked = r;
        return answer;
    });
    click(bar->slot(2), Qt::RightButton);
    EXPECT_EQ(asked.colour, 2);
    EXPECT_FALSE(asked.defaultsAllowed);
    EXPECT_FALSE(asked.restricted);
    // The right button changes the slot's number in the settings. The main model does not define
    // 64, so the slot's tip is "unused".
    EXPECT_EQ(f.editor->settings().colorBar[2], 64);
    EXPECT_EQ(bar->slot(2)->toolTip(), "unused");
    answer.reset();
    click(bar->slot(2), Qt::RightButton);
    EXPECT_EQ(f.editor->settings().colorBar[2], 64) << "cancelled";

    // The sub-model's own table shows in the bar while it is the active model.
    ASSERT_TRUE(f.doc().selectModel(2));
    EXPECT_EQ(bar->slot(2)->toolTip(), "MyBlue");
    EXPECT_EQ(pixelOf(bar->slot(2), {11, 9}), qRgb(0, 0, 255));
    ASSERT_TRUE(f.doc().selectModel(1));
    EXPECT_EQ(bar->slot(2)->toolTip(), "unused");

    // The slots are kept in TALVO.cfg beside the settings.
    const fs::path own = fs::path(f.settings->store.fileName().toStdString()).parent_path() / "TALVO.cfg";
    ColorTable table;
    ColorBarSlots assigned{};
    ASSERT_TRUE(readColorFile(own, table, assigned));
    EXPECT_EQ(assigned[2], 64);
}

}  // namespace
}  // namespace talvo
