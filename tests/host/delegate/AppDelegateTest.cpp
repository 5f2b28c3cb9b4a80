// The desktop application delegate, launched in the test process.
#include "app/foundation/AppLogger.h"
#include "app/pages/requests/DocumentPage.h"
#include "app/shell/App.h"
#include "deployment/ShellTexts.h"
#include "host/AppDelegate.h"
#include "host/WindowPlacement.h"
#include "platform/push/DesktopPushClient.h"
#include "platform/ui/ContentPage.h"
#include "platform/ui/MessagingCenter.h"
#include "support/RunTask.h"
#include "support/TempDataDir.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QLabel>
#include <QScreen>
#include <QWindow>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

using namespace penmark;
using penmark::host::AppDelegate;

namespace {

class Delegate : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(delegate.FinishedLaunching()); }

    QString storedRequest() const { return App::RootPage() ? App::RootPage()->RequestText() : QString(); }

    AppDelegate delegate;
};

TEST_F(Delegate, ColdStartMakesLoggerAndAppAndShowsTheRootPage)
{
    App* app = AppDelegate::Application();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(App::Current(), app);
    EXPECT_EQ(App::Logger(), static_cast<IAppLogger*>(delegate.Logger()));
    EXPECT_EQ(app->Host(), &delegate);
    ASSERT_NE(App::RootPage(), nullptr);
    EXPECT_EQ(app->MainPage(), App::RootPage());
    // The device service is there before the root page is built: its footer
    // carries the device value.
    ASSERT_TRUE(App::RootPage()->DeviceInfo.has_value());
    const QString device = DocumentPage::DeviceText(*App::RootPage()->DeviceInfo);
    EXPECT_FALSE(device.isEmpty());
    EXPECT_TRUE(App::RootPage()->FooterLabel->text().endsWith(device));
    EXPECT_TRUE(app->Window()->isVisible());
    // The window's frame (the offscreen platform draws one) lies inside its
    // screen's available area, and its width chose the signing page.
    const QWidget* window = app->Window();
    const QRect frame = window->geometry().marginsAdded(window->windowHandle()->frameMargins());
    EXPECT_FALSE(window->windowHandle()->frameMargins().isNull());
    EXPECT_TRUE(window->screen()->availableGeometry().contains(frame));
    EXPECT_EQ(App::SigningPageMode(), AppDelegate::SigningPageModeFor(window->width(), qgetenv("PENMARK_SIGNING_PAGE_MODE")));
    EXPECT_EQ(delegate.SourceApplication(), QStringLiteral(""));
    EXPECT_FALSE(delegate.MessageFlag());
}

TEST_F(Delegate, OpenedLinksHandTheirRequestTextToTheRootPage)
{
    const struct
    {
        QString link;
        bool accepted;
        QString request;
    } cases[] = {
        {QStringLiteral("penmark:UkVRMQ=="), true, QStringLiteral("UkVRMQ==")},
        {QStringLiteral("penmark:UkVR%2B%2F"), true, QStringLiteral("UkVR+/")},
        // No path: the text after the scheme as written.
        {QStringLiteral("penmark:?UkVRMg"), true, QStringLiteral("?UkVRMg")},
        {QStringLiteral("penmark:"), false, QString()},
        {QStringLiteral("penmark:UkVR") + QChar(0) + QStringLiteral("MQ=="), false, QString()},
        {QStringLiteral("penmark:UkVRMQ==\t"), false, QString()},
        {QStringLiteral("https://example.com/UkVR"), false, QString()},
        {QStringLiteral("UkVRMQ=="), false, QString()},
    };
    for (const auto& c : cases) {
        App::RootPage()->SetRequestText(QStringLiteral("before"));
        EXPECT_EQ(delegate.OpenUrl(c.link, QStringLiteral("org.source")), c.accepted) << c.link.toStdString();
        EXPECT_EQ(storedRequest(), c.accepted ? c.request : QStringLiteral("before")) << c.link.toStdString();
        // The source is kept also when the link carries nothing.
        EXPECT_EQ(delegate.SourceApplication(), QStringLiteral("org.source"));
    }
}

