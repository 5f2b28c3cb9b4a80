// The application object tells the person when the saved credentials can no
// longer be opened.
#include "app/foundation/AppSettings.h"
#include "app/shell/App.h"
#include "deployment/DatabaseTexts.h"
#include "deployment/DeploymentConfig.h"
#include "support/FixedDataPath.h"
#include "support/RecordingLogger.h"
#include "support/RunTask.h"
#include "support/ScriptedAlertPresenter.h"
#include "support/TempDataDir.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace penmark;

TEST(AppSettingsLoss, ProtectedSettingsTheKeysNoLongerOpenAreToldAtStart)
{
    test::RecordingLogger logger;
    test::FixedDataPath host(test::TempDataDir::File(QString(deployment::database::FileName)));
    AppSettings::ResetKeyTexts();
    AppSettings::SetPassword(QStringLiteral("saved secret"));
    ASSERT_EQ(AppSettings::Password(), QStringLiteral("saved secret"));
    // The installation key file goes; this start makes a new one.
    ASSERT_TRUE(QFile::remove(test::TempDataDir::File(deployment::DeploymentConfig::InstallationKeysFileName)));
    AppSettings::ResetKeyTexts();

    App app(nullptr, &logger, &host);
    auto presenter = test::ScriptedAlertPresenter::Install();
    presenter->SetHoldUnscripted(false);
    ASSERT_TRUE(test::WaitUntil([&] { return presenter->Alerts().size() == 1; }));
    EXPECT_TRUE(presenter->Texts().first().contains(QStringLiteral("can no longer be opened")))
        << presenter->Texts().first().toStdString();
    EXPECT_FALSE(logger.AllText().contains(QStringLiteral("saved secret")));
    AppSettings::ResetKeyTexts();
}
