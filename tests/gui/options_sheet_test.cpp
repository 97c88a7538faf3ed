// Settings > Change... and Default on the real window: the five pages of "TALVO Options" keep
// what they show across a restart, refuse numbers outside their ranges, enable the printing
// choices as they depend on each other, open the colour dialog without its default-colour
// buttons, and a new base folder restarts the document on the new library (or is taken back).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "app/settings_change.h"
#include "color_swatch.h"
#include "gui_editor_fixture.h"
#include "library/base_path.h"
#include "library/part_index.h"
#include "library/scan.h"
#include "mini_library.h"
#include "options_sheet.h"
#include "select_color_dialog.h"
#include "settings_commands.h"

namespace talvo {
namespace {

namespace fs = std::filesystem;
using test::EditorFixture;
using test::TempDir;

// Drives the settings sheet through the editor's own commands and then looks at what the fields
// show, the settings in memory and the stored values. runSheet hands changeSettings a function
// that receives the sheet, finds fields by object name, fills them and answers OK or Cancel; the
// OptionsResult tells what came of it. A restart is played by giving two editors one TempStore,
// one after the other. Tests that need no document build the sheet straight from an AppSettings.
// Answers of the fake Ui have to be queued before the command that asks for them runs.
std::string starterLibrary() { return TALVO_STARTER_LIBRARY; }

// Matches type and object name together, so a key that belongs to another kind of widget counts as
// missing. The check does not stop the test and null is still returned, so callers must pass a key
// that exists with exactly this type.
template <class W>
W* field(CMyPropertySheet& sheet, const QString& key) {
    W* w = sheet.findChild<W*>(key);
    EXPECT_NE(w, nullptr) << key.toStdString();
    return w;
}

// What a field shows, as text, whatever kind of field it is.
QString shown(CMyPropertySheet& sheet, const QString& key) {
    QWidget* w = sheet.findChild<QWidget*>(key);
    // When no widget carries the bare key it is taken for a radio group, whose buttons add a
    // digit: UsePrevPos is read from UsePrevPos1, and shows "0" while another button of the group
    // is checked.
    if (!w) w = sheet.findChild<QWidget*>(key + "1");
    if (auto* b = qobject_cast<QRadioButton*>(w)) return b->isChecked() ? "1" : "0";
    if (auto* b = qobject_cast<QCheckBox*>(w)) return b->isChecked() ? "1" : "0";
    // The index rather than the text, so a combo box with nothing selected shows "-1".
    if (auto* c = qobject_cast<QComboBox*>(w)) return QString::number(c->currentIndex());
    if (auto* s = qobject_cast<QSpinBox*>(w)) return QString::number(s->value());
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* s = dynamic_cast<ColorSwatch*>(w)) return QString::number(s->color());
    // Casts of a null pointer give null, so a key that was not found falls through the whole chain
    // and ends here as well.
    ADD_FAILURE() << "no field " << key.toStdString();
    return {};
}

// Changes a field as a user would (a click or typing), to a value other than the one shown.
void change(CMyPropertySheet& sheet, const QString& key) {
    // Stays null for a radio group. The casts below then all fail and the chain reaches the branch
    // that adds the digit, which clicks whichever of buttons 0 and 1 is not checked.
    QWidget* w = sheet.findChild<QWidget*>(key);
    // setChecked flips a disabled box too, where a click would do nothing, so this works whatever
    // the printing choices have disabled by then. Combo boxes go to the next entry and wrap round
    // (with three entries 2 becomes 0, and -1 becomes 0); spin boxes take 30, or 31 if they
    // already show 30.
    if (auto* b = qobject_cast<QCheckBox*>(w)) b->setChecked(!b->isChecked());
    else if (auto* c = qobject_cast<QComboBox*>(w)) c->setCurrentIndex((c->currentIndex() + 1) % c->count());
    else if (auto* n = qobject_cast<QSpinBox*>(w)) n->setValue(n->value() == 30 ? 31 : 30);
    else if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(key == "Author" ? "Jane Doe" : "12.5");
    else if (auto* s = dynamic_cast<ColorSwatch*>(w)) QTest::mouseClick(s, Qt::LeftButton);
    else if (auto* one = sheet.findChild<QRadioButton*>(key + "1"))
        (one->isChecked() ? sheet.findChild<QRadioButton*>(key + "0") : one)->click();
    else ADD_FAILURE() << "no field " << key.toStdString();
}

// Every field of every page, by the key it edits.
const std::vector<std::vector<QString>>& pageKeys() {
    // The inner lists stand in tab order: the range test expects DevRotY on page 3 and the step
    // fields on page 4. VornPath is left out because it is filled through its folder button, and
    // PrintSubList because it is hidden.
    static const std::vector<std::vector<QString>> keys = {
        {"Author", "ShowWarnings", "ScreenSelection", "AutoPartUpgrade", "EditOnLoad", "RegFileTypes"},
        {"Shading", "EnableBFC", "SmallPreview", "PreviewColor", "StudMode", "DrawToSelection", "APVT",
         "BackgroundColor", "LibraryColors", "VisibleEdges", "PrimitiveBudget"},
        {"PrintModel", "PrintSteps", "PrintHQ", "MultiSteps", "PrintPL", "PrintPLPP", "PrintSubModel", "PrintHeader",
         "PrintFooter", "InstructionsFade"},
        {"DevRotX", "DevRotY", "DevRotZ", "UsePrevPos", "UseDefMatrix", "UsePrevColor", "DefaultColor", "UndoMemory"},
        {"DefStepX", "DefStepY", "DefStepZ", "DefRotAngle", "MidStepX", "MidStepY", "MidStepZ", "MidRotAngle",
         "OffStepX", "OffStepY", "OffStepZ", "OffRotAngle", "PlaceOnStuds"},
    };
    return keys;
}

// The sheet of the editor, run by `act`, which answers OK or Cancel.
OptionsResult runSheet(EditorFixture& f, const std::function<bool(CMyPropertySheet&)>& act) {
    SettingsCommands& commands = *f.editor->settingsCommands();
    // The runner holds `act` by reference and stays installed after this function returns, so
    // changeSettings has to be reached through runSheet, which installs a fresh one each time.
    commands.setSheetRunner([&](CMyPropertySheet& sheet) {
        // Answers in place of the colour dialog with a colour other than the current one: 4 gives
        // 5, and 15 wraps to 0. A click on a swatch therefore shows as a change.
        sheet.setColorChooser([](const ColorRequest& r) { return std::optional<int32_t>((r.colour + 1) % 16); });
        return act(sheet);
    });
    return commands.changeSettings();
}

// accept() may refuse and leave the sheet open when a field is wrong. The result then is not
// Accepted and the runner passes on false, as for Cancel.
bool pressOk(CMyPropertySheet& sheet) {
    sheet.accept();
    return sheet.result() == QDialog::Accepted;
}

TEST(OptionsSheet, EveryPageKeepsWhatItShowsAcrossARestart) {
    // Held outside the block so that the stored settings outlive the first editor.
    auto store = std::make_shared<test::TempStore>();
    std::map<QString, QString> changed;
    {
        // This editor is gone before the second one starts, so what the second shows can have come
        // only from the store.
        EditorFixture f(starterLibrary(), store);
        ASSERT_TRUE(f.start());
        const OptionsResult result = runSheet(f, [&](CMyPropertySheet& sheet) {
            for (const auto& keys : pageKeys())
                for (const QString& key : keys) {
                    const QString before = shown(sheet, key);
                    change(sheet, key);
                    changed[key] = shown(sheet, key);
                    // Without a real change here the comparison after the restart would also pass
                    // for a field that is not stored at all and merely shows its default again.
                    EXPECT_NE(changed[key], before) << key.toStdString();
                }
            return pressOk(sheet);
        });
        EXPECT_EQ(result, OptionsResult::Changed);
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(f.ui.messages.empty()) << f.ui.messages.front().text;
    }
    EditorFixture again(starterLibrary(), store);
    ASSERT_TRUE(again.start());
    // The second sheet is only read, hence the answer Cancel.
    runSheet(again, [&](CMyPropertySheet& sheet) {
        for (const auto& [key, value] : changed) EXPECT_EQ(shown(sheet, key), value) << key.toStdString();
        return false;
    });
    // The store keeps the kinds the settings give it: whole degrees, numbers as "%g" texts.
    EXPECT_EQ(store->store.getInt(kSettingsSection, "DevRotX", 0), 30);
    EXPECT_EQ(store->store.getString(kSettingsSection, "DefStepX"), "12.5");
    EXPECT_EQ(store->store.getString(kSettingsSection, "Author"), "Jane Doe");
}

TEST(OptionsSheet, TheRadioButtonsStoreTheirValues) {
    EditorFixture f(starterLibrary());
    ASSERT_TRUE(f.start());
    // The digit that ends a button's name is the value its group stores: clicking UsePrevColor0
    // must give usePrevColor == 0.
    runSheet(f, [](CMyPropertySheet& sheet) {
        field<QRadioButton>(sheet, "UsePrevPos1")->click();     // "Centered"
        field<QRadioButton>(sheet, "UsePrevColor0")->click();   // "Default"
        field<QRadioButton>(sheet, "UseDefMatrix1")->click();   // "Default"
        // The captions are checked along with the numbers. If two captions were swapped, the
        // stored values would still match while the user got the opposite of what was read.
        EXPECT_EQ(field<QRadioButton>(sheet, "UsePrevPos1")->text(), "Centered");
        EXPECT_EQ(field<QRadioButton>(sheet, "UsePrevColor0")->text(), "Default");
        return pressOk(sheet);
    });
    EXPECT_EQ(f.editor->settings().usePrevPos, 1);
    EXPECT_EQ(f.editor->settings().usePrevColor, 0);
    EXPECT_EQ(f.editor->settings().useDefMatrix, 1);
}

TEST(OptionsSheet, NumbersOutsideTheirRangesKeepThePageOpenWithTheFieldFocused) {
    // One refused entry: the text typed into the field `key`, the tab index the sheet must turn
    // to, and the exact message.
    struct Case {
        const char* key;
        const char* text;
        int page;
        const char* message;
    };
    // Each row fails in its own way: below the minimum, above 100, above the wider limit of the
    // angles, a word, and a lone minus sign, which is the beginning of an integer but not yet one.
    const Case refused[] = {
        {"DefStepX", "0", 4, "Please enter a number between 0.001 and 100."},
        {"MidStepY", "150", 4, "Please enter a number between 0.001 and 100."},
        {"OffRotAngle", "360.5", 4, "Please enter a number between 0.001 and 360."},
        {"DefRotAngle", "ninety", 4, "Please enter a number between 0.001 and 360."},
        {"DevRotY", "-", 3, "Please enter an integer between -360 and 360."},
    };
    EditorFixture f(starterLibrary());
    ASSERT_TRUE(f.start());
    for (const Case& c : refused) {
        // Emptied for each row, so that the count of one below speaks of this row alone.
        f.ui.messages.clear();
        const OptionsResult result = runSheet(f, [&](CMyPropertySheet& sheet) {
            // No row expects page 0, so ending on the right page proves that the sheet turned to
            // it by itself.
            sheet.tabs()->setCurrentIndex(0);
            if (auto* spin = sheet.findChild<QSpinBox*>(c.key)) {
                // setValue would clamp to the range and cannot express "-", so the text goes into
                // the line edit inside the spin box, as typing would put it there.
                spin->findChild<QLineEdit*>()->setText(c.text);
            } else {
                field<QLineEdit>(sheet, c.key)->setText(c.text);
            }
            EXPECT_FALSE(pressOk(sheet)) << c.key;
            EXPECT_EQ(sheet.tabs()->currentIndex(), c.page) << c.key;
            // Asked of the sheet, not of the application, so the answer does not depend on the
            // window being the active one.
            QWidget* focused = sheet.focusWidget();
            // Inside a spin box the focus may be on the inner line edit, which is why the parent's
            // name is accepted too.
            EXPECT_TRUE(focused && (focused->objectName() == c.key || focused->parentWidget()->objectName() == c.key))
                << c.key;
            return false;
        });
        EXPECT_EQ(result, OptionsResult::Cancelled);
        // Stops the test when there is no message, because the next line reads the first one.
        ASSERT_EQ(f.ui.messages.size(), 1u) << c.key;
        EXPECT_EQ(f.ui.messages[0].text, c.message);
    }
    // The ends of the ranges are taken, with a point or a comma.
    runSheet(f, [](CMyPropertySheet& sheet) {
        field<QLineEdit>(sheet, "DefStepX")->setText("0.001");
        field<QLineEdit>(sheet, "DefStepY")->setText("100");
        field<QLineEdit>(sheet, "DefRotAngle")->setText("360");
        field<QLineEdit>(sheet, "MidStepZ")->setText("2,5");
        return pressOk(sheet);
    });
    // The 10 is the z step, which was not touched; x and y are the two ends of the range.
    EXPECT_EQ(f.editor->settings().defStep, Vec3(0.001, 100, 10));
    EXPECT_DOUBLE_EQ(f.editor->settings().defRotAngle, 360);
    // Typed as "2,5", so the comma was read as the decimal point and not as the end of the number.
    EXPECT_DOUBLE_EQ(f.editor->settings().midStep.z, 2.5);
}

TEST(OptionsSheet, ThePrintingChoicesAreEnabledAsTheyDependOnEachOther) {
    AppSettings s;
    CMyPropertySheet sheet(s);
    auto box = [&](const char* key) { return field<QCheckBox>(sheet, key); };
    // Reads the widgets anew at each call, in the order PrintSteps, PrintHQ, MultiSteps,
    // PrintPLPP; the expected lists below follow it.
    auto enabled = [&] {
        return std::vector<bool>{box("PrintSteps")->isEnabled(), box("PrintHQ")->isEnabled(),
                                 box("MultiSteps")->isEnabled(), box("PrintPLPP")->isEnabled()};
    };
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, true}));
    // isHidden rather than !isVisible: this sheet is not on the screen, so isVisible would be
    // false for the other boxes as well.
    EXPECT_TRUE(box("PrintSubList")->isHidden());
    QTest::mouseClick(box("PrintModel"), Qt::LeftButton);
    // Clearing PrintModel takes its three dependants with it, while PrintPLPP stays enabled
    // because it hangs on PrintPL.
    EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false, true}));
    QTest::mouseClick(box("PrintModel"), Qt::LeftButton);
    // With PrintModel on again, clearing PrintSteps disables MultiSteps alone. The clicks build on
    // each other, so their order matters.
    QTest::mouseClick(box("PrintSteps"), Qt::LeftButton);
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, false, true}));
    QTest::mouseClick(box("PrintPL"), Qt::LeftButton);
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, false, false}));

    // Opened with the choices off, the page starts disabled where it must.
    s.printModel = 0;
    s.printPL = 0;
    CMyPropertySheet off(s);
    EXPECT_FALSE(field<QCheckBox>(off, "PrintSteps")->isEnabled());
    EXPECT_FALSE(field<QCheckBox>(off, "PrintPLPP")->isEnabled());
}

