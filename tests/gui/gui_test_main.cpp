// The GUI tests run inside the program's own application object, off screen, with the
// user's configuration and data folders pointed at a temporary folder.
#include <gtest/gtest.h>

#include <QByteArray>
#include <clocale>
#include <filesystem>

#include "talvo_app.h"
#include "test_support.h"

namespace {

// Opening a model makes its folder the working folder; each test starts from the same one.
class WorkingFolderKeeper : public ::testing::EmptyTestEventListener {
public:
    WorkingFolderKeeper() : folder_(std::filesystem::current_path()) {}
    void OnTestEnd(const ::testing::TestInfo&) override {
        std::error_code ec;
        std::filesystem::current_path(folder_, ec);
    }

private:
    std::filesystem::path folder_;
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    talvo::test::TempDir home;
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((home.path() / "config").string()));
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString((home.path() / "data").string()));
    talvo::TalvoApp app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new WorkingFolderKeeper);
    return RUN_ALL_TESTS();
}
