/*
 * Exercises the lifetime of Application and what it owns: the current instance, the main page, the
 * saved properties and the resources. Replacing the main page hides the old one at once but
 * deletes it later, and not before its running workflow has ended. Properties reach the disk
 * through SavePropertiesAsync, so the tests build a second Application in the same data folder to
 * see what was kept.
 */
#include "platform/ui/Application.h"

#include "platform/core/Error.h"
#include "platform/core/FireAndForget.h"
#include "platform/ui/ContentPage.h"
#include "platform/ui/MainThread.h"
#include "support/RunTask.h"
#include "support/ScriptedAlertPresenter.h"
#include "support/TempDataDir.h"
#include "UiTestSupport.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

using namespace penmark;
using namespace penmark::ui;
using penmark::test::RecordingPage;

namespace {

// A page whose workflow keeps using the page after an alert and a delay.
class WorkingPage : public ContentPage
{
public:
    // Suspends twice, first for the alert and then for the delay, and reads the page's title
    // afterwards. The page must therefore still exist when the coroutine resumes.
    QCoro::Task<void> WorkAsync(QString& seenTitle, bool& finished)
    {
        // Marks the page as busy for as long as this object lives, which is until the coroutine
        // ends. A page replaced in the meantime is kept until then.
        auto scope = BeginWorkflow();
        co_await DisplayAlert(QStringLiteral("Wait"), QStringLiteral("working"), QStringLiteral("OK"));
        co_await MainThread::Delay(20);
        seenTitle = Title();
        finished = true;
    }
};

} // namespace

TEST(Application, CurrentIsTheLiveInstance)
{
    // The pointer is null both before the first instance and after it has been destroyed, so one
    // test leaves nothing behind for the next.
    EXPECT_EQ(Application::Current(), nullptr);
    {
        Application app;
        EXPECT_EQ(Application::Current(), &app);
        EXPECT_EQ(Application::DataFolder(), test::TempDataDir::Path());
    }
    EXPECT_EQ(Application::Current(), nullptr);
}

TEST(Application, SwappingTheMainPageShowsTheNewOneAndRetiresTheOld)
{
    Application app;
    app.Window()->resize(300, 200);
    app.Window()->show();
    auto* first = new RecordingPage;
    app.SetMainPage(first);
    EXPECT_EQ(app.MainPage(), first);
    EXPECT_EQ(first->window(), app.Window());
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->events, QStringList{QStringLiteral("appearing")});

    auto* second = new RecordingPage;
    // A QPointer turns null when its object is deleted, so it can be asked about the page after
    // the application has disposed of it.
    QPointer<RecordingPage> old = first;
    app.SetMainPage(second);
    EXPECT_EQ(app.MainPage(), second);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->events, QStringList{QStringLiteral("appearing")});
    // Retiring is not deleting: right after the swap the old page still exists, hidden and with
    // its disappearing event recorded.
    ASSERT_TRUE(old);
    EXPECT_FALSE(old->isVisible());
    EXPECT_EQ(old->events, (QStringList{QStringLiteral("appearing"), QStringLiteral("disappearing")}));

    // Runs the deferred deletions that the swap has queued.
    test::flushDeletes();
    EXPECT_FALSE(old) << "an idle old page is deleted";
    // The new page gets its size through the event loop, so the test waits for it to fill the
    // window.
    ASSERT_TRUE(test::WaitUntil([&] { return second->size() == app.Window()->size(); }));
    EXPECT_EQ(second->allocated, app.Window()->size());
}

TEST(Application, SwappingTheMainPageKeepsTheWindowsSize)
{
    // Pages that need most of the window's height: the old and the new one
    // together would not fit.
    auto tallPage = [] {
        // At least 150 pixels high in a window of 200, so two such pages stacked in one layout
        // would need 300 and force the window to grow.
        auto* page = new ContentPage;
        auto* content = new QLabel(QStringLiteral("content"));
        content->setMinimumSize(200, 150);
        page->SetContent(content);
        return page;
    };
    Application app;
    app.Window()->resize(300, 200);
    app.Window()->show();
    app.SetMainPage(tallPage());
    app.SetMainPage(tallPage());
    // Lets pending layout requests run, as those are what would resize the window.
    QCoreApplication::processEvents();
    EXPECT_EQ(app.Window()->size(), QSize(300, 200));
}

TEST(Application, OldPageLivesUntilItsWorkflowFinishes)
{
    Application app;
    auto presenter = test::ScriptedAlertPresenter::Install();
    auto* page = new WorkingPage;
    page->SetTitle(QStringLiteral("first"));
    app.SetMainPage(page);
    QPointer<WorkingPage> old = page;
    QString seenTitle;
    bool finished = false;
    // The page is replaced while this task waits at its alert, so it is started on its own and not
    // awaited.
    StartTask(page->WorkAsync(seenTitle, finished), QStringLiteral("work"));
    ASSERT_TRUE(test::WaitUntil([&] { return presenter->PendingCount() == 1; }));

    app.SetMainPage(new ContentPage);
    // The same call deletes an idle page in the swap test, so surviving it shows that the workflow
    // holds the page.
    test::flushDeletes();
    ASSERT_TRUE(old) << "deleted while its workflow waits";

    // Resumes the workflow, which still has its 20 ms delay to go before it reads the title.
    presenter->Answer(false);
    ASSERT_TRUE(test::WaitUntil([&] { return finished; }));
    EXPECT_EQ(seenTitle, QStringLiteral("first"));
    EXPECT_TRUE(test::WaitUntil([&] { return !old; })) << "deleted once the workflow ended";
}