TEST(OptionsSheet, TheSwatchesOpenTheColourDialogWithoutItsDefaultColourButtons) {
    test::DialogUi ui;
    ColorTable defaults;
    // No editor is started here, so the context is put together by hand from the Ui and a default
    // colour table, and holds until the end of the test.
    ScopedContext scope(Context{&ui, nullptr, &defaults, nullptr, nullptr});
    AppSettings s;
    s.previewColor = 4;
    s.backgroundColor = 15;
    CMyPropertySheet sheet(s);
    std::vector<ColorRequest> asked;
    // The chooser reads this by reference, so the answer can be changed between clicks: 14 for the
    // first two swatches, none for the third.
    std::optional<int32_t> answer = 14;
    sheet.setColorChooser([&](const ColorRequest& r) {
        asked.push_back(r);
        return answer;
    });
    QTest::mouseClick(field<ColorSwatch>(sheet, "PreviewColor"), Qt::LeftButton);
    QTest::mouseClick(field<ColorSwatch>(sheet, "BackgroundColor"), Qt::LeftButton);
    answer.reset();  // Cancel keeps the colour
    QTest::mouseClick(field<ColorSwatch>(sheet, "DefaultColor"), Qt::LeftButton);
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].colour, 4);
    // The preview colour may be any the dialog offers, whereas the background and the default
    // colour are asked for with the restricted flag.
    EXPECT_FALSE(asked[0].restricted);
    EXPECT_TRUE(asked[1].restricted);
    EXPECT_TRUE(asked[2].restricted);
    for (const ColorRequest& r : asked) EXPECT_FALSE(r.defaultsAllowed);
    EXPECT_EQ(shown(sheet, "PreviewColor"), "14");
    EXPECT_EQ(shown(sheet, "BackgroundColor"), "14");
    // The third request was cancelled, so the colour stays at the 0 it started with.
    EXPECT_EQ(shown(sheet, "DefaultColor"), "0");

    // The dialog such a request opens offers neither "Define..." nor the default colours.
    SelectColorDialog dialog(asked[0]);
    // asked[0] is the request that is not restricted, so these buttons are disabled without the
    // help of that flag.
    EXPECT_FALSE(dialog.defineButton()->isEnabled());
    EXPECT_FALSE(dialog.saveDefaultsButton()->isEnabled());
    EXPECT_FALSE(dialog.loadDefaultsButton()->isEnabled());
}

