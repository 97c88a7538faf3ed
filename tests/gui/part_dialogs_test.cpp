// The "Select Part" dialog of Add Part and the "Search Part" dialog of the part tree.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "library/part_index.h"
#include "part_browser_fixture.h"
#include "part_dialogs.h"
#include "qt_ui.h"

namespace talvo {
namespace {

using test::BrowserFixture;

// Drives the two part dialogs through their widgets and compares the choice or search they give
// back. The list tests build the dialog on a small index made in the test, so a part's handle
// follows from its place in the loaded text, and they read the rows back as plain strings. One
// test opens the whole editor and answers the modal dialog from a timer, because the menu command
// does not return before the dialog closes. The search test hands in a filled search, changes the
// controls and reads a new one.
QStringList column(const QTreeWidget* list, int c) {
    QStringList out;
    for (int k = 0; k < list->topLevelItemCount(); ++k) out << list->topLevelItem(k)->text(c);
    return out;
}

// An index of mixed-case names, a model and a sub-model.
struct DialogIndex {
    DialogIndex() {
        // Handles count from 1 in the order of this text, not in the sorted order of the list:
        // b.dat is 1, A.dat is 2 and c.dat is 3.
        index.loadText("b.dat Zebra\nA.dat yak\nc.dat Xylophone\n");
        index.append(kCategoryModels, {{"m.ldr", "a model"}});
        index.reserveDocumentModels(1);
        index.setDocumentModel(0, "sub.ldr", "A sub-model");
    }
    PartIndex index;
};

TEST(SelectPartDialog, ListsEveryEntryByNumberAndSortsByEitherColumnWithoutRegardToCase) {
    DialogIndex d;
    const PartHandle c = makePartHandle(kCategoryParts, 3);
    SelectPartDialog dlg(d.index, PartChoice{c, false, ""});
    QTreeWidget* list = dlg.list();
    EXPECT_EQ(list->headerItem()->text(0), "Part Nr");
    EXPECT_EQ(list->headerItem()->text(1), "Description");
    EXPECT_EQ(list->columnWidth(0), 110);
    EXPECT_EQ(column(list, 0), QStringList({"A.dat", "b.dat", "c.dat", "m.ldr", "sub.ldr"}));
    EXPECT_EQ(list->currentItem()->text(0), "c.dat");
    list->header()->setSortIndicator(1, Qt::AscendingOrder);  // a click on the header
    // Byte order would put "Xylophone" and "Zebra" before "a model"; with case ignored, "yak"
    // falls between the two.
    EXPECT_EQ(column(list, 1), QStringList({"a model", "A sub-model", "Xylophone", "yak", "Zebra"}));
    EXPECT_EQ(list->currentItem()->text(0), "c.dat") << "the selected row stays selected";
    EXPECT_EQ(dlg.choice().handle, c);
    EXPECT_FALSE(dlg.choice().custom);

    // Without a handle the first row is chosen; the filter keeps a shown row chosen.
    SelectPartDialog first(d.index, PartChoice{});
    // A.dat is the first row by number but the second line loaded, hence handle 2.
    EXPECT_EQ(first.choice().handle, makePartHandle(kCategoryParts, 2));
    first.filterField()->setText("zeb");
    // Just "Zebra" holds "zeb", so the row of A.dat is no longer shown and the choice moves to
    // b.dat, the first line loaded.
    EXPECT_EQ(first.choice().handle, makePartHandle(kCategoryParts, 1));
}

TEST(SelectPartDialog, LeavesOutMovedFilesAndShowsWholeDescriptionsInTips) {
    PartIndex index;
    const std::string longText = "Technic Beam  3 x  0.5 Liftarm with Boss and Pin and a very long tail";
    index.loadText("old.dat ~Moved to 3001\n3001.dat Brick  2 x  4\nlong.dat " + longText + "\n");
    SelectPartDialog dlg(index, PartChoice{});
    QTreeWidget* list = dlg.list();
    EXPECT_EQ(column(list, 0), QStringList({"3001.dat", "long.dat"}));
    EXPECT_EQ(list->topLevelItem(1)->data(1, Qt::ToolTipRole).toString().toStdString(), longText);
    // The dialog has to be shown and its events handled first, since the layout gives the columns
    // their real widths then.
    dlg.show();
    test::settle();
    EXPECT_GE(list->columnWidth(1), 400) << "the descriptions have room at the dialog's size";
}

TEST(SelectPartDialog, ACustomPartIsTypedOrChosenFromAFile) {
    DialogIndex d;
    test::DocumentContext context;
    // Queued as the answer to the file question behind the load button, so no real file dialog
    // opens.
    context.ui.files.push_back("/some/folder/My Part.dat");
    SelectPartDialog dlg(d.index, PartChoice{});
    EXPECT_FALSE(dlg.customName()->isEnabled());
    EXPECT_FALSE(dlg.loadButton()->isEnabled());
    dlg.customBox()->setChecked(true);
    EXPECT_TRUE(dlg.customName()->isEnabled());
    EXPECT_TRUE(dlg.loadButton()->isEnabled());
    dlg.loadButton()->click();
    ASSERT_EQ(context.ui.fileRequests.size(), 1u);
    EXPECT_EQ(context.ui.fileRequests[0].title, "Open File");
    EXPECT_EQ(context.ui.fileRequests[0].filter, "Model Files (*.dat)|*.dat|Multipart Files (*.mpd)|*.mpd||");
    const PartChoice c = dlg.choice();
    EXPECT_TRUE(c.custom);
    // The folders are cut off and the blank in the name stays. The handle is 0 because a custom
    // part has no place in the index.
    EXPECT_EQ(c.name, "My Part.dat");
    EXPECT_EQ(c.handle, 0u);

    // A custom choice coming in starts with the name and the custom controls enabled.
    SelectPartDialog again(d.index, c);
    EXPECT_TRUE(again.customName()->isEnabled());
    EXPECT_EQ(again.customName()->text(), "My Part.dat");
}

TEST(SelectPartDialog, AddPartOpensItAndAddsTheChosenPart) {
    BrowserFixture f;
    ASSERT_TRUE(f.open());
    // Add Part runs through the window's own answers: the real dialog.
    QtUi qt;
    // Replaces the fixture's scripted answers until the test ends; qt is declared before it and so
    // outlives it.
    ScopedContext real(Context{&qt});
    bool shown = false;
    // Queued before the command is triggered, because trigger() blocks in the dialog's own event
    // loop, and that loop is what runs this function.
    QTimer::singleShot(0, [&] {
        auto* dlg = dynamic_cast<SelectPartDialog*>(QApplication::activeModalWidget());
        // A failed ASSERT leaves this function alone and not the test, which is why shown tells
        // the outer code that the dialog was reached.
        ASSERT_NE(dlg, nullptr);
        shown = true;
        EXPECT_EQ(dlg->windowTitle(), "Select Part");
        const QList<QTreeWidgetItem*> rows = dlg->list()->findItems("3010.dat", Qt::MatchExactly, 0);
        ASSERT_EQ(rows.size(), 1);
        dlg->list()->setCurrentItem(rows.front());
        // Ends the modal loop, so that trigger() returns with the chosen row.
        dlg->accept();
    });
    f.frame().commands().action(cmd::AddPart)->trigger();
    test::settle();
    EXPECT_TRUE(shown);
    EXPECT_EQ(test::partNames(f.doc().activeModel()), std::vector<std::string>{"3010.dat"});
}

TEST(SearchPartDialog, ShowsAndReturnsTheSearch) {
    PartSearch s{"3001", SearchMode::PartNumber, true, makePartHandle(kCategoryParts, 7)};
    SearchPartDialog dlg(s);
    EXPECT_EQ(dlg.windowTitle(), "Search Part");
    EXPECT_EQ(dlg.textField()->text(), "3001");
    EXPECT_TRUE(dlg.numberButton()->isChecked());
    EXPECT_TRUE(dlg.matchCaseBox()->isChecked());
    dlg.textField()->setText("tile");
    dlg.textButton()->setChecked(true);
    dlg.matchCaseBox()->setChecked(false);
    const PartSearch out = dlg.search();
    EXPECT_EQ(out.text, "tile");
    EXPECT_EQ(out.mode, SearchMode::Text);
    EXPECT_FALSE(out.matchCase);
    // The search handed in also carries the last match; it must come back unchanged although the
    // text and mode were edited.
    EXPECT_EQ(out.lastFound, s.lastFound);
}

}  // namespace
}  // namespace talvo
