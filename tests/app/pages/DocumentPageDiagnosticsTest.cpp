// The footer's diagnostics: asked first, the log files in a scrollable
// read-only text, and the busy state off on every way out.
#include "PageFixture.h"

#include "app/foundation/AppLogger.h"
#include "platform/ui/Overlay.h"

#include <QLabel>
#include <QMap>
#include <QTest>

using namespace penmark;
using penmark::test::PageTest;

namespace {

// The application logger over files in memory; counts reads and can fail them.
class MemoryLogger : public AppLogger
{
public:
    MemoryLogger()
        : AppLogger(QStringLiteral("/memory"))
    {
        // The map is already constructed when this body runs, and virtual calls made from here
        // reach the overrides of this class, so file access during the set-up also stays in
        // memory.
        ConfigureDefaults();
    }

    // An existing file counts as 0 KB whatever it holds, and a missing one as -1.
    qint64 GetFileSizeKb(const QString& name) override { return files.contains(name) ? 0 : -1; }
    QString GetFreeFileName(const QString& baseName) override { return baseName + QStringLiteral("-1"); }
    bool DeleteFile(const QString& name) override { return files.remove(name) >= 0; }
    QString ReadText(const QString& name) override
    {
        // Counted before the failure, so an attempt that throws is counted too.
        ++reads;
        if (readFails)
            throw Error(QStringLiteral("disk unreadable"));
        return files.value(name);
    }
    bool WriteText(const QString& name, const QString& text) override
    {
        files[name] = text;
        return true;
    }
    bool AppendText(const QString& name, const QString& text) override
    {
        // The map creates a missing file on first use, so appending needs no earlier write.
        files[name] += text + u'\n';
        return true;
    }

    QMap<QString, QString> files;
    int reads = 0;
    bool readFails = false;
};

class Diagnostics : public PageTest
{
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        page = ShowPage();
        files.Log(QStringLiteral("entry-4711"));
        // Set back after the entry is logged, so that the count covers only reads made by the test
        // itself.
        files.reads = 0;
    }

    void TearDown() override
    {
        // The application may still point at `files`, a member of this fixture. It has to be led
        // away before the fixture is destroyed.
        App::SetLogger(&logger);
        PageTest::TearDown();
    }

    // Taps the footer once and waits until the diagnostics have ended.
    void TapFooter()
    {
        // The page may already have workflows running, so the end is a return to this number, not
        // to zero. The alert is awaited first, because just after the click the number could still
        // be the old one.
        const int idle = page->RunningWorkflows();
        QTest::mouseClick(page->FooterLabel, Qt::LeftButton);
        ASSERT_TRUE(test::WaitUntil([&] { return !presenter->Alerts().isEmpty(); }));
        ASSERT_TRUE(test::WaitUntil([&] { return page->RunningWorkflows() == idle; }));
    }

    MemoryLogger files;
    DocumentPage* page = nullptr;
};

TEST_F(Diagnostics, DeclinedReadsNothing)
{
    App::SetLogger(&files);
    presenter->Script({false});
    TapFooter();
    EXPECT_EQ(presenter->Alerts().size(), 1);
    EXPECT_EQ(files.reads, 0);
    EXPECT_FALSE(page->IsBusy());
}

TEST_F(Diagnostics, ConfirmedShowsTheLogsAsReadOnlyDetailsNotAsTitle)
{
    App::SetLogger(&files);
    presenter->Script({true});
    // The script answers only the question. The log view that follows has no scripted answer and
    // stays open, so the page can be examined while it shows.
    presenter->SetHoldUnscripted(true);
    const int idle = page->RunningWorkflows();
    QTest::mouseClick(page->FooterLabel, Qt::LeftButton);
    ASSERT_TRUE(test::WaitUntil([&] { return presenter->PendingCount() == 1; }));

    // While the logs are shown, nothing is busy any more.
    EXPECT_FALSE(page->IsBusy());
    EXPECT_FALSE(page->BusyOverlay->isVisible());
    // Index 0 is the question and index 1 the log view.
    const ui::AlertRequest& shown = presenter->Alerts().at(1).Request;
    EXPECT_TRUE(shown.Details.contains(QStringLiteral("entry-4711")));
    EXPECT_FALSE(shown.Title.contains(QStringLiteral("entry-4711")));
    EXPECT_FALSE(shown.Message.contains(QStringLiteral("entry-4711")));
    EXPECT_TRUE(shown.Accept.has_value()) << "sharing is offered, not done";

    // Declines the sharing, which lets the held workflow come to its end.
    presenter->Answer(false);
    ASSERT_TRUE(test::WaitUntil([&] { return page->RunningWorkflows() == idle; }));
    EXPECT_EQ(presenter->Alerts().size(), 2) << "one tap, one question, one log view";
}

TEST_F(Diagnostics, AFailingLogReadLeavesNoOverlayAndShowsNothing)
{
    for (const bool appLogger : {true, false}) {
        logger.lines.clear();
        logger.errors.clear();
        // A new presenter for each round, so that the count of alerts starts again from zero.
        presenter = test::ScriptedAlertPresenter::Install();
        presenter->Script({true});
        presenter->SetHoldUnscripted(false);
        // Either the files cannot be read, or the logger keeps no files at all.
        files.readFails = true;
        App::SetLogger(appLogger ? static_cast<IAppLogger*>(&files) : &logger);
        // Set by hand before the tap, so that the checks below show the failed run also clears a
        // busy state that was already on.
        App::SetIsBusy(true);

        TapFooter();
        App::SetLogger(&logger);
        EXPECT_EQ(presenter->Alerts().size(), 1) << "only the question";
        EXPECT_FALSE(page->IsBusy());
        EXPECT_FALSE(page->BusyOverlay->isVisible());
        EXPECT_FALSE(App::IsBusy());
        // Taken straight from the map, since ReadText would still throw here. The message is
        // expected in whichever logger was in use during the tap.
        const QString logged = appLogger ? files.files.value(files.CurrentFileName()) : logger.AllText();
        EXPECT_TRUE(logged.contains(QStringLiteral("The diagnostics could not be shown"))) << appLogger;
    }
}

} // namespace
