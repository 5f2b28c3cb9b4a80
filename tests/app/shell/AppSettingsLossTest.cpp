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

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QWidget>

#include <gtest/gtest.h>

using namespace penmark;

namespace {

// Makes the saved password one that this start's keys cannot open: the
// installation key file goes, and the start makes a new one.
void loseTheSavedPasswordsKey()
{
    AppSettings::ResetKeyTexts();
    AppSettings::SetPassword(QStringLiteral("saved secret"));
    ASSERT_EQ(AppSettings::Password(), QStringLiteral("saved secret"));
    ASSERT_TRUE(QFile::remove(test::TempDataDir::File(deployment::DeploymentConfig::InstallationKeysFileName)));
    AppSettings::ResetKeyTexts();
}

const QString lossLogged = QStringLiteral("cannot be opened with the keys in force");

// A start whose saved password the keys in force cannot open.
class AppSettingsLoss : public testing::Test
{
protected:
    void SetUp() override { loseTheSavedPasswordsKey(); }
    void TearDown() override { AppSettings::ResetKeyTexts(); }

    test::RecordingLogger logger;
    test::FixedDataPath host{test::TempDataDir::File(QString(deployment::database::FileName))};
};

} // namespace

TEST_F(AppSettingsLoss, ProtectedSettingsTheKeysNoLongerOpenAreToldAtStart)
{
    App app(nullptr, &logger, &host);
    auto presenter = test::ScriptedAlertPresenter::Install();
    presenter->SetHoldUnscripted(false);
    ASSERT_TRUE(test::WaitUntil([&] { return presenter->Alerts().size() == 1; }));
    EXPECT_TRUE(presenter->Texts().first().contains(QStringLiteral("can no longer be opened")))
        << presenter->Texts().first().toStdString();
    EXPECT_FALSE(logger.AllText().contains(QStringLiteral("saved secret")));
}

TEST_F(AppSettingsLoss, TheCheckWaitsUntilTheWindowHasBeenPainted)
{
    // Notes whether the check had run when the window was first painted.
    class PaintWatch : public QObject
    {
    public:
        explicit PaintWatch(const test::RecordingLogger& logger) : logger(logger) {}
        const test::RecordingLogger& logger;
        bool painted = false;
        bool checkedBeforePaint = false;

    protected:
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && !painted) {
                painted = true;
                checkedBeforePaint = logger.AllText().contains(lossLogged);
            }
            return false;
        }
    };
    App app(nullptr, &logger, &host);
    auto presenter = test::ScriptedAlertPresenter::Install();
    presenter->SetHoldUnscripted(false);
    PaintWatch watch(logger);
    QCoreApplication::instance()->installEventFilter(&watch);
    app.Window()->show();

    // The loss is still found and told once, after the first paint.
    ASSERT_TRUE(test::WaitUntil([&] { return presenter->Alerts().size() == 1; }));
    QCoreApplication::instance()->removeEventFilter(&watch);
    EXPECT_TRUE(watch.painted);
    EXPECT_FALSE(watch.checkedBeforePaint);
    EXPECT_TRUE(logger.AllText().contains(lossLogged));
    EXPECT_TRUE(presenter->Texts().first().contains(QStringLiteral("can no longer be opened")));
}
