// The GUI tests run inside the program's own application object, off screen, with the
// user's configuration and data folders pointed at a temporary folder.
#include <gtest/gtest.h>

#include <QByteArray>

#include "talvo_app.h"
#include "test_support.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    talvo::test::TempDir home;
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((home.path() / "config").string()));
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString((home.path() / "data").string()));
    talvo::TalvoApp app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
