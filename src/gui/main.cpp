// talvo [FILE]                      start the editor, opening FILE
// talvo --screenshot OUT.png [FILE] lay the main window out at 1280 x 800, write a picture of
//                                   it to OUT.png and end (needs no display server)
// talvo --install-desktop           link .dat, .ldr and .mpd files to this program for the
//                                   current user (desktop entry and MIME type) and end
#include <QCommandLineParser>
#include <QDir>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "common/context.h"
#include "file_associations.h"
#include "main_frame.h"
#include "profile_store.h"
#include "qt_ui.h"
#include "shell.h"
#include "talvo_app.h"
#include "version.h"

namespace {

bool hasArgument(int argc, char** argv, const char* name) {
    for (int k = 1; k < argc; ++k)
        if (std::strcmp(argv[k], name) == 0) return true;
    return false;
}

// A screenshot needs no display: without one, draw off screen.
void chooseOffscreenWhenHeadless(int argc, char** argv) {
    if (!hasArgument(argc, argv, "--screenshot") || qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) return;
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

int screenshot(talvo::Shell& shell, const QString& out) {
    talvo::CMainFrame* frame = shell.frame();
    for (int k = 0; k < 3; ++k) QCoreApplication::processEvents();
    frame->ensureInitialLayout();
    QCoreApplication::processEvents();
    QPixmap picture = frame->grab();
    frame->close();
    if (!picture.save(out, "PNG")) {
        std::fprintf(stderr, "talvo: cannot write %s\n", qPrintable(QDir::toNativeSeparators(out)));
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    chooseOffscreenWhenHeadless(argc, argv);
    talvo::TalvoApp app(argc, argv);
    app.setApplicationVersion(talvo::versionText());

    QCommandLineParser parser;
    parser.setApplicationDescription("TALVO, an editor for brick models in the LDraw format.");
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption shotOption("screenshot", "Write a picture of the main window at 1280 x 800 to FILE and end.",
                                  "FILE");
    QCommandLineOption installOption("install-desktop",
                                     "Link .dat, .ldr and .mpd files to this program for the current user and end.");
    QCommandLineOption noSplashOption("no-splash", "Start without the splash picture.");
    parser.addOptions({shotOption, installOption, noSplashOption});
    parser.addPositionalArgument("file", "The model to open.", "[FILE]");
    parser.process(app);

    if (parser.isSet(installOption)) return installDesktop();

    const bool shot = parser.isSet(shotOption);
    talvo::QtUi qtUi;
    talvo::UnattendedUi unattended;
    talvo::Context ctx;
    ctx.ui = shot ? static_cast<talvo::Ui*>(&unattended) : &qtUi;
    talvo::ScopedContext scope(ctx);

    talvo::ProfileStore store;
    talvo::Shell shell(store);
    talvo::StartOptions options;
    const QStringList files = parser.positionalArguments();
    if (!files.isEmpty()) options.file = files.first();
    options.showSplash = !shot && !parser.isSet(noSplashOption);
    if (shot) {
        options.checkFileTypes = false;
        options.size = QSize(1280, 800);
        options.saveLayoutOnClose = false;
    }
    if (!shell.start(options)) return 1;
    if (shot) return screenshot(shell, parser.value(shotOption));
    return app.exec();
}