TEST(Application, PropertiesSurviveARestart)
{
    {
        // The inner scope ends the first Application before the second is made, as a restart
        // would.
        Application app;
        EXPECT_FALSE(app.Properties().ContainsKey(QStringLiteral("token")));
        app.Properties().Set(QStringLiteral("token"), QStringLiteral("abc"));
        app.Properties().Set(QStringLiteral("count"), 3);
        app.Properties().Set(QStringLiteral("gone"), true);
        EXPECT_TRUE(app.Properties().Remove(QStringLiteral("gone")));
        test::RunTask(app.SavePropertiesAsync());
        // Set after the save, so it must not be found later; destroying the Application does not
        // write the properties.
        app.Properties().Set(QStringLiteral("unsaved"), 1);
    }
    Application restarted;
    auto& properties = restarted.Properties();
    // Values come back with their types: a string and an int, not two strings.
    EXPECT_EQ(properties.Get(QStringLiteral("token")), QVariant(QStringLiteral("abc")));
    EXPECT_EQ(properties.Get(QStringLiteral("count")), QVariant(3));
    EXPECT_FALSE(properties.ContainsKey(QStringLiteral("gone")));
    EXPECT_FALSE(properties.ContainsKey(QStringLiteral("unsaved")));
}

TEST(Application, EveryUnreadablePropertiesFileIsKeptAsideAndStartsEmpty)
{
    // A temporary Application is made just to learn the path and is gone by the end of the
    // statement, before the damaged file is written.
    const QString path = Application().Properties().FilePath();
    QStringList aside;
    // Two rounds on the same path check that the second file set aside does not replace the first.
    for (const char* content : {"first damaged file", "second damaged file"}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        // Loading finds the damaged file, renames it and starts with no properties, so nothing is
        // left at the original path.
        Application app;
        EXPECT_TRUE(app.Properties().Keys().isEmpty());
        EXPECT_FALSE(QFile::exists(path));
        aside.append(app.Properties().MovedAsidePath());
        ASSERT_TRUE(aside.last().startsWith(path + QStringLiteral(".bad-"))) << aside.last().toStdString();
    }

    // Both are kept, each with what it held.
    ASSERT_NE(aside.at(0), aside.at(1));
    for (int i = 0; i < 2; ++i) {
        QFile kept(aside.at(i));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), i == 0 ? "first damaged file" : "second damaged file");
    }
    // A readable file moves nothing.
    EXPECT_TRUE(Application().Properties().MovedAsidePath().isEmpty());
}

TEST(Application, SaveFailureIsReported)
{
    // A folder where the file should be makes the write fail.
    Application app;
    // mkpath creates the file's own path as a folder, which cannot be opened for writing.
    QDir().mkpath(app.Properties().FilePath());
    EXPECT_THROW(test::RunTask(app.SavePropertiesAsync()), Error);
}

TEST(Application, ResourcesHoldColoursStylesAndTemplates)
{
    Application app;
    auto& resources = app.Resources();
    resources.SetColor(QStringLiteral("PrimaryColor"), QColor(0x11, 0x22, 0x33));
    resources.SetStyle(QStringLiteral("TitleLabelStyle"), QStringLiteral("font-weight: bold;"));
    // A template is a function that builds a widget under the given parent.
    resources.SetTemplate(QStringLiteral("Cell"), [](QWidget* parent) { return new QLabel(QStringLiteral("cell"), parent); });

    EXPECT_EQ(resources.Color(QStringLiteral("PrimaryColor")), QColor(0x11, 0x22, 0x33));
    // An unknown name gives an invalid colour rather than an error.
    EXPECT_FALSE(resources.Color(QStringLiteral("Missing")).isValid());
    QLabel label;
    label.setStyleSheet(QStringLiteral("color: red;"));
    // The style is added after the label's own style sheet on a new line and does not replace it.
    // The result tells whether the name was known.
    EXPECT_TRUE(resources.ApplyStyle(&label, QStringLiteral("TitleLabelStyle")));
    EXPECT_FALSE(resources.ApplyStyle(&label, QStringLiteral("Missing")));
    EXPECT_EQ(label.styleSheet(), QStringLiteral("color: red;\nfont-weight: bold;"));
    // Created without a parent, so the caller owns the widget and the unique_ptr deletes it.
    std::unique_ptr<QWidget> made(resources.CreateFromTemplate(QStringLiteral("Cell")));
    ASSERT_TRUE(made);
    EXPECT_EQ(static_cast<QLabel*>(made.get())->text(), QStringLiteral("cell"));
    EXPECT_EQ(resources.CreateFromTemplate(QStringLiteral("Missing")), nullptr);
}
