#include "fatal_error.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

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

}  // namespace
}  // namespace talvo