TEST(OptionsSheet, ANewBaseFolderStartsANewDocumentOnItsLibraryAndWritesNothingThere) {
    // Its Parts.lst missing or listing nothing: either way a scan is offered.
    for (const bool emptyList : {false, true}) {
        SCOPED_TRACE(emptyList ? "empty Parts.lst" : "no Parts.lst");
        TempDir other;
        test::makeMiniLibrary(other.path());
        // A lone newline makes a file that exists but names no part.
        if (emptyList) test::writeFile(other.path() / "Parts.lst", "\n");
        // Compared again at the end: neither a Parts.lst nor a Models folder may have been made,
        // although savePath then names the latter.
        const std::string before = test::treeListing(other.path());
        EditorFixture f(starterLibrary());
        f.options.file = QString::fromStdString(test::bundledSample().string());
        ASSERT_TRUE(f.start());
        // Taken before the library changes. Comparing it with the later count of 0 proves that the
        // starter library did have parts; otherwise the 0 would say nothing.
        const size_t starterParts = partIndex().count(kCategoryParts);
        f.ui.yesNo = {false};  // no scan
        const OptionsResult result = runSheet(f, [&](CMyPropertySheet& sheet) {
            sheet.setFolderChooser([&](const QString& shown) {
                // The parameter hides the helper `shown` inside this function. It is the folder
                // the chooser is to start in, in the form validateBasePath gives it.
                EXPECT_EQ(shown.toStdString(), validateBasePath(starterLibrary()).path);
                return std::optional<QString>(QString::fromStdString(other.path().string()));
            });
            field<QPushButton>(sheet, "ChangeVornPath")->click();
            // The field follows the choice at once, before OK.
            EXPECT_EQ(shown(sheet, "VornPath").toStdString(), other.path().string());
            return pressOk(sheet);
        });
        EXPECT_EQ(result, OptionsResult::LibraryChanged);
        const AppSettings& s = f.editor->settings();
        EXPECT_EQ(s.vornPath, other.path().string());
        EXPECT_EQ(s.savePath, (other.path() / "Models").string());
        EXPECT_TRUE(f.ui.asked(kMissingPartsListQuestion));
        EXPECT_EQ(partIndex().count(kCategoryParts), 0u);
        EXPECT_NE(partIndex().count(kCategoryParts), starterParts);
        // The bundled sample was open until now, so the title shows that it gave way to a new
        // document.
        EXPECT_EQ(f.doc().title(), "Untitled");
        EXPECT_EQ(test::treeListing(other.path()), before);
        EXPECT_EQ(f.settings->store.getString(kSettingsSection, "VornPath").toStdString(), other.path().string());
    }
}

