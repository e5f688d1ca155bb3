// The one test main: an offscreen QApplication, private program and
// configuration folders (a fresh configuration folder for every test), and
// the scripted prompt service.
#include "platform/base/Folders.h"
#include "platform/ui/Application.h"
#include "platform/ui/Prompts.h"
#include "tests/support/TestEnv.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

namespace {
class PromptCheck : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override
    {
        TestEnv::Prompts().Clear();
        // Every test starts from empty user settings, whatever the tests
        // before it in the same process stored (a last project, a layout).
        m_config = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", m_config->path().toLocal8Bit());
    }
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        // Answers scripted but never asked for mean an expected prompt did not come.
        EXPECT_EQ(TestEnv::Prompts().PendingAnswers(), 0u) << "scripted prompt answers left unused";
    }

    std::unique_ptr<QTemporaryDir> m_config;
};
}

int main(int argc, char **argv)
{
    ::testing::InitGoogleMock(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QTemporaryDir programDir, configDir, dataDir, tempDir;
    qputenv("PICTAVIO_PROGRAM_DIR", programDir.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", configDir.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", dataDir.path().toLocal8Bit());
    // The private temp folder holds fixed names (the Run show, the clipboard
    // helper file): test processes running side by side each get their own.
    qputenv("TMPDIR", tempDir.path().toLocal8Bit());
    TApplication app(argc, argv);
    TestEnv::Prompts().OnUnscripted = [](const PromptRequest &r) {
        ADD_FAILURE() << "unscripted prompt: " << r.Text.toStdString();
    };
    Prompts::SetInstance(&TestEnv::Prompts());
    ::testing::UnitTest::GetInstance()->listeners().Append(new PromptCheck);
    const int rc = RUN_ALL_TESTS();
    Prompts::SetInstance(nullptr);
    return rc;
}