TEST_F(Delegate, PushPayloadTable)
{
    const auto payload = [](const QJsonValue& text) {
        return QJsonObject{{deployment::PushPayloadKey1, QJsonObject{{deployment::PushPayloadKey2,
                                                                      QJsonObject{{deployment::PushPayloadKey3, text}}}}}};
    };
    const struct
    {
        const char* name;
        QJsonObject payload;
        QString opened; // the request text handed on; null: nothing opened
    } cases[] = {
        {"link only", payload(QStringLiteral("penmark:UkVRMQ==")), QStringLiteral("UkVRMQ==")},
        {"text before the marker", payload(QStringLiteral("New request: penmark:UkVRMg==")), QStringLiteral("UkVRMg==")},
        {"no marker", payload(QStringLiteral("https://example.com/penmark")), QString()},
        {"scheme-like text without the marker", payload(QStringLiteral("javascript:penmark")), QString()},
        {"marker in other case", payload(QStringLiteral("PENMARK:UkVR")), QString()},
        // A link holding a control character is refused whole: neither the
        // part before it nor the link after it is opened.
        {"NUL inside the link", payload(QStringLiteral("penmark:UkVR") + QChar(0) + QStringLiteral("penmark:UkVRMQ==")),
         QString()},
        {"NUL at the link's end", payload(QStringLiteral("penmark:UkVRMQ==") + QChar(0)), QString()},
        {"line feed inside the link", payload(QStringLiteral("penmark:UkVR\npenmark:UkVRMQ==")), QString()},
        {"DEL inside the link", payload(QStringLiteral("penmark:UkVR\x7fMQ==")), QString()},
        {"C1 control inside the link", payload(QStringLiteral("penmark:UkVR") + QChar(0x85) + QStringLiteral("MQ==")),
         QString()},
        {"last level not a text", payload(42), QString()},
        {"middle level not an object", QJsonObject{{deployment::PushPayloadKey1,
                                                     QJsonObject{{deployment::PushPayloadKey2, "x"}}}},
         QString()},
        {"first key missing", QJsonObject{{"other", 1}}, QString()},
        {"empty", QJsonObject{}, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        App::RootPage()->SetRequestText(QStringLiteral("before"));
        int completions = 0;
        AppDelegate::FetchResult result{};
        delegate.DidReceiveRemoteNotification(c.payload, [&](AppDelegate::FetchResult r) {
            ++completions;
            result = r;
        });
        EXPECT_EQ(completions, 1);
        if (c.opened.isNull()) {
            EXPECT_EQ(storedRequest(), QStringLiteral("before"));
            EXPECT_NE(result, AppDelegate::FetchResult::NewData);
        } else {
            EXPECT_EQ(storedRequest(), c.opened);
            EXPECT_EQ(result, AppDelegate::FetchResult::NewData);
            EXPECT_EQ(delegate.SourceApplication(), QString(deployment::PushSourceApplication));
        }
    }
}

TEST_F(Delegate, PushThroughTheHostReachesTheRootPage)
{
    delegate.ReceivePush(QJsonObject{
        {deployment::PushPayloadKey1,
         QJsonObject{{deployment::PushPayloadKey2, QJsonObject{{deployment::PushPayloadKey3, "open penmark:UkVRMw=="}}}}}});
    EXPECT_EQ(storedRequest(), QStringLiteral("UkVRMw=="));
}

TEST(DelegateOrientation, OrientationTable)
{
    AppDelegate delegate(test::TempDataDir::File(QStringLiteral("topics.json")), nullptr);
    QWidget plain;
    const struct
    {
        const QWidget* window;
        int value;
        int mask;
    } cases[] = {
        {nullptr, 0, AppDelegate::LandscapeMask}, {nullptr, 1, AppDelegate::PortraitMask},
        {&plain, 1, AppDelegate::PortraitMask},   {&plain, 2, AppDelegate::LandscapeMask},
        {&plain, -1, AppDelegate::LandscapeMask},
    };
    for (const auto& c : cases) {
        AppDelegate::SetOrientationValue(c.value);
        EXPECT_EQ(delegate.SupportedInterfaceOrientations(c.window), c.mask) << c.value;
    }
    AppDelegate::SetOrientationValue(0);
}

TEST(DelegateWindow, TheWindowAndItsFrameFitTheAvailableArea)
{
    // The available area of a screen with a panel on top; the frame of a
    // window manager (borders of 1, a title bar of 20, a bottom edge of 5).
    const QMargins frame(1, 20, 1, 5);
    const struct
    {
        QRect available;
        QMargins frame;
        QRect content;
    } cases[] = {
        // The default size, its frame centred in the area.
        {QRect(0, 30, 1280, 770), frame, QRect(239 + 1, 30 + 72 + 20, 800, 600)},
        {QRect(0, 0, 1280, 800), QMargins(), QRect(240, 100, 800, 600)},
        // Too low for the default: the frame takes the area's height.
        {QRect(0, 30, 1024, 570), frame, QRect(111 + 1, 30 + 20, 800, 570 - 25)},
        // A phone's screen: the frame fills the area.
        {QRect(0, 0, 390, 844), frame, QRect(1, 20, 388, 819)},
        {QRect(0, 24, 390, 820), frame, QRect(1, 24 + 20, 388, 795)},
        {QRect(0, 0, 390, 844), QMargins(), QRect(0, 0, 390, 844)},
        // A second screen to the right of the first.
        {QRect(1280, 0, 800, 600), frame, QRect(1280 + 1, 20, 798, 575)},
        // No screen.
        {QRect(), frame, QRect(0, 0, 800, 600)},
    };
    for (const auto& c : cases) {
        const QRect content = host::WindowPlacement::ContentGeometry(c.available, c.frame);
        EXPECT_EQ(content, c.content) << c.available.x() << "," << c.available.y() << " " << c.available.width()
                                      << "x" << c.available.height();
        if (!c.available.isEmpty()) {
            EXPECT_TRUE(c.available.contains(content.marginsAdded(c.frame)));
        }
    }

    const struct
    {
        int width;
        QByteArray variable;
        int mode;
    } modes[] = {
        {390, "", 1}, {599, "", 1}, {600, "", 0}, {1280, "", 0},
        {390, "0", 0}, {1280, "1", 1}, {1280, " 1\n", 1}, {390, "phone", 1}, {1280, "phone", 0},
    };
    for (const auto& c : modes)
        EXPECT_EQ(AppDelegate::SigningPageModeFor(c.width, c.variable), c.mode) << c.width << " " << c.variable.data();
}

// A window manager tells the frame only once it has framed the shown window:
// the window is placed again for that frame, once, and what it reports then
// (its content size) is what the start chooses the signing page from.
TEST(DelegateWindow, AFrameKnownOnlyOnceShownPlacesTheWindowAgain)
{
    QWidget window;
    QMargins frame;
    QList<QSize> placed;
    host::WindowPlacement::Show(
        window, [&](const QSize& content) { placed.append(content); },
        [&](const QWidget&) { return frame; });
    const QRect available = window.screen()->availableGeometry();
    ASSERT_EQ(placed.size(), 1);
    EXPECT_EQ(window.geometry(), host::WindowPlacement::ContentGeometry(available, QMargins()));

    // (At least the offscreen platform's own frame, which keeps a frame from
    // lying off the screen.)
    frame = QMargins(2, 20, 2, 5);
    window.move(window.pos() + QPoint(2, 20)); // the window manager frames it
    QCoreApplication::processEvents();
    ASSERT_EQ(placed.size(), 2);
    EXPECT_EQ(window.geometry(), host::WindowPlacement::ContentGeometry(available, frame));
    EXPECT_EQ(placed.last(), window.size());
    EXPECT_TRUE(available.contains(window.geometry().marginsAdded(frame)));

    // Later moves and frames are the person's and the window manager's.
    frame = QMargins(4, 30, 4, 4);
    window.move(window.pos() + QPoint(10, 10));
    QCoreApplication::processEvents();
    EXPECT_EQ(placed.size(), 2);
}

// Receives the links the desktop is asked to open.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public Q_SLOTS:
    void open(const QUrl& url) { urls.append(url); }
};