TEST(OptionsSheet, TheSameFolderWrittenAnotherWayChangesNothing) {
    TempDir links;
    const fs::path link = links.path() / "library";
    fs::create_directory_symlink(starterLibrary(), link);
    EditorFixture f(starterLibrary());
    f.options.file = QString::fromStdString(test::bundledSample().string());
    ASSERT_TRUE(f.start());
    const std::string base = f.editor->settings().vornPath;
    // Two spellings of the folder in use: one with a trailing slash, one through a symbolic link,
    // which a plain comparison of texts would take for another folder.
    for (const std::string& same : {base + "/", link.string()}) {
        const OptionsResult result = runSheet(f, [&](CMyPropertySheet& sheet) {
            sheet.setFolderChooser([&](const QString&) { return std::optional<QString>(QString::fromStdString(same)); });
            field<QPushButton>(sheet, "ChangeVornPath")->click();
            return pressOk(sheet);
        });
        // Changed and not LibraryChanged: OK still takes the sheet over, but the document is not
        // restarted and the path keeps its old spelling.
        EXPECT_EQ(result, OptionsResult::Changed) << same;
        EXPECT_EQ(f.editor->settings().vornPath, base);
        EXPECT_EQ(f.doc().title(), "gatehouse.ldr");
    }
    EXPECT_TRUE(f.ui.questions.empty());
}

