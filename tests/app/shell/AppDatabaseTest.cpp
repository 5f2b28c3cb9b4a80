// The application object opens the local database and says what it found.
#include "app/foundation/LocalDatabase.h"
#include "app/shell/App.h"
#include "deployment/DatabaseTexts.h"
#include "support/FixedDataPath.h"
#include "support/RecordingLogger.h"
#include "support/RunTask.h"
#include "support/ScriptedAlertPresenter.h"
#include "support/TempDataDir.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace penmark;

namespace {

using FixedPath = test::FixedDataPath;

// Runs what the start posted: the application object tells about a damaged
// file through a step posted from its constructor.
void settle()
{
    ASSERT_TRUE(test::RunPostedSteps());
}

} // namespace

TEST(AppDatabase, DamagedFileIsToldOnceOnTheStartThatSetItAside)
{
    test::RecordingLogger logger;
    FixedPath host(test::TempDataDir::File(QString(deployment::database::FileName)));
    {
        QFile file(host.path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(8192, 'x'));
    }
    {
        App app(nullptr, &logger, &host);
        auto presenter = test::ScriptedAlertPresenter::Install();
        presenter->SetHoldUnscripted(false);
        ASSERT_TRUE(App::Database());
        const QString setAside = App::Database()->SetAsidePath();
        ASSERT_FALSE(setAside.isEmpty());
        ASSERT_TRUE(test::WaitUntil([&] { return presenter->Alerts().size() == 1; }));
        EXPECT_TRUE(presenter->Texts().first().contains(setAside));
        EXPECT_TRUE(logger.Contains(QStringLiteral("Local database opened: ") + host.path));
        settle();
        EXPECT_EQ(presenter->Alerts().size(), 1);
    }
    App app(nullptr, &logger, &host);
    auto presenter = test::ScriptedAlertPresenter::Install();
    settle();
    EXPECT_TRUE(presenter->Alerts().isEmpty());
}

TEST(AppDatabase, StartLogSaysOpenedOnlyWhenItWas)
{
    test::RecordingLogger logger;
    FixedPath nowhere(test::TempDataDir::File(QStringLiteral("missing-folder/sub/requests.db")));
    App app(nullptr, &logger, &nowhere);
    EXPECT_FALSE(logger.Contains(QStringLiteral("Local database opened")));
    EXPECT_TRUE(logger.Contains(QStringLiteral("Local database not opened: ") + nowhere.path));
}