TEST_F(Delegate, ReturnToCallerOpensTheReturnLinkOnlyForTheConfiguredCaller)
{
    UrlCatcher catcher;
    const QString scheme = QUrl(QString(deployment::CallerReturnLink)).scheme();
    QDesktopServices::setUrlHandler(scheme, &catcher, "open");

    delegate.OpenUrl(QStringLiteral("penmark:UkVR"), QStringLiteral("org.other"));
    EXPECT_THROW(delegate.ReturnToCaller(), Error);
    EXPECT_TRUE(catcher.urls.isEmpty());

    delegate.OpenUrl(QStringLiteral("penmark:UkVR"), QString(deployment::CallerApplicationId));
    delegate.ReturnToCaller();
    EXPECT_EQ(catcher.urls, QList<QUrl>{QUrl(QString(deployment::CallerReturnLink))});

    // The configured caller, but its return link cannot be opened: a failure
    // the caller of ReturnToCaller hears of.
    QDesktopServices::setUrlHandler(scheme, &catcher, "noSuchSlot");
    EXPECT_THROW(delegate.ReturnToCaller(), Error);
    QDesktopServices::unsetUrlHandler(scheme);
}

// An application waits to have control back once it passed a link and named
// itself, whether or not it is the configured caller; a link passed with no
// name, or one that a push message carried, leaves nobody waiting. The last
// link decides.
TEST_F(Delegate, CallerWaitsOnlyAfterALinkThatAnApplicationPassed)
{
    EXPECT_FALSE(delegate.CallerWaits()) << "nothing was opened yet";
    // The marker text: taken by the root page, which starts no run for it.
    const QString marker = QStringLiteral("penmark:open");
    const QJsonObject push{{deployment::PushPayloadKey1,
                            QJsonObject{{deployment::PushPayloadKey2, QJsonObject{{deployment::PushPayloadKey3, marker}}}}}};
    const struct
    {
        const char* name;
        std::function<void()> open;
        bool waits;
    } cases[] = {
        {"the configured caller", [&] { delegate.OpenUrl(marker, QString(deployment::CallerApplicationId)); }, true},
        {"a link passed with no name", [&] { delegate.OpenUrl(marker, QString()); }, false},
        {"another application", [&] { delegate.OpenUrl(marker, QStringLiteral("org.other")); }, true},
        {"a push message", [&] { delegate.DidReceiveRemoteNotification(push, {}); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        EXPECT_EQ(delegate.CallerWaits(), c.waits);
    }
}

TEST_F(Delegate, TheCaptureMessagesSwitchMessageFlag)
{
    ui::ContentPage page;
    ui::MessagingCenter::Send<ui::ContentPage>(&page, deployment::CaptureShownMessage);
    EXPECT_TRUE(delegate.MessageFlag());
    ui::MessagingCenter::Send<ui::ContentPage>(&page, deployment::CaptureHiddenMessage);
    EXPECT_FALSE(delegate.MessageFlag());
}

TEST_F(Delegate, ConfigureMessagingMovesTheTopic)
{
    delegate.DidRegisterForRemoteNotifications("token");
    test::RunTask(delegate.ConfigureMessagingAsync("key", "sender", "topic-a", ""));
    EXPECT_EQ(delegate.PushClient().SubscribedTopics(), QStringList{"topic-a"});
    EXPECT_EQ(delegate.PushClient().DeviceToken(), QByteArray("token"));
    EXPECT_EQ(delegate.PushClient().SenderId(), QStringLiteral("sender"));

    test::RunTask(delegate.ConfigureMessagingAsync("key", "sender", "topic-b", "topic-a"));
    EXPECT_EQ(delegate.PushClient().SubscribedTopics(), QStringList{"topic-b"});

    // A failure travels in the task.
    EXPECT_THROW(test::RunTask(delegate.ConfigureMessagingAsync("", "sender", "topic-c", "topic-b")), Error);
}

TEST_F(Delegate, DataFolderPathIsMadeOnFirstUseAndStable)
{
    const QString path = delegate.GetDataFolderPath();
    EXPECT_TRUE(path.startsWith(test::TempDataDir::Path()));
    EXPECT_TRUE(QFileInfo(path).dir().exists());
    EXPECT_EQ(delegate.GetDataFolderPath(), path);
}

TEST(DelegateLaunch, ADamagedPropertiesFileIsMovedAsideAndTheMoveIsLogged)
{
    const QString path = ui::Application().Properties().FilePath();
    QFile damaged(path);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a properties file");
    damaged.close();

    AppDelegate delegate;
    ASSERT_TRUE(delegate.FinishedLaunching());
    const QString aside = AppDelegate::Application()->Properties().MovedAsidePath();
    ASSERT_FALSE(aside.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(aside));
    EXPECT_TRUE(delegate.Logger()->BufferedText().contains(aside)) << delegate.Logger()->BufferedText().toStdString();
}

} // namespace

#include "AppDelegateTest.moc"
