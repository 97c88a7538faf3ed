// talvo [FILE]                      start the editor, opening FILE
// talvo --screenshot OUT.png [FILE] lay the main window out at 1280 x 800, write a picture of
//                                   it to OUT.png and end (needs no display server); with
//                                   --window help[:PAGE] or options[:N] the picture is of the
//                                   help window or of a page of the options sheet
// talvo --print-pdf OUT.pdf FILE [--page-size A4|Letter] [--landscape]
//                                   write the building instructions of FILE as a PDF and end
//                                   (off screen: no window, no display needed)
// talvo --instructions-pdf OUT.pdf FILE [--page-size A4|Letter] [--landscape]
//                                   write building instructions of FILE laid out as published
//                                   ones (cover, step panels, parts boxes, bill of materials)
// talvo --help, talvo --version     print the options or the version (no display needed)
// talvo --install-desktop           link .dat, .ldr and .mpd files to this program for the
//                                   current user (desktop entry and MIME type) and end
#include <QBuffer>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "common/atomic_file.h"
#include "building_instructions.h"
#include "common/error.h"
#include "common/memory_arenas.h"
#include "common/progress.h"
#include "editor.h"
#include "file_associations.h"
#include "help_center.h"
#include "instruction_printer.h"
#include "main_frame.h"
#include "options_sheet.h"
#include "part_preview_view.h"
#include "profile_store.h"
#include "qt_ui.h"
#include "talvo_app.h"
#include "version.h"

namespace {

bool hasArgument(int argc, char** argv, const char* name) {
    for (int k = 1; k < argc; ++k)
        if (std::strcmp(argv[k], name) == 0) return true;
    return false;
}

// The option alone or with its value joined by "=".
bool hasOption(int argc, char** argv, const char* name) {
    const size_t n = std::strlen(name);
    for (int k = 1; k < argc; ++k)
        if (std::strncmp(argv[k], name, n) == 0 && (argv[k][n] == '\0' || argv[k][n] == '=')) return true;
    return false;
}

// --help and --version are answered without a window system, which may not be there.
bool asksForHelpOrVersion(int argc, char** argv) {
    for (const char* option : {"--help", "-h", "--help-all", "-?", "--version", "-v"})
        if (hasArgument(argc, argv, option)) return true;
    return false;
}

// The options and the file of the command line.
struct CommandLine {
    QCommandLineOption screenshot{"screenshot", "Write a picture of the main window at 1280 x 800 to FILE and end.",
                                  "FILE"};
    QCommandLineOption installDesktop{"install-desktop",
                                      "Link .dat, .ldr and .mpd files to this program for the current user and end."};
    QCommandLineOption window{"window",
                              "With --screenshot: the picture is of the help window (help, or help:PAGE such as "
                              "help:Menus.htm#SetGen) or of the options sheet (options, or options:N for its page "
                              "N from 1 to 5) instead of the main window.",
                              "WHAT"};
    QCommandLineOption noSplash{"no-splash", "Start without the splash picture."};
    QCommandLineOption printPdf{"print-pdf",
                                "Write the building instructions of FILE (the pages that printing gives) as the PDF "
                                "file OUT and end, without a window.",
                                "OUT"};
    QCommandLineOption instructionsPdf{"instructions-pdf",
                                       "Write building instructions of FILE as the PDF file OUT and end, without a "
                                       "window: a cover, the steps with their parts, sub-models first, and the bill "
                                       "of materials.",
                                       "OUT"};
    QCommandLineOption pageSize{"page-size",
                                "The paper of --print-pdf and --instructions-pdf: A4 (the default) or Letter.", "SIZE",
                                "A4"};
    QCommandLineOption landscape{"landscape", "Lay the pages of --print-pdf and --instructions-pdf out in landscape."};
    QCommandLineParser parser;

