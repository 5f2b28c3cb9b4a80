// The application object opens the local database and says what it found.
#include "app/foundation/LocalDatabase.h"
#include "app/shell/App.h"
#include "deployment/DatabaseTexts.h"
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

using FixedPath = test::FixedDataPath;

// Runs what the start posted: the application object tells about a damaged
// file through a step posted from its constructor.
void settle()
{
    // A failed ASSERT leaves only this helper; the calling test is marked as failed but carries on
    // with its next line.
    ASSERT_TRUE(test::RunPostedSteps());
}

} // namespace

// Two starts share one path. The first finds 8192 bytes of 'x', which is no database, moves the
// file aside and raises one alert; the second must raise none.
TEST(AppDatabase, DamagedFileIsToldOnceOnTheStartThatSetItAside)
{
    test::RecordingLogger logger;
    FixedPath host(test::TempDataDir::File(QString(deployment::database::FileName)));
    {
        // The block closes the file, which writes out the bytes before the application object
        // looks at it.
        QFile file(host.path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(8192, 'x'));
    }
    {
        App app(nullptr, &logger, &host);
        // Installing the presenter after the constructor is early enough, because the alert comes
        // from a posted step that has not run yet.
        auto presenter = test::ScriptedAlertPresenter::Install();
        presenter->SetHoldUnscripted(false);
        ASSERT_TRUE(App::Database());
        const QString setAside = App::Database()->SetAsidePath();
        ASSERT_FALSE(setAside.isEmpty());
        ASSERT_TRUE(test::WaitUntil([&] { return presenter->Alerts().size() == 1; }));
        EXPECT_TRUE(presenter->Texts().first().contains(setAside));
        EXPECT_TRUE(logger.Contains(QStringLiteral("Local database opened: ") + host.path));
        // Runs whatever is still posted, so that a second alert would have its chance to appear
        // before the count is checked again.
        settle();
        EXPECT_EQ(presenter->Alerts().size(), 1);
    }
    // The first application object is gone by now, as its block has ended, so this is a real
    // second start on the same path.
    App app(nullptr, &logger, &host);
    auto presenter = test::ScriptedAlertPresenter::Install();
    settle();
    EXPECT_TRUE(presenter->Alerts().isEmpty());
}

TEST(AppDatabase, StartLogSaysOpenedOnlyWhenItWas)
{
    test::RecordingLogger logger;
    // The parent folders do not exist, so the file cannot be created and the opening fails.
    FixedPath nowhere(test::TempDataDir::File(QStringLiteral("missing-folder/sub/requests.db")));
    App app(nullptr, &logger, &nowhere);
    EXPECT_TRUE(test::WaitUntil(
        [&] { return logger.Contains(QStringLiteral("Local database not opened: ") + nowhere.path); }));
    // The failure line reads "database not opened", so it does not contain this text and cannot
    // upset the check.
    EXPECT_FALSE(logger.Contains(QStringLiteral("Local database opened")));
}

TEST(AppDatabase, TheFileIsOpenedOnceTheWindowHasBeenPainted)
{
    // Notes the window's first paint.
    class PaintWatch : public QObject
    {
    public:
        bool painted = false;

    protected:
        bool eventFilter(QObject*, QEvent* event) override
        {
            // Once true it stays true. Installed on the application object, the filter sees the
            // events of other objects too, and returning false lets them through to their
            // receivers.
            painted = painted || event->type() == QEvent::Paint;
            return false;
        }
    };
    const QString opened = QStringLiteral("Local database opened: ");
    for (const bool usedEarlier : {false, true}) {
        test::RecordingLogger logger;
        // Each round has its own file name; otherwise the file left by the first round would fail
        // the check that nothing exists yet in the second.
        FixedPath host(test::TempDataDir::File(usedEarlier ? QStringLiteral("early.db") : QStringLiteral("late.db")));
        App app(nullptr, &logger, &host);
        PaintWatch watch;
        QCoreApplication::instance()->installEventFilter(&watch);
        app.Window()->show();

        // A use before the window is on screen opens the file at once.
        EXPECT_FALSE(QFile::exists(host.path)) << usedEarlier;
        if (usedEarlier) {
            EXPECT_TRUE(App::Database()->HasCollection());
            EXPECT_TRUE(QFile::exists(host.path));
        }
        ASSERT_TRUE(test::WaitUntil([&] { return logger.Contains(opened + host.path); })) << usedEarlier;
        EXPECT_TRUE(watch.painted) << usedEarlier;
        EXPECT_TRUE(QFile::exists(host.path));
        settle();
        // In the round with the early use, the step after the paint must not report a second
        // opening.
        EXPECT_EQ(logger.lines.filter(opened).size(), 1) << usedEarlier;
        QCoreApplication::instance()->removeEventFilter(&watch);
    }
}
