// The application object. Besides Qt's own work it catches an internal error that escapes
// the handling of an event: the error is shown in a box captioned "TALVO FATAL ERROR" and the
// program ends at once with exit code 1. Memory that ran out while an event was handled is
// no such error: the handler of setOutOfMemory says so and the program goes on.
#pragma once

#include <QApplication>
#include <functional>
#include <memory>

#include "common/error.h"

namespace talvo {

class FatalErrorPresenter;

class TalvoApp : public QApplication {
public:
    static constexpr int kFatalExitCode = 1;
    TalvoApp(int& argc, char** argv);
    ~TalvoApp() override;

    bool notify(QObject* receiver, QEvent* e) override;

    // Replace how the error is shown and how the program ends (tests); null and an empty
    // function bring back the message box and the immediate exit.
    void setFatalErrorPresenter(FatalErrorPresenter* presenter) { presenter_ = presenter; }
    void setTerminate(std::function<void(int)> terminate) { terminate_ = std::move(terminate); }
    void handleFatalError(const CVCError& error);
    // What is done when an event's handling ran out of memory (says so, naming the open file).
    void setOutOfMemory(std::function<void()> handler) { outOfMemory_ = std::move(handler); }

private:
    std::unique_ptr<FatalErrorPresenter> defaultPresenter_;
    FatalErrorPresenter* presenter_;
    std::function<void(int)> terminate_;
    std::function<void()> outOfMemory_;
};

}  // namespace talvo