    CommandLine() {
        parser.setApplicationDescription("TALVO, an editor for brick models in the LDraw format.");
        parser.addHelpOption();
        parser.addVersionOption();
        parser.addOptions({screenshot, window, installDesktop, noSplash, printPdf, instructionsPdf, pageSize, landscape});
        parser.addPositionalArgument("file", "The model to open.", "[FILE]");
    }
    // Paths as the user typed them count from the working folder of the start.
    QString absolute(const QString& path) const { return path.isEmpty() ? path : QFileInfo(path).absoluteFilePath(); }
    QString file() const {
        const QStringList files = parser.positionalArguments();
        return files.isEmpty() ? QString() : absolute(files.first());
    }
    QString screenshotFile() const { return absolute(parser.value(screenshot)); }
};

void describeApplication(QCoreApplication& app) {
    app.setOrganizationName("Kestrand");
    app.setApplicationName("TALVO");
    app.setApplicationVersion(talvo::versionText());
}

// A screenshot needs no display: without one, draw off screen. Printing to a PDF shows no
// window at all.
void chooseOffscreenWhenHeadless(int argc, char** argv) {
    if (hasOption(argc, argv, "--print-pdf") || hasOption(argc, argv, "--instructions-pdf")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return;
    }
    if (!hasOption(argc, argv, "--screenshot") || qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) return;
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

int installDesktop() {
    talvo::FileAssociations links(talvo::FileAssociations::userDataHome(), QCoreApplication::applicationFilePath());
    QString error;
    if (!links.install(&error)) {
        std::fprintf(stderr, "talvo: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("installed %s\ninstalled %s\n", qPrintable(links.desktopFilePath()), qPrintable(links.mimePackagePath()));
    return 0;
}

// The page N of "options:N" (1 to pages; "options" alone is page 1), or nothing for another
// number or for text.
std::optional<int> optionsPage(const QString& detail, int pages) {
    if (detail.isEmpty()) return 1;
    bool number = false;
    const int page = detail.toInt(&number);
    if (!number || page < 1 || page > pages) return std::nullopt;
    return page;
}

// The picture of the window --window names: the help window on its page, a page of the
// options sheet, or (for an empty name) the main window. Nothing for a name it does not know
// or a page the options sheet does not have.
std::optional<QPixmap> grabWindow(talvo::Editor& editor, const QString& what) {
    const QString name = what.section(':', 0, 0), detail = what.section(':', 1);
    if (name.isEmpty()) return editor.frame()->grab();
    if (name == "help") {
        editor.help()->showHelp(0, talvo::HelpKind::Contents);
        talvo::HelpWindow* help = editor.help()->window();
        if (!detail.isEmpty()) help->showPage(detail.toStdString());
        QCoreApplication::processEvents();
        return help->grab();
    }
    if (name == "options") {
        talvo::CMyPropertySheet sheet(editor.settings(), editor.frame());
        const std::optional<int> page = optionsPage(detail, sheet.pageCount());
        if (!page) return std::nullopt;
        sheet.tabs()->setCurrentIndex(*page - 1);
        sheet.show();
        QCoreApplication::processEvents();
        return sheet.grab();
    }
    return std::nullopt;
}

// The answers of a run nobody watches (a PDF or a screenshot): files read on past unreadable
// lines and missing parts, which the pictures and the part list show; every other question
// answered No.
class UnattendedReadingUi : public talvo::UnattendedUi {
public:
    bool askYesNo(const std::string& text) override {
        if (text.find("Continue loading?") == std::string::npos) return UnattendedUi::askYesNo(text);
        std::fprintf(stderr, "talvo: %s [answered Yes]\n", text.c_str());
        return true;
    }
};

int screenshot(talvo::Editor& editor, const QString& out, const QString& what) {
    talvo::CMainFrame* frame = editor.frame();
    for (int k = 0; k < 3; ++k) QCoreApplication::processEvents();
    frame->ensureInitialLayout();
    QCoreApplication::processEvents();
    // The part thumbnails are drawn on worker threads: wait for them a little.
    QElapsedTimer waited;
    waited.start();
    while (!frame->partPreview()->settled() && waited.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const std::optional<QPixmap> grabbed = grabWindow(editor, what);
    frame->close();
    if (!grabbed) {
        std::fprintf(stderr, "talvo: --window is help, help:PAGE, options or options:N (N from 1 to 5), not '%s'\n",
                     qPrintable(what));
        return 1;
    }
    // Written as every other file is, so that a pipe or a device named OUT is refused and a
    // failed write keeps the picture that was there.
    QByteArray png;
    QBuffer buffer(&png);
    const bool encoded = buffer.open(QIODevice::WriteOnly) && grabbed->save(&buffer, "PNG");
    if (!encoded || !talvo::replaceFileAtomically(QFile::encodeName(out).toStdString(),
                                                  std::string_view(png.constData(), static_cast<size_t>(png.size())))) {
        std::fprintf(stderr, "talvo: cannot write %s\n", qPrintable(QDir::toNativeSeparators(out)));
        return 1;
    }
    return 0;
}

std::optional<QPageSize::PageSizeId> paperNamed(const QString& name) {
    if (name.compare("A4", Qt::CaseInsensitive) == 0) return QPageSize::A4;
    if (name.compare("Letter", Qt::CaseInsensitive) == 0) return QPageSize::Letter;
    return std::nullopt;
}

// What a PDF of FILE is asked for: the model, the PDF and its paper.
struct PdfRequest {
    QString file, out;
    QPageLayout layout;
};

std::optional<PdfRequest> pdfRequest(const CommandLine& line, const QCommandLineOption& option) {
    const QString file = line.file();
    const auto paper = paperNamed(line.parser.value(line.pageSize));
    if (file.isEmpty() || !paper) {
        std::fprintf(stderr, "talvo: %s\n",
                     file.isEmpty() ? qPrintable("--" + option.names().first() + " needs the model FILE to print")
                                    : "--page-size is A4 or Letter");
        return std::nullopt;
    }
    const auto orientation = line.parser.isSet(line.landscape) ? QPageLayout::Landscape : QPageLayout::Portrait;
    return PdfRequest{file, line.absolute(line.parser.value(option)), talvo::pdfPageLayout(*paper, orientation)};
}

// The model read into an editor without a window; false, told, when it cannot be read or has
// no building step.
bool openForPrinting(talvo::Editor& editor, const QString& file) {
    if (!editor.openWithoutWindow(file)) {
        std::fprintf(stderr, "talvo: cannot read %s\n", qPrintable(QDir::toNativeSeparators(file)));
        return false;
    }
    if (talvo::InstructionPrinter::printable(editor.doc())) return true;
    std::fprintf(stderr, "talvo: %s has no building steps to print\n", qPrintable(QDir::toNativeSeparators(file)));
    return false;
}

// What a PDF command wrote: its pages, or why it wrote nothing.
struct PdfWritten {
    bool ok = false;
    int pages = 0;
    QString error;
};

// A PDF command: FILE read into an editor without a window, the PDF made by `write`, its
// pages told; exit code 0, or 1 with the reason on standard error.
template <class Write>
int runPdfCommand(const CommandLine& line, const QCommandLineOption& option, Write write) {
    const std::optional<PdfRequest> request = pdfRequest(line, option);
    if (!request) return 1;
    UnattendedReadingUi ui;
    talvo::ProfileStore store;
    talvo::Editor editor(store, ui);
    if (!openForPrinting(editor, request->file)) return 1;
    talvo::Progress quiet;
    const PdfWritten written = write(editor, *request, quiet);
    if (!written.ok) {
        std::fprintf(stderr, "talvo: %s\n", qPrintable(written.error));
        return 1;
    }
    std::printf("%s: %d pages\n", qPrintable(QDir::toNativeSeparators(request->out)), written.pages);
    return 0;
}

int printPdf(const CommandLine& line) {
    return runPdfCommand(line, line.printPdf, [](talvo::Editor& editor, const PdfRequest& request, talvo::Progress& quiet) {
        talvo::InstructionPrinter pages(editor.doc(), editor.settings(), editor.index());
        PdfWritten written;
        written.ok = talvo::writeInstructionsPdf(pages, request.out, request.layout, quiet, written.error);
        written.pages = pages.totalPages();
        return written;
    });
}

int instructionsPdf(const CommandLine& line) {
    return runPdfCommand(line, line.instructionsPdf,
                         [](talvo::Editor& editor, const PdfRequest& request, talvo::Progress& quiet) {
                             const talvo::InstructionsResult result = talvo::writeBuildingInstructions(
                                 editor.doc(), editor.index(), editor.settings(), request.out, request.layout, quiet);
                             return PdfWritten{result.written, result.pages, result.error};
                         });
}

// printPdf, and when memory runs out outside the pages (reading the part list, setting the
// pages up) the message naming the file and exit code 1.
int printPdfWithin(const CommandLine& line) {
    try {
        return printPdf(line);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "talvo: %s: %s\n", qPrintable(QDir::toNativeSeparators(line.file())),
                     talvo::kNotEnoughMemoryForWork);
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    talvo::keepAllocatorArenasFew();
    CommandLine line;
    if (asksForHelpOrVersion(argc, argv)) {
        QCoreApplication plain(argc, argv);
        describeApplication(plain);
        line.parser.process(plain);  // prints the text and ends the program
        return 0;
    }
    chooseOffscreenWhenHeadless(argc, argv);
    talvo::TalvoApp app(argc, argv);
    // The core writes and reads numbers in the "C" form; Qt set the C library to the user's.
    std::setlocale(LC_NUMERIC, "C");
    describeApplication(app);
    QCommandLineParser& parser = line.parser;
    parser.process(app);

    if (parser.isSet(line.installDesktop)) return installDesktop();
    if (parser.isSet(line.printPdf)) return printPdfWithin(line);
    if (parser.isSet(line.instructionsPdf)) return instructionsPdf(line);

    const bool shot = parser.isSet(line.screenshot);
    talvo::QtUi qtUi;
    UnattendedReadingUi unattended;
    talvo::Ui& ui = shot ? static_cast<talvo::Ui&>(unattended) : qtUi;

    talvo::ProfileStore store;
    talvo::Editor editor(store, ui);
    app.setOutOfMemory([&editor, &ui] {
        const std::string& path = editor.doc().path();
        ui.message((path.empty() ? editor.doc().title() : path) + ": " + talvo::kNotEnoughMemoryForWork,
                   talvo::MessageIcon::Error);
    });
    talvo::StartOptions options;
    options.file = line.file();
    options.showSplash = !shot && !parser.isSet(line.noSplash);
    if (shot) {
        options.checkFileTypes = false;
        options.size = QSize(1280, 800);
        options.saveLayoutOnClose = false;
    }
    if (!editor.start(options)) return editor.exitCode();
    if (shot) return screenshot(editor, line.screenshotFile(), parser.value(line.window));
    const int code = app.exec();
    editor.saveSettings();
    return code;
}
