// The help on the real window: F1 on every command of the main menu and in the dialogs, the
// Shift+F1 help mode, and the help window itself (its buttons, its links, a missing folder or
// page, requests without a page).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "app/help_pages.h"
#include "color_bar.h"
#include "color_swatch.h"
#include "export_dialog.h"
#include "gui_editor_fixture.h"
#include "help_center.h"
#include "help_window.h"
#include "model_view.h"
#include "options_sheet.h"
#include "select_color_dialog.h"

namespace talvo {
namespace {

namespace fs = std::filesystem;
using test::EditorFixture;
using test::TempDir;

std::string starterLibrary() { return TALVO_STARTER_LIBRARY; }

// A page as the table names it, from the URL the browser shows.
std::string pageOf(const QUrl& url) {
    // toLocalFile() leaves the fragment out, so it is added again: a URL ending in
    // help/Menus.htm#SetGen gives Menus.htm#SetGen. The folder is dropped.
    std::string page = QFileInfo(url.toLocalFile()).fileName().toStdString();
    if (url.hasFragment()) page += "#" + url.fragment().toStdString();
    return page;
}

std::string shownPage(HelpCenter& help) { return help.window() ? pageOf(help.window()->shownUrl()) : std::string(); }

// A context missing from the table gives a text no page can equal, so a comparison with
// shownPage() fails instead of passing on two empty strings.
std::string pageFor(uint32_t context) { return helpPageFor(context).value_or("(no row)"); }

struct HelpFixture : EditorFixture {
    // EXPECT, because the fatal ASSERT macros return from the function and cannot be used in a
    // constructor.
    HelpFixture() : EditorFixture(starterLibrary()) { EXPECT_TRUE(start()); }
    HelpCenter& help() { return *editor->help(); }
};

// Every menu of the main menu, sub-menus included.
void collectMenus(QMenu* menu, std::vector<QMenu*>& out) {
    out.push_back(menu);
    for (QAction* a : menu->actions())
        if (a->menu()) collectMenus(a->menu(), out);
}

TEST(HelpKeys, F1OnEveryCommandOfTheMainMenuShowsItsPage) {
    HelpFixture f;
    std::vector<QMenu*> menus;
    for (QAction* top : f.frame().menuBar()->actions())
        if (top->menu()) collectMenus(top->menu(), menus);
    int asked = 0;
    for (QMenu* menu : menus) {
        for (QAction* a : menu->actions()) {
            if (a->menu() || a->isSeparator() || !a->isVisible()) continue;
            // Opened anew for each entry, since asking for help closes the menu.
            menu->popup(QPoint(10, 10));
            if (a->isEnabled()) {
                // F1 asks about the highlighted entry, so it has to be highlighted before the key.
                menu->setActiveAction(a);
                QTest::keyClick(menu, Qt::Key_F1);
            } else {
                // A disabled item cannot be highlighted; Shift+F1 and a click reach it.
                f.help().enterHelpMode();
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(a).center());
            }
            EXPECT_FALSE(menu->isVisible()) << "the menu closes";
            EXPECT_EQ(shownPage(f.help()), pageFor(commandContext(a->data().toInt()))) << a->text().toStdString();
            ++asked;
        }
    }
    // Keeps the test from passing on empty menus, where the loop would check nothing.
    EXPECT_GT(asked, 100);
    // The text after << is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(f.ui.messages.empty()) << f.ui.messages.front().text;
}

TEST(HelpKeys, F1InTheMainWindowShowsItsPageAndHelpTopicsTheMainPage) {
    HelpFixture f;
    f.frame().show();
    f.frame().activateWindow();
    f.frame().modelView(PanePosition::LeftTop)->setFocus();
    QTest::keyClick(f.frame().modelView(PanePosition::LeftTop), Qt::Key_F1);
    EXPECT_EQ(shownPage(f.help()), pageFor(dialogContext(dlg::MainWindow)));
    QAction* topics = f.frame().commands().action(cmd::HelpTopics);
    ASSERT_NE(topics, nullptr);
    topics->trigger();
    EXPECT_EQ(shownPage(f.help()), kHelpMainPage);
    HelpWindow* w = f.help().window();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
}

// F1 pressed in a dialog while it is shown.
std::string helpIn(HelpFixture& f, QWidget& dialog, QWidget* focus = nullptr) {
    // Help is asked at the focused widget, or at the dialog itself when none is given. The dialog
    // is hidden again so that the next call starts from the same state.
    dialog.show();
    QApplication::setActiveWindow(&dialog);  // off screen nothing else makes it the active window
    QWidget* target = focus ? focus : &dialog;
    target->setFocus();
    QTest::keyClick(target, Qt::Key_F1);
    dialog.hide();
    return shownPage(f.help());
}

TEST(HelpKeys, F1InADialogShowsThePageOfTheDialogOrOfTheShownPage) {
    HelpFixture f;
    CMyPropertySheet sheet(f.editor->settings(), &f.frame());
    // In the order of the sheet's tabs, as tab k is compared with number k.
    const int pageNumbers[] = {dlg::OptionsGeneral, dlg::OptionsRendering, dlg::OptionsPrinting, dlg::OptionsDocument,
                               dlg::OptionsStepGrid};
    for (int k = 0; k < sheet.pageCount(); ++k) {
        sheet.tabs()->setCurrentIndex(k);
        // Focus inside the page and then on OK, outside the pages, must give the same help: the
        // tab in front decides, not the widget.
        QWidget* inPage = sheet.page(k)->findChild<QWidget*>();
        EXPECT_EQ(helpIn(f, sheet, inPage), pageFor(dialogContext(pageNumbers[k]))) << k;
        QPushButton* ok = sheet.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        EXPECT_EQ(helpIn(f, sheet, ok), pageFor(dialogContext(pageNumbers[k]))) << k;
    }
    ExportDialog exporting(&f.frame(), ExportSettings{}, {});
    exporting.pages()->setCurrentIndex(1);
    EXPECT_EQ(helpIn(f, exporting, exporting.post(0).path), "Export.htm#TabPost");
    SelectColorDialog colors(ColorRequest{}, &f.frame());
    EXPECT_EQ(helpIn(f, colors, colors.numberField()), "Create.htm#Colors");
    // A window without help of its own has the help of the one it was opened from.
    QDialog chooser(&sheet);
    chooser.setWindowTitle("Choose a folder");
    // The chooser's title is not a known one, so the search goes on to its parent. There the tab
    // in front is the fifth, the step grid, which has SetStp.
    sheet.tabs()->setCurrentIndex(4);
    auto* edit = new QLineEdit(&chooser);
    EXPECT_EQ(helpIn(f, chooser, edit), "Menus.htm#SetStp");
    EXPECT_TRUE(f.ui.messages.empty()) << f.ui.messages.front().text;
}

TEST(HelpKeys, EveryDialogKnownByItsTitleHasAPage) {
    HelpFixture f;
    for (const QString& title : helpDialogTitles()) {
        QDialog dialog(&f.frame());
        dialog.setWindowTitle(title);
        const uint32_t context = f.help().contextOf(&dialog);
        // The help window is recognised but needs no page: a request with its context leaves the
        // shown page as it is.
        if (title == HelpWindow::kCaption) {
            EXPECT_EQ(context, dialogContext(dlg::HelpWindow));
            continue;
        }
        // The dialog's parent is the main frame, so getting the frame's context here would mean
        // the title was not recognised.
        EXPECT_NE(context, dialogContext(dlg::MainWindow)) << title.toStdString();
        EXPECT_TRUE(helpPageFor(context)) << title.toStdString();
    }
}

TEST(HelpKeys, TheHelpWindowTakesInputOverAModalDialog) {
    HelpFixture f;
    QDialog modal(&f.frame());
    modal.setWindowTitle("Select color");
    bool indexShown = false;
    // Queued before exec(), which does not return until the dialog ends; the timer fires inside
    // its event loop, while the dialog blocks other windows.
    QTimer::singleShot(0, &modal, [&] {
        QTest::keyClick(&modal, Qt::Key_F1);
        HelpWindow* w = f.help().window();
        // Without a window the dialog still has to be closed, or exec() would go on waiting;
        // indexShown stays false and the test fails.
        if (!w) return modal.reject();
        // Through the window system, which drops input to windows a modal dialog blocks.
        const QPoint at = w->indexButton()->mapTo(w, w->indexButton()->rect().center());
        QTest::mouseClick(w->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        indexShown = pageOf(w->shownUrl()) == kHelpIndexPage;
        modal.reject();
    });
    modal.exec();
    EXPECT_TRUE(indexShown);
}

TEST(HelpMode, TheNextClickOnAButtonOrAMenuCommandShowsItsPageInsteadOfRunningIt) {
    HelpFixture f;
    f.frame().show();
    QToolButton* save = nullptr;
    for (QToolButton* b : f.frame().findChildren<QToolButton*>())
        if (b->defaultAction() == f.frame().commands().action(cmd::FileSave)) save = b;
    ASSERT_NE(save, nullptr);
    int saves = 0;
    // Counts each run of the command. It must still be 0 at the end, since in help mode a click
    // asks and does not act.
    QObject::connect(f.frame().commands().action(cmd::FileSave), &QAction::triggered, [&] { ++saves; });

    QAction* contextHelp = f.frame().commands().action(cmd::ContextHelp);
    ASSERT_NE(contextHelp, nullptr);
    // The command itself switches the mode on here; later steps call enterHelpMode() directly, and
    // again before each click, because one click ends the mode.
    contextHelp->trigger();
    ASSERT_TRUE(f.help().helpMode());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WhatsThisCursor);
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_FALSE(f.help().helpMode());
    EXPECT_EQ(shownPage(f.help()), pageFor(commandContext(cmd::FileSave)));
    // No override cursor left means the arrow with the question mark was taken back along with the
    // mode.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    f.help().enterHelpMode();
    QTest::mouseClick(f.frame().colorBar()->slot(3), Qt::LeftButton);
    EXPECT_EQ(shownPage(f.help()), "Menus.htm#ColorBar");

    QMenu* file = f.frame().menuBar()->actions().first()->menu();
    QAction* exitAction = f.frame().commands().action(cmd::AppExit);
    f.help().enterHelpMode();
    file->popup(QPoint(10, 10));
    // Exit is the telling case: had the click reached it, the frame would close.
    QTest::mouseClick(file, Qt::LeftButton, Qt::NoModifier, file->actionGeometry(exitAction).center());
    EXPECT_EQ(shownPage(f.help()), pageFor(commandContext(cmd::AppExit)));
    EXPECT_FALSE(file->isVisible());
    // A close put off to the event loop would happen here, before the frame is checked.
    test::settle();
    EXPECT_TRUE(f.frame().isVisible()) << "Exit did not run";

    f.help().enterHelpMode();
    QTest::mouseClick(f.frame().modelView(PanePosition::LeftTop), Qt::LeftButton);
    EXPECT_EQ(shownPage(f.help()), pageFor(dialogContext(dlg::MainWindow)));

    f.help().enterHelpMode();
    QTest::keyClick(&f.frame(), Qt::Key_Escape);
    EXPECT_FALSE(f.help().helpMode());
    EXPECT_EQ(saves, 0);
}

// ---- the window itself

// A help folder of a test's own: a main page, an index, a page with an anchor and links.
struct HelpFolder {
    // Declared before folder, which is initialised from it; members are initialised in the order
    // of their declaration.
    TempDir dir;
    fs::path folder;
    explicit HelpFolder(const std::string& name = "help") : folder(dir.path() / name) {
        fs::create_directories(folder);
        test::writeFile(folder / kHelpMainPage, "<html><body><h1>Main</h1><a href=\"Menus.htm#SetGen\">general</a>"
                                                "<a href=\"https://example.org/x\">web</a>"
                                                "<a href=\"file:///etc/hostname\">outside</a></body></html>");
        test::writeFile(folder / kHelpIndexPage, "<html><body><h1>Index</h1></body></html>");
        // Its anchor is the target of Menus.htm#SetGen. Create.htm is left out, which a later test
        // uses as the page whose file is gone.
        test::writeFile(folder / "Menus.htm", "<html><body><p>top</p><a name=\"SetGen\">General</a></body></html>");
    }
    QString path() const { return QString::fromStdString(folder.string()); }
};

struct WindowFixture {
    // Declared first, since the context points to it: the scope ends before the messages it refers
    // to are destroyed.
    test::DialogUi ui;
    ScopedContext scope{Context{&ui, nullptr, nullptr, nullptr, nullptr}};
};

TEST(HelpWindow, TheButtonsShowTheMainPageTheIndexAndThePageBeforeAndExitKeepsTheHistory) {
    WindowFixture ctx;
    HelpFolder pages("with blank #1");  // file URLs must survive blanks and "#"
    HelpWindow w(pages.path());
    EXPECT_EQ(w.windowTitle(), "Talvo Help");
    EXPECT_EQ(pageOf(w.shownUrl()), kHelpMainPage);
    EXPECT_TRUE(w.contentsButton()->isDefault());
    EXPECT_FALSE(w.backButton()->isEnabled());
    w.request(dialogContext(dlg::OptionsGeneral), HelpKind::Context);
    EXPECT_EQ(pageOf(w.shownUrl()), "Menus.htm#SetGen");
    // pageOf() looks at file names only; the whole path shows that the folder with the blanks and
    // the # came through intact.
    EXPECT_EQ(w.shownUrl().toLocalFile().toStdString(), (pages.folder / "Menus.htm").string());
    QTest::mouseClick(w.indexButton(), Qt::LeftButton);
    EXPECT_EQ(pageOf(w.shownUrl()), kHelpIndexPage);

    w.show();
    QTest::mouseClick(w.exitButton(), Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    w.show();
    // Hiding has not cleared the history: main page, SetGen, index. One step back from the index
    // is SetGen.
    ASSERT_TRUE(w.backButton()->isEnabled());
    QTest::mouseClick(w.backButton(), Qt::LeftButton);
    EXPECT_EQ(pageOf(w.shownUrl()), "Menus.htm#SetGen");
    QTest::mouseClick(w.contentsButton(), Qt::LeftButton);
    EXPECT_EQ(pageOf(w.shownUrl()), kHelpMainPage);
    w.request(0, HelpKind::Quit);
    EXPECT_FALSE(w.isVisible());

    // Far below the minimum: the width is held at it, and the browser's height must not turn
    // negative.
    w.resize(10, 10);
    EXPECT_GE(w.width(), w.minimumWidth());
    EXPECT_GE(w.browser()->height(), 0);
    EXPECT_TRUE(ctx.ui.messages.empty());
}

TEST(HelpWindow, LinksStayInTheFolderAndTheWebOpensOnlyOnAClick) {
    WindowFixture ctx;
    HelpFolder pages;
    HelpWindow w(pages.path());
    std::vector<QUrl> opened;
    // Takes the links that would leave the program and records them, so that no browser is
    // started.
    w.setExternalOpener([&](const QUrl& u) {
        opened.push_back(u);
        return true;
    });
    w.followLink(QUrl("Menus.htm#SetGen"));
    EXPECT_EQ(pageOf(w.shownUrl()), "Menus.htm#SetGen");
    // The main page is shown first; the two links out of the folder, one absolute and one through
    // .., must leave it there and not reach the opener.
    w.followLink(QUrl("Talvo.htm"));
    w.followLink(QUrl("file:///etc/hostname"));
    w.followLink(QUrl("../outside.htm"));
    EXPECT_EQ(pageOf(w.shownUrl()), kHelpMainPage);
    EXPECT_TRUE(opened.empty());
    w.followLink(QUrl("https://example.org/x"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toString(), "https://example.org/x");
    EXPECT_EQ(pageOf(w.shownUrl()), kHelpMainPage);

    // Nothing outside the folder is read, not even as a picture.
    test::writeFile(pages.dir.path() / "secret.png", "not for the help");
    HelpBrowser* b = w.browser();
    EXPECT_FALSE(b->loadResource(QTextDocument::ImageResource, QUrl("../secret.png")).isValid());
    EXPECT_FALSE(b->loadResource(QTextDocument::ImageResource, QUrl("https://example.org/a.png")).isValid());
    // The counterpart: a page inside the folder loads, so the two refusals above are not those of
    // a loader that finds nothing.
    EXPECT_TRUE(b->loadResource(QTextDocument::HtmlResource, QUrl("Menus.htm")).isValid());
}

TEST(HelpWindow, RequestsWithoutAPageAndMissingPagesKeepTheWindowUsable) {
    WindowFixture ctx;
    HelpFolder pages;
    HelpWindow w(pages.path());
    // 32800 is 0x8020 and commandContext() adds 0x10000, which gives the 00018020 of the message.
    // No page belongs to it, so the main page stays.
    w.request(commandContext(32800), HelpKind::Context);
    ASSERT_EQ(ctx.ui.messages.size(), 1u);
    EXPECT_EQ(ctx.ui.messages[0].text, "Entry 00018020 not found!");
    EXPECT_EQ(pageOf(w.shownUrl()), kHelpMainPage);

    w.request(dialogContext(dlg::OptionsGeneral), HelpKind::Context);
    w.request(dialogContext(dlg::HelpWindow), HelpKind::Context);
    EXPECT_EQ(pageOf(w.shownUrl()), "Menus.htm#SetGen");

    // A page of the table whose file is gone.
    w.request(dialogContext(dlg::SelectColor), HelpKind::Context);
    // The missing page is told in the browser, which names the file; the count of messages stays
    // 1, so no message box is added.
    EXPECT_TRUE(w.browser()->toPlainText().contains("Page not found"));
    EXPECT_TRUE(w.browser()->toPlainText().contains("Create.htm"));
    EXPECT_EQ(ctx.ui.messages.size(), 1u);

    // The folder is gone: the window says so and only Exit works.
    fs::remove_all(pages.folder);
    w.request(0, HelpKind::Contents);
    // The window was never shown, so isVisible() would be false for all its parts; isVisibleTo()
    // tells whether a part would show with the window.
    EXPECT_TRUE(w.unavailableText()->isVisibleTo(&w));
    EXPECT_FALSE(w.browser()->isVisibleTo(&w));
    EXPECT_TRUE(w.unavailableText()->text().contains(pages.path()));
    EXPECT_FALSE(w.contentsButton()->isEnabled());
    EXPECT_FALSE(w.indexButton()->isEnabled());
    EXPECT_FALSE(w.backButton()->isEnabled());
    EXPECT_TRUE(w.exitButton()->isEnabled());
    HelpWindow none(QString::fromStdString((pages.dir.path() / "nowhere").string()));
    EXPECT_FALSE(none.available());
    none.request(dialogContext(dlg::OptionsGeneral), HelpKind::Context);
    EXPECT_TRUE(none.shownUrl().isEmpty());
}

TEST(HelpWindow, TheProgramsHelpFolderHoldsTheMainPage) {
    EXPECT_TRUE(QFileInfo(QDir(helpFolder()).filePath(kHelpMainPage)).isFile()) << helpFolder().toStdString();
}

TEST(HelpWindow, OnlyAProgramInsideItsBuildTreeFallsBackToTheSourceTreesPages) {
    const QString source = QDir::cleanPath(TALVO_HELP_DIR);
    const QString build = QDir::cleanPath(TALVO_BUILD_DIR);
    EXPECT_EQ(helpFolderCandidates("/usr/bin"), (QStringList{"/usr/share/talvo/help", "/usr/bin/help"}));
    EXPECT_EQ(helpFolderCandidates(build + "/src/gui").last(), source);
    EXPECT_EQ(helpFolderCandidates(build).last(), source);
    EXPECT_FALSE(helpFolderCandidates(build + "-other/bin").contains(source));  // a sibling, not inside
    TempDir dir;
    const fs::path link = dir.path() / "build-link";
    fs::create_directory_symlink(TALVO_BUILD_DIR, link);
    EXPECT_EQ(helpFolderCandidates(QString::fromStdString((link / "src" / "gui").string())).last(), source);
}

TEST(HelpWindow, AScreenshotOfTheHelpWindowShowsTheMainPage) {
    TempDir dir;
    const fs::path out = dir.path() / "help.png";
    // The program runs as a process of its own, so its settings, library and platform are set in
    // front of the command. The library's path is a string literal and joins the literals around
    // it.
    const std::string env = "XDG_CONFIG_HOME='" + (dir.path() / "config").string() + "' LDRAWDIR='" TALVO_STARTER_LIBRARY
                            "' QT_QPA_PLATFORM=offscreen ";
    ASSERT_EQ(test::runCommand(env + "'" TALVO_GUI_PATH "' --screenshot '" + out.string() + "' --window help 2>/dev/null"),
              0);
    QImage picture(QString::fromStdString(out.string()));
    EXPECT_EQ(picture.size(), QSize(780, 580));
    // An unknown window name must show in the exit code, 1 in place of 0.
    EXPECT_EQ(test::runCommand(env + "'" TALVO_GUI_PATH "' --screenshot '" + out.string() + "' --window nothing 2>/dev/null"),
              1);
}

}  // namespace
}  // namespace talvo