TEST(OptionsSheet, KeepingAModifiedDocumentPutsTheOldBaseFolderBack) {
    TempDir other;
    test::makeMiniLibrary(other.path());
    EditorFixture f(starterLibrary());
    f.options.file = QString::fromStdString(test::bundledSample().string());
    ASSERT_TRUE(f.start());
    // A new library would replace the document, and being modified makes the editor ask first.
    f.doc().markModified();
    // A copy, since the settings themselves change while the sheet runs.
    const AppSettings before = f.editor->settings();
    f.ui.yesNoCancel = {Answer::Cancel};
    const OptionsResult result = runSheet(f, [&](CMyPropertySheet& sheet) {
        sheet.setFolderChooser([&](const QString&) { return std::optional<QString>(QString::fromStdString(other.path().string())); });
        field<QPushButton>(sheet, "ChangeVornPath")->click();
        // A second change under the same OK, to show that only the folders are put back and the
        // rest is kept.
        field<QLineEdit>(sheet, "Author")->setText("Kept");
        return pressOk(sheet);
    });
    // Still LibraryChanged, although the old folder is back by the time the call returns.
    EXPECT_EQ(result, OptionsResult::LibraryChanged);
    EXPECT_EQ(f.ui.questions, std::vector<std::string>{kModifiedQuestion});
    const AppSettings& s = f.editor->settings();
    EXPECT_EQ(s.vornPath, before.vornPath);
    EXPECT_EQ(s.savePath, before.savePath);
    EXPECT_EQ(s.author, "Kept");
    EXPECT_EQ(f.settings->store.getString(kSettingsSection, "VornPath").toStdString(), before.vornPath);
    EXPECT_EQ(f.doc().title(), "gatehouse.ldr");
    EXPECT_TRUE(f.doc().isModified());
}

