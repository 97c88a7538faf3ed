/*
 * Wraps Qt's event delivery so that an exception escaping a handler leads either to the
 * out-of-memory callback, with the event then counted as handled, or to the fatal-error report and
 * process exit.
 */
#include "talvo_app.h"

#include <cstdlib>
#include <new>

#include "fatal_error.h"

namespace talvo {

TalvoApp::TalvoApp(int& argc, char** argv)
    : QApplication(argc, argv), defaultPresenter_(std::make_unique<MessageBoxFatalErrorPresenter>()),
      presenter_(nullptr) {
    setOrganizationName("Kestrand");
    setApplicationName("TALVO");
}

TalvoApp::~TalvoApp() = default;

bool TalvoApp::notify(QObject* receiver, QEvent* e) {
    try {
        return QApplication::notify(receiver, e);
    } catch (const std::bad_alloc&) {
        if (outOfMemory_) outOfMemory_();
        return true;
    } catch (const CVCError& error) {
        // Exhausted memory can also arrive as a CVCError with this text; with no callback set it
        // takes the fatal path.
        if (error.message() == kMemoryProblems && outOfMemory_) outOfMemory_();
        else handleFatalError(error);
        return true;
    }
}

void TalvoApp::handleFatalError(const CVCError& error) {
    reportFatalError(error, presenter_ ? *presenter_ : *defaultPresenter_);
    // The program ends at once, and says that it failed.
    if (terminate_) terminate_(kFatalExitCode);
    else std::_Exit(kFatalExitCode);
}

}  // namespace talvo
