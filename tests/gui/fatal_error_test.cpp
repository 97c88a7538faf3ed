#include "fatal_error.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <new>

#include "talvo_app.h"

namespace talvo {
namespace {

class RecordingPresenter : public FatalErrorPresenter {
public:
    void show(const QString& c, const QString& t) override {
        ++shown;
        caption = c;
        text = t;
    }
    int shown = 0;
    QString caption, text;
};

// An object whose event handling runs into an internal error.
class Failing : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) throw CVCError(kMemoryProblems);
        if (e->type() == QEvent::User + 1) throw std::bad_alloc();
        return QObject::event(e);
    }
};

TEST(FatalError, ShowsTheErrorTextUnderTheFatalCaption) {
    RecordingPresenter p;
    reportFatalError(CVCError(kInternalDataError), p);
    EXPECT_EQ(p.shown, 1);
    EXPECT_EQ(p.caption, "TALVO FATAL ERROR");
    EXPECT_EQ(p.text, "Internal data error!");
}

TEST(FatalError, AnErrorEscapingAnEventHandlerIsShownAndEndsTheProgramAsFailed) {
    auto* app = dynamic_cast<TalvoApp*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    RecordingPresenter p;
    int exitCode = -1;
    app->setFatalErrorPresenter(&p);
    app->setTerminate([&](int code) { exitCode = code; });

    Failing failing;
    QEvent e(QEvent::User);
    QCoreApplication::sendEvent(&failing, &e);

    app->setFatalErrorPresenter(nullptr);
    app->setTerminate({});
    EXPECT_EQ(p.shown, 1);
    EXPECT_EQ(p.caption, "TALVO FATAL ERROR");
    EXPECT_EQ(p.text, "Memory problems!");
    EXPECT_EQ(exitCode, 1);
}

// Memory that runs out while an event is handled (a picture too large to draw, a part list
// that does not fit) is said by the handler the editor sets, and the program goes on; without
// one, "Memory problems!" stays the fatal error it was.
TEST(FatalError, MemoryRunningOutInAnEventHandlerIsSaidAndTheProgramGoesOn) {
    auto* app = dynamic_cast<TalvoApp*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    RecordingPresenter p;
    int exitCode = -1, said = 0;
    app->setFatalErrorPresenter(&p);
    app->setTerminate([&](int code) { exitCode = code; });
    app->setOutOfMemory([&] { ++said; });

    Failing failing;
    for (int type : {static_cast<int>(QEvent::User), QEvent::User + 1}) {
        QEvent e(static_cast<QEvent::Type>(type));
        QCoreApplication::sendEvent(&failing, &e);
    }

    app->setOutOfMemory({});
    app->setFatalErrorPresenter(nullptr);
    app->setTerminate({});
    EXPECT_EQ(said, 2);
    EXPECT_EQ(p.shown, 0);
    EXPECT_EQ(exitCode, -1);
}

}  // namespace
}  // namespace talvo