TEST(OptionsSheet, DefaultAsksFirstAndThenResetsEverythingButTheBaseFolder) {
    EditorFixture f(starterLibrary());
    ASSERT_TRUE(f.start());
    // A reference, so the checks below see the reset happen in the same object.
    AppSettings& s = f.editor->settings();
    s.author = "Ann";
    s.favorites = "3001.dat";
    s.colorBar[0] = 4;
    s.savePath = "/tmp";
    SettingsCommands& commands = *f.editor->settingsCommands();

    f.ui.yesNo = {false};
    EXPECT_FALSE(commands.resetSettings());
    EXPECT_EQ(f.ui.questions, std::vector<std::string>{kResetSettingsQuestion});
    // After No the settings are as they were, including values that had not been stored.
    EXPECT_EQ(s.author, "Ann");

    f.ui.yesNo = {true};
    EXPECT_TRUE(commands.resetSettings());
    EXPECT_EQ(s.author, "Talvo");
    EXPECT_EQ(s.favorites, "");
    EXPECT_EQ(s.colorBar[0], 0);
    EXPECT_EQ(s.previewColor, 7);
    EXPECT_EQ(s.vornPath, validateBasePath(starterLibrary()).path);
    // The save folder does not keep "/tmp"; it is derived again from the base folder that stayed.
    EXPECT_EQ(s.savePath, AppSettings::modelsFolder(s.vornPath));
    EXPECT_EQ(f.settings->store.getString(kSettingsSection, "Author"), "Talvo");
}

