// Printing in the editor's window and from the command line: the print dialog onto a PDF
// printer, the preview, Export PDF and `talvo --print-pdf`, and what a job that does not end
// well leaves behind.
#include <gtest/gtest.h>

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPdfWriter>
#include <regex>
#include <sys/stat.h>

#include "common/error.h"
#include "common/progress.h"
#include "edit/document.h"
#include "gui_editor_fixture.h"
#include "instruction_printer.h"
#include "print_commands.h"

namespace talvo {
namespace {

namespace fs = std::filesystem;
using test::EditorFixture;
using test::TempDir;

// The page count pdfinfo reads from a file; -1 when it cannot read one.
int pdfPages(const fs::path& pdf) {
    std::string out;
    // A missing pdfinfo ends here as well, since the shell then returns an error. No test expects
    // -1 pages, so it shows up as a wrong count.
    if (test::runCommand("pdfinfo '" + pdf.string() + "' 2>&1", &out) != 0) return -1;
    std::smatch m;
    return std::regex_search(out, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : -1;
}

// Three steps in two models: castle.ldr (two steps) refers to tower.ldr (one).
const char* const kCastle =
    "0 FILE castle.ldr\n0 Castle\n1 4 0 0 0 1 0 0 0 1 0 0 0 1 3001.dat\n0 STEP\n"
    "1 1 0 -24 0 1 0 0 0 1 0 0 0 1 3001.dat\n1 16 0 -48 0 1 0 0 0 1 0 0 0 1 tower.ldr\n"
    "0 FILE tower.ldr\n0 Tower\n1 14 0 0 0 1 0 0 0 1 0 0 0 1 3024.dat\n";

// The constructor writes the model and names it in the options, so that start() opens it.
// commands() goes through the editor and may only be called after start().
struct PrintFixture : EditorFixture {
    TempDir files;
    PrintFixture() : EditorFixture(std::string(TALVO_STARTER_LIBRARY)) {
        test::writeFile(files / "castle.mpd", kCastle);
        options.file = QString::fromStdString((files / "castle.mpd").string());
    }
    bool start() {
        if (!EditorFixture::start()) return false;
        editor->settings().printHQ = 0;  // smaller pictures: quicker tests
        return true;
    }
    PrintCommands& commands() { return *editor->printCommands(); }

    // What printing must give back: the mode, the step and the active model.
    struct State {
        bool output, edit;
        int step, active;
        // The defaulted comparison covers all four members, so a single EXPECT_EQ notices
        // whichever of them a job failed to restore.
        bool operator==(const State&) const = default;
    };
    State state() {
        return {doc().outputMode(), doc().editMode(), doc().currentStep(), doc().models().activePosition()};
    }
};

TEST(PrintCommands, PrintsThroughThePrintDialogOntoAPdfPrinterAndTheDocumentReturns) {
    PrintFixture f;
    ASSERT_TRUE(f.start());
    ASSERT_TRUE(f.commands().state(cmd::FilePrint)->enabled);
    // The model is chosen before the state is taken, so a job that ends on another model shows up
    // in the comparison.
    f.doc().selectModel(2);
    const PrintFixture::State before = f.state();
    const fs::path pdf = f.files / "printed.pdf";
    // The print dialog works on this same printer. Set to PDF with a file name beforehand, it
    // needs no real printer once the dialog is accepted.
    f.commands().printer().setOutputFormat(QPrinter::PdfFormat);
    f.commands().printer().setOutputFileName(QString::fromStdString(pdf.string()));
    int dialogs = 0;
    // The runner takes the place of the dialog's own loop. It only checks the kind of dialog and
    // accepts it, without showing it.
    f.commands().setDialogRunner([&](QDialog& d) {
        ++dialogs;
        EXPECT_NE(dynamic_cast<QPrintDialog*>(&d), nullptr);
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(f.editor->shell().chain().execute(cmd::FilePrint));
    EXPECT_EQ(dialogs, 1);
    // Pictures two to a page: castle.ldr's 2 steps and the whole model on two pages, tower.ldr's
    // step and the whole on one; then a part-list page each.
    EXPECT_EQ(pdfPages(pdf), 5);
    EXPECT_EQ(f.state(), before);
}

TEST(PrintCommands, ThePreviewShowsEveryPageAndExportPdfWritesThem) {
    PrintFixture f;
    ASSERT_TRUE(f.start());
    const PrintFixture::State before = f.state();
    int previewPages = -1;
    // The dialog is shown without its blocking loop, and settling lets the preview lay out its
    // pages. If no preview widget is found, previewPages stays -1 and the check fails.
    f.commands().setDialogRunner([&](QDialog& d) {
        d.show();
        test::settle();
        if (auto* preview = d.findChild<QPrintPreviewWidget*>()) previewPages = preview->pageCount();
        d.close();
        return int(QDialog::Rejected);
    });
    f.commands().preview();
    EXPECT_EQ(previewPages, 5);
    EXPECT_EQ(f.state(), before);

    const fs::path pdf = f.files / "castle.pdf";
    // This is the name the save dialog will answer with, so it must be queued before the command
    // runs.
    f.ui.files.push_back(pdf.string());
    EXPECT_TRUE(f.editor->shell().chain().execute(cmd::ExportPdf));
    EXPECT_EQ(pdfPages(pdf), 5);
    EXPECT_EQ(f.state(), before);
}

// A progress that asks to stop after some pages, or throws there like a failing printer.
class StoppingProgress : public Progress {
public:
    StoppingProgress(int pages, bool fail) : pages_(pages), fail_(fail) {}
    void stepOnce() override {
        // The count goes up on every call, whether or not the progress is meant to fail, because
        // ++done_ is evaluated first. With pages 2 and fail set, the first call returns and the
        // second throws.
        if (++done_ == pages_ && fail_) throw CVCError("Memory problems!");
    }
    // With >= the wish to stop stays true after further steps.
    bool cancelled() override { return done_ >= pages_; }

private:
    int pages_, done_ = 0;
    bool fail_;
};

TEST(PrintCommands, ACancelledOrFailedJobLeavesTheDocumentAndAnEarlierFileAsTheyWere) {
    PrintFixture f;
    ASSERT_TRUE(f.start());
    // View mode and step 2 are set on purpose, so that the mode and the step have something to be
    // restored to.
    f.doc().setViewMode();
    f.doc().setStep(2);
    const PrintFixture::State before = f.state();
    // The same printer object serves all the jobs below, so each also shows that the one before
    // left it usable.
    InstructionPrinter pages(f.doc(), f.editor->settings(), f.editor->index());
    const fs::path pdf = f.files / "earlier.pdf";
    test::writeFile(pdf, "earlier");
    const QPageLayout a4 = pdfPageLayout(QPageSize::A4, QPageLayout::Portrait);
    QString error;

    StoppingProgress cancel(1, false);
    EXPECT_FALSE(writeInstructionsPdf(pages, QString::fromStdString(pdf.string()), a4, cancel, error));
    EXPECT_TRUE(error.isEmpty()) << "a Cancel is no failure";
    // The old content must survive a job stopped after its first page, so unfinished output may
    // not be written over the target.
    EXPECT_EQ(test::readFile(pdf), "earlier");
    EXPECT_EQ(f.state(), before);

    StoppingProgress fail(2, true);
    // The exception reaches the caller, yet the document must be back in its earlier state by
    // then.
    EXPECT_THROW(writeInstructionsPdf(pages, QString::fromStdString(pdf.string()), a4, fail, error), CVCError);
    EXPECT_EQ(test::readFile(pdf), "earlier");
    EXPECT_EQ(f.state(), before);

    // A folder that cannot be written: the message names the file.
    const QString blocked = QString::fromStdString((f.files / "earlier.pdf" / "x.pdf").string());
    Progress quiet;
    EXPECT_FALSE(writeInstructionsPdf(pages, blocked, a4, quiet, error));
    EXPECT_TRUE(error.startsWith("Cannot write " + blocked)) << error.toStdString();
    EXPECT_EQ(f.state(), before);

    // A pipe under the name is refused, not replaced by the file.
    const fs::path pipe = f.files / "pipe.pdf";
    // Opening a pipe for writing waits for a reader, so code that simply opened the name would
    // hang here.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(writeInstructionsPdf(pages, QString::fromStdString(pipe.string()), a4, quiet, error));
    EXPECT_TRUE(error.startsWith("Cannot write ")) << error.toStdString();
    EXPECT_TRUE(fs::is_fifo(pipe));
}

TEST(PrintCommands, ADocumentWithoutStepsIsNotPrinted) {
    PrintFixture f;
    ASSERT_TRUE(f.start());
    f.editor->shell().chain().execute(cmd::FileNew);
    EXPECT_FALSE(f.commands().state(cmd::FilePrint)->enabled);
    EXPECT_FALSE(f.commands().state(cmd::FilePrintPreview)->enabled);
    EXPECT_FALSE(f.commands().state(cmd::ExportPdf)->enabled);
    EXPECT_TRUE(f.commands().state(cmd::FilePrintSetup)->enabled);
    // Any dialog is a failure here. execute() still returns true, although nothing is printed.
    f.commands().setDialogRunner([](QDialog&) -> int {
        ADD_FAILURE() << "no dialog for a document without steps";
        return QDialog::Rejected;
    });
    EXPECT_TRUE(f.commands().execute(cmd::FilePrint));
}

// `talvo --print-pdf` in the test's folder, without a display.
std::string printPdf(const TempDir& dir, const std::string& arguments, const std::string& library) {
    return test::talvoCommandLine(dir, "--print-pdf " + arguments, library);
}

TEST(PrintPdfCommand, WritesThePagesOfTheTableAndRefusesWhatCannotBePrinted) {
    TempDir dir;
    test::writeFile(dir / "castle.mpd", kCastle);
    test::writeFile(dir / "lines.ldr", "0 Only a line\n2 24 0 0 0 1 1 1\n");
    test::writeFile(dir / "empty.ldr", "0 Nothing but a comment\n");
    std::string out;
    ASSERT_EQ(test::runCommand(printPdf(dir, "out.pdf castle.mpd --landscape --page-size Letter", TALVO_STARTER_LIBRARY), &out), 0) << out;
    EXPECT_NE(out.find("out.pdf: 5 pages"), std::string::npos) << out;
    EXPECT_EQ(pdfPages(dir / "out.pdf"), 5);
    std::string info;
    test::runCommand("pdfinfo '" + (dir / "out.pdf").string() + "'", &info);
    EXPECT_NE(info.find("792 x 612 pts (letter)"), std::string::npos) << info;

    // A model of no parts still gets its picture page; it has no part list.
    ASSERT_EQ(test::runCommand(printPdf(dir, "lines.pdf lines.ldr", TALVO_STARTER_LIBRARY), &out), 0) << out;
    EXPECT_EQ(pdfPages(dir / "lines.pdf"), 1);

    struct Case {
        const char* what;
        std::string arguments, message;
    };
    const Case refused[] = {
        {"no steps", "e.pdf empty.ldr", "empty.ldr has no building steps to print"},
        {"an unreadable file", "e.pdf missing.ldr", "cannot read " + (dir / "missing.ldr").string()},
        {"a folder that cannot be written", "lines.ldr/e.pdf lines.ldr", "Cannot write " + (dir / "lines.ldr/e.pdf").string()},
        {"no model", "e.pdf", "needs the model FILE to print"},
        {"another paper", "e.pdf lines.ldr --page-size A3", "--page-size is A4 or Letter"},
    };
    // The building instructions of --instructions-pdf refuse the same.
    for (const char* option : {"--print-pdf ", "--instructions-pdf "})
        for (const Case& c : refused) {
            EXPECT_EQ(test::runCommand(test::talvoCommandLine(dir, option + c.arguments, TALVO_STARTER_LIBRARY), &out), 1)
                << option << c.what;
            EXPECT_NE(out.find(c.message), std::string::npos) << option << c.what << ": " << out;
            EXPECT_FALSE(fs::exists(dir / "e.pdf")) << option << c.what;
        }
    EXPECT_FALSE(fs::exists(dir.path() / "config" / "Kestrand" / "TALVO.conf")) << "printing stores no settings";
}

TEST(PrintPdfCommand, SharedModelsGiveTheirWholePageTable) {
    TALVO_REQUIRE_SHARED();
    TempDir dir;
    for (const char* model : {"889-1-RadarTruck.mpd", "7140-1-X-wingFighter.mpd"}) {
        std::string out;
        const fs::path file = test::sharedDir() / "models" / model;
        ASSERT_EQ(test::runCommand(printPdf(dir, "out.pdf '" + file.string() + "'", (test::sharedDir() / "ldraw").string()), &out), 0) << out;
        // The matches point into out, so out must stay unchanged as long as m is read.
        std::smatch m;
        ASSERT_TRUE(std::regex_search(out, m, std::regex("out.pdf: (\\d+) pages"))) << out;
        // The number the command reports is checked against the one pdfinfo counts in the file
        // itself.
        EXPECT_EQ(pdfPages(dir / "out.pdf"), std::stoi(m[1])) << model;
        EXPECT_GT(std::stoi(m[1]), 5) << model;
    }
}

// Export PDF lays the X-wing out on the pages `talvo --print-pdf` gives it.
TEST(PrintPdfCommand, ExportPdfGivesTheXwingThePagesOfPrintPdf) {
    TALVO_REQUIRE_SHARED();
    test::LibraryOverlay library(test::sharedLibrary());
    const fs::path xwing = test::sharedModels() / "7140-1-X-wingFighter.mpd";
    TempDir dir;
    std::string out;
    ASSERT_EQ(test::runCommand(printPdf(dir, "cli.pdf '" + xwing.string() + "'", library.path()), &out), 0) << out;
    EditorFixture f(library.path());
    f.ui.yesNo = {false};  // no Parts.lst to be made
    f.options.file = QString::fromStdString(xwing.string());
    ASSERT_TRUE(f.start());
    f.ui.files.push_back((dir / "gui.pdf").string());
    EXPECT_TRUE(f.editor->shell().chain().execute(cmd::ExportPdf));
    EXPECT_GT(pdfPages(dir / "cli.pdf"), 5);
    EXPECT_EQ(pdfPages(dir / "gui.pdf"), pdfPages(dir / "cli.pdf"));
}

}  // namespace
}  // namespace talvo