TEST(OptionsSheet, ASaveThatFailsIsReported) {
    EditorFixture f(starterLibrary());
    ASSERT_TRUE(f.start());
    // A file takes the place of the configuration folder: neither the settings file nor
    // TALVO.cfg can be written there.
    const fs::path folder = fs::path(f.settings->store.fileName().toStdString()).parent_path();
    fs::remove_all(folder);
    // A plain file where a folder is needed blocks writing for any account, while missing write
    // permission would not stop root.
    test::writeFile(folder, "in the way");
    runSheet(f, [](CMyPropertySheet& sheet) {
        field<QLineEdit>(sheet, "Author")->setText("Not stored");
        return pressOk(sheet);
    });
    ASSERT_FALSE(f.ui.messages.empty());
    // rfind with position 0 looks at the very start only, so this asks whether the message begins
    // with that text.
    EXPECT_EQ(f.ui.messages.back().text.rfind(kSettingsNotSaved, 0), 0u) << f.ui.messages.back().text;
    EXPECT_NE(f.ui.messages.back().text.find(folder.string()), std::string::npos) << f.ui.messages.back().text;
    EXPECT_EQ(f.ui.messages.back().icon, MessageIcon::Warning);
    EXPECT_EQ(test::readFile(folder), "in the way");
}

TEST(OptionsSheet, ABrokenSettingsFileOpensTheSheetWithUsableFields) {
    auto store = std::make_shared<test::TempStore>();
    const QString huge(200000, QChar('x'));
    store->store.setString(kSettingsSection, "Author", huge);
    store->store.setString(kSettingsSection, "StudMode", "many");  // not a number: the default
    store->store.setInt(kSettingsSection, "APVT", 9);               // outside the list
    store->store.setInt(kSettingsSection, "DevRotX", 99999);
    store->store.setString(kSettingsSection, "OffStepX", "12abc");  // the number it begins with
    store->store.sync();
    EditorFixture f(starterLibrary(), store);
    ASSERT_TRUE(f.start());
    runSheet(f, [&](CMyPropertySheet& sheet) {
        // The field cuts the name to its limit, and OK then takes over the shortened text.
        EXPECT_EQ(shown(sheet, "Author"), huge.left(CMyPropertySheet::kMaxAuthorLength));
        EXPECT_EQ(shown(sheet, "StudMode"), "2");
        // 9 matches no entry, so nothing is selected.
        EXPECT_EQ(shown(sheet, "APVT"), "-1");
        // 99999 is pulled to the end of the range, and OK stores that 360.
        EXPECT_EQ(shown(sheet, "DevRotX"), "360");
        EXPECT_EQ(shown(sheet, "OffStepX"), "12");
        return pressOk(sheet);
    });
    const AppSettings& s = f.editor->settings();
    EXPECT_EQ(s.author.size(), static_cast<size_t>(CMyPropertySheet::kMaxAuthorLength));
    EXPECT_EQ(s.apvt, 9);  // not shown, so not changed
    EXPECT_DOUBLE_EQ(s.devRotX, 360);
}

}  // namespace
}  // namespace talvo
