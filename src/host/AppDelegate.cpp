/*
 * Launches the application and ties it to the desktop. FinishedLaunching sets up handlers,
 * services, logger, application object and window in an order the later steps depend on, and the
 * destructor takes back what was made known outside the delegate. Links come in through OpenLink,
 * push payloads through the push client's MessageReceived signal; both end in OpenUrl, which
 * records the source and gives the request text to App. That recorded source later decides whether
 * control can go back to a calling application.
 */
#include "host/AppDelegate.h"

#include "app/pages/requests/DocumentPage.h"
#include "app/foundation/AppLog.h"
#include "app/foundation/AppLogger.h"
#include "app/signing/PdfViewRenderer.h"
#include "platform/core/DataFolder.h"
#include "app/shell/App.h"
#include "deployment/DatabaseTexts.h"
#include "deployment/DeploymentConfig.h"
#include "deployment/HostTexts.h"
#include "deployment/ShellTexts.h"
#include "host/DeviceServices.h"
#include "host/FileStore.h"
#include "host/HostTrace.h"
#include "host/LinkCheck.h"
#include "host/PlatformServices.h"
#include "host/WindowPlacement.h"
#include "host/widget/RegisterSignatureRenderer.h"
#include "platform/core/Error.h"
#include "platform/core/FireAndForget.h"
#include "platform/core/OwnerOnly.h"
#include "platform/push/DesktopPushClient.h"
#include "platform/ui/ContentPage.h"
#include "platform/ui/MessagingCenter.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QNetworkProxyFactory>
#include <QUrl>

namespace penmark::host {

namespace {

Q_LOGGING_CATEGORY(delegateLog, "penmark.host.delegate")

const QString propertiesMovedAside =
    QStringLiteral("The application properties could not be read; the file was moved to %1 and the application starts without them.");

const QString linkMovedAside = QStringLiteral("A link or something else than a file stood at %1, where a file of "
                                               "Penmark belongs; it was moved to %2 and a file of Penmark's own is used.");

// Borrowed from the delegate's app member: set once the object is built and cleared before it is
// destroyed, so Application() answers null outside that span.
App* s_application = nullptr;
// Shared by the whole process. SupportedInterfaceOrientations reads 1 as portrait and every other
// value as landscape.
int s_orientationValue = 0;

// Names the signing page mode instead of the window's width (1: the phone
// layout, 0: the wide one); the demo uses it to show either page.
constexpr char signingPageModeVariable[] = "PENMARK_SIGNING_PAGE_MODE";

} // namespace

AppDelegate::AppDelegate(QObject* parent)
    : AppDelegate(penmark::DataFolder::File(deployment::PushTopicsFileName), parent)
{
}

AppDelegate::AppDelegate(const QString& topicsFile, QObject* parent)
    : QObject(parent), pushClient(std::make_unique<push::DesktopPushClient>(topicsFile))
{
    // Connected before any launch, so a message may come while there is no application; OpenUrl
    // then throws and the result is Failed. With this as context, the connection ends with the
    // delegate.
    connect(pushClient.get(), &push::IPushClient::MessageReceived, this, [this](const QJsonObject& payload) {
        DidReceiveRemoteNotification(payload, [](FetchResult result) {
            HostTrace::Write(QStringLiteral("push-done"),
                             {{QStringLiteral("opened"), result == FetchResult::NewData}});
        });
    });
}

AppDelegate::~AppDelegate()
{
    ui::MessagingCenter::Unsubscribe<ui::ContentPage>(this, deployment::CaptureShownMessage);
    ui::MessagingCenter::Unsubscribe<ui::ContentPage>(this, deployment::CaptureHiddenMessage);
    // The application object goes before the logger is withdrawn, because it was given both the
    // logger and this delegate as plain pointers.
    if (app) {
        if (s_application == app.get())
            s_application = nullptr;
        app.reset();
    }
    // A logger that someone else has set in the meantime is left in place.
    if (logger && App::Logger() == logger.get())
        App::SetLogger(nullptr);
    SetTaskErrorHandler({});
    OwnerOnly::SetLinkReporter({});
}

// An override that is a whole number wins and is returned as it stands, without a range check: " 1
// " gives 1. An empty or non-numeric one fails the conversion and the width decides: a width equal
// to PhoneWidthLimit gives 0, one less gives 1.
int AppDelegate::SigningPageModeFor(int windowWidth, const QByteArray& override)
{
    bool ok = false;
    const int mode = override.trimmed().toInt(&ok);
    if (ok)
        return mode;
    return windowWidth < PhoneWidthLimit ? 1 : 0;
}

App* AppDelegate::Application()
{
    return s_application;
}

AppLogger* AppDelegate::Logger() const
{
    return logger.get();
}

void AppDelegate::log(const QString& text) const
{
    AppLog::Log(text);
}

// False means a step threw; the cause is logged. Steps done before it are not rolled back here but
// stay until the destructor runs.
bool AppDelegate::FinishedLaunching()
{
    try {
        // 1. Only a launch after the first finds a logger.
        if (App::Logger()) {
            log(s_application ? QStringLiteral("Launch: the application object exists already.")
                              : QStringLiteral("Launch: no application object yet."));
            log(QStringLiteral("Launch on screen: ") +
                (QGuiApplication::platformName() == QLatin1String("offscreen") ? QStringLiteral("no")
                                                                                 : QStringLiteral("yes")));
        }

        // A link (or a FIFO, a socket, a device) found where a file of the
        // application belongs is moved aside (OwnerOnly); the log names
        // each one, also those found before the logger below exists, on
        // any thread.
        OwnerOnly::SetLinkReporter([](const QString& path, const QString& aside) {
            const QString text = linkMovedAside.arg(path, aside);
            // The text is passed as an argument, since a percent sign in a path would otherwise be
            // read as a format.
            qCWarning(delegateLog, "%s", qUtf8Printable(text));
            // Queued because the report may come from any thread: the warning is then written in
            // the application's thread, and one queued during the launch waits for the event loop.
            QMetaObject::invokeMethod(qApp, [text] { AppLog::Warn(text); }, Qt::QueuedConnection);
        });

        // 2. The UI layer's start-up: escaping task errors go to the logger,
        //    and the application's name for windows and dialogs.
        SetTaskErrorHandler([](const QString& what, const QString& message) {
            // Tasks can fail before step 4 has made a logger; their errors then go to the logging
            // category instead.
            if (App::Logger())
                AppLog::Error(what + QStringLiteral(" failed: "), Error(message));
            else
                qCWarning(delegateLog, "%s failed: %s", qUtf8Printable(what), qUtf8Printable(message));
        });
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Penmark"));
        //    Connections go through the proxy the system names for their
        //    address (https_proxy and no_proxy, or the desktop's settings);
        //    Qt sends loopback addresses direct. A proxy that asks for
        //    credentials leads to the proxy log-in page.
        QNetworkProxyFactory::setUseSystemConfiguration(true);

        // 3. Platform services and native renderers, registered before the
        //    application object exists: its root page reads the device
        //    information while it is built.
        RegisterPlatformServices();
        RegisterDeviceServices();
        RegisterSignatureRenderer();
        PdfViewRenderer::Register();

        // 4. The logger.
        logger = std::make_unique<FileStore>();
        HostTrace::Write(QStringLiteral("logger"));

        // 5. The application object, with this delegate as host and data-path provider.
        app = std::make_unique<App>(this, logger.get(), this);
        // Set only after the constructor has returned, so code that runs while the application
        // object is being built still gets null from Application().
        s_application = app.get();
        HostTrace::Write(QStringLiteral("app"));
        // Asked here and not earlier because the properties belong to the application object, and
        // the logger that takes the text exists by now.
        if (const QString aside = app->Properties().MovedAsidePath(); !aside.isEmpty())
            log(propertiesMovedAside.arg(aside));

        // 6. Show the application's window with its main page, within the
        //    screen, frame included; its width as placed chooses the signing
        //    page for this run.
        QWidget* window = app->Window();
        window->setWindowTitle(QStringLiteral("Penmark"));
        WindowPlacement::Show(*window, [](const QSize& content) {
            App::SetSigningPageMode(SigningPageModeFor(content.width(), qgetenv(signingPageModeVariable)));
        });
        HostTrace::Write(QStringLiteral("shown"),
                         {{QStringLiteral("rootPage"), App::RootPage() != nullptr &&
                                                           app->MainPage() == App::RootPage()}});

        // 7. Notification permission (alert, sound and badge).
        StartTask(
            [](push::IPushClient* client) -> QCoro::Task<void> {
                // The client comes in as a parameter, not as a capture: parameters are copied into
                // the coroutine's frame, while the lambda and its captures would be gone after the
                // first suspension. The answer is only logged; push registration below goes ahead
                // whether or not permission is given.
                const bool granted = co_await client->RequestPermissionAsync(
                    push::NotificationOption::Alert | push::NotificationOption::Sound |
                    push::NotificationOption::Badge);
                qCDebug(delegateLog, "Notifications allowed: %s", granted ? "yes" : "no");
            }(pushClient.get()),
            QStringLiteral("Asking for notification permission"));

        // 8. Push registration.
        pushClient->RegisterForRemoteNotifications();

        // 9. The capture page's messages switch MessageFlag.
        ui::MessagingCenter::Subscribe<ui::ContentPage>(this, deployment::CaptureShownMessage,
                                                        [this](ui::ContentPage*) { SetMessageFlag(true); });
        ui::MessagingCenter::Subscribe<ui::ContentPage>(this, deployment::CaptureHiddenMessage,
                                                        [this](ui::ContentPage*) { SetMessageFlag(false); });
        return true;
    } catch (const std::exception& error) {
        AppLog::Error(QStringLiteral("The application could not be launched: "), error);
        return false;
    }
}

// False means the link was turned away and the reason logged; an exception means there was no
// application to take it. Both callers in this class catch the exception.
bool AppDelegate::OpenUrl(const QString& link, const QString& source)
{
    // Recorded before the checks, so a refused link replaces the source too. CanReturnToCaller and
    // CallerWaits therefore speak of the last link given, not the last one accepted.
    sourceApplication = source;
    if (LinkCheck::HoldsControlCharacter(link)) {
        log(QStringLiteral("An opened link held a control character; it was refused."));
        return false;
    }
    const QString text = LinkCheck::RequestTextOf(link);
    if (text.isEmpty()) {
        log(QStringLiteral("An opened link carried no request text."));
        return false;
    }
    App* current = App::Current();
    if (!current)
        throw Error(QStringLiteral("The application is not running."));
    current->OpenRequest(text);
    // Traces what the root page holds after the hand-over, as length and digest, so that a reader
    // of the trace can compare it without the text appearing there.
    if (DocumentPage* root = App::RootPage())
        HostTrace::Write(QStringLiteral("request"), {{QStringLiteral("length"), root->RequestText().size()},
                                                     {QStringLiteral("digest"), HostTrace::Digest(root->RequestText())}});
    return true;
}

// Nothing derived from std::exception leaves this function. The result of OpenUrl can be dropped,
// since a refusal has been logged there.
void AppDelegate::OpenLink(const QString& link, const QString& source)
{
    HostTrace::Write(QStringLiteral("link"), {{QStringLiteral("length"), link.size()},
                                              {QStringLiteral("digest"), HostTrace::Digest(link)},
                                              {QStringLiteral("source"), source}});
    try {
        OpenUrl(link, source);
    } catch (const std::exception& error) {
        AppLog::Error(QStringLiteral("An opened link could not be handed on: "), error);
    }
}

// Only traces the payload and gives it to the client; the delegate acts on it when the client
// emits MessageReceived.
void AppDelegate::ReceivePush(const QJsonObject& payload)
{
    HostTrace::Write(QStringLiteral("push"),
                     {{QStringLiteral("length"), QJsonDocument(payload).toJson(QJsonDocument::Compact).size()},
                      {QStringLiteral("digest"), HostTrace::Digest(payload)}});
    pushClient->Deliver(payload);
}

// Example: {"data": {"message": {"text": "New form penmark:abc"}}} gives "penmark:abc". A missing
// key yields an undefined value, which fails the type test just as a wrong type does, so both
// answer nullopt.
std::optional<QString> AppDelegate::linkFromPayload(const QJsonObject& payload) const
{
    const QJsonValue level1 = payload.value(deployment::PushPayloadKey1);
    if (!level1.isObject())
        return std::nullopt;
    const QJsonValue level2 = level1.toObject().value(deployment::PushPayloadKey2);
    if (!level2.isObject())
        return std::nullopt;
    const QJsonValue level3 = level2.toObject().value(deployment::PushPayloadKey3);
    if (!level3.isString())
        return std::nullopt;
    const QString text = level3.toString();
    // Case counts: "Penmark:" is not found. From the first match on, everything to the end of the
    // text belongs to the link.
    const qsizetype marker = text.indexOf(deployment::PushLinkMarker, 0, Qt::CaseSensitive);
    if (marker < 0)
        return std::nullopt;
    return text.mid(marker);
}

void AppDelegate::DidReceiveRemoteNotification(const QJsonObject& payload,
                                               const std::function<void(FetchResult)>& completion)
{
    FetchResult result = FetchResult::NoData;
    try {
        // Cleared for every payload, also for one that carries no link.
        pushClient->SetBadgeNumber(0);
        if (const auto link = linkFromPayload(payload))
            result = OpenUrl(*link, deployment::PushSourceApplication) ? FetchResult::NewData : FetchResult::NoData;
    } catch (const std::exception& error) {
        // A payload without a link was answered above without a word; this
        // is a failure on the way to the request.
        AppLog::Failure(QStringLiteral("A push message could not be handed on."), error);
        result = FetchResult::Failed;
    }
    // Outside the try block, so an exception thrown by the completion itself is not taken for a
    // failed hand-over, and the completion is not called a second time.
    if (completion)
        completion(result);
}

// Only kept here; the client receives it with the next ConfigureMessagingAsync.
void AppDelegate::DidRegisterForRemoteNotifications(const QByteArray& token)
{
    deviceToken = token;
}

int AppDelegate::OrientationValue()
{
    return s_orientationValue;
}

void AppDelegate::SetOrientationValue(int value)
{
    s_orientationValue = value;
}

int AppDelegate::SupportedInterfaceOrientations(const QWidget* window) const
{
    try {
        // The window's class outranks the orientation value. The name is compared with its
        // namespace and must be the window's own class: a subclass with its own meta-object does
        // not match. A null window leaves the choice to the orientation value.
        if (window && QLatin1String(window->metaObject()->className()) == deployment::LandscapeWindowType)
            return LandscapeMask;
        if (s_orientationValue == 1)
            return PortraitMask;
        return LandscapeMask;
    } catch (...) {
        return LandscapeMask;
    }
}

bool AppDelegate::CanReturnToCaller() const
{
    return sourceApplication == deployment::CallerApplicationId;
}

// Wider than CanReturnToCaller: a source such as "org.other.app" makes this true although control
// cannot be handed back to it. An empty source, as before the first link, gives false.
bool AppDelegate::CallerWaits() const
{
    // A push message's link names this host as its source: no application
    // passed it, so none waits.
    return !sourceApplication.isEmpty() && sourceApplication != deployment::PushSourceApplication;
}

// Throws rather than answering false, so check CanReturnToCaller first. The source stays recorded
// afterwards, and a second call opens the return link again.
void AppDelegate::ReturnToCaller()
{
    if (!CanReturnToCaller())
        throw Error(QStringLiteral("Control cannot go back: the request did not come from the calling application."));
    if (!QDesktopServices::openUrl(QUrl(QString(deployment::CallerReturnLink))))
        throw Error(QStringLiteral("Control cannot go back: the calling application's return link could not be opened."));
}

// The texts are taken by value because the coroutine suspends: references to a caller's strings
// could be dead when it resumes.
QCoro::Task<void> AppDelegate::ConfigureMessagingAsync(QString apiKey, QString senderId, QString newTopic,
                                                       QString previousTopic)
{
    push::PushOptions options;
    options.ApplicationId = deployment::DeploymentConfig::Load().Push().ApplicationId;
    if (options.ApplicationId.isEmpty())
        options.ApplicationId = deployment::DefaultPushApplicationId;
    options.SenderId = std::move(senderId);
    options.ApiKey = std::move(apiKey);
    // Options and token are set before any topic call. The old topic is given up before the new
    // one is taken, so an exception from UnsubscribeAsync leaves the new topic without a
    // subscription. An empty previous topic means there is none to give up.
    pushClient->Configure(options);
    pushClient->SetDeviceToken(deviceToken);
    if (!previousTopic.isEmpty())
        co_await pushClient->UnsubscribeAsync(previousTopic);
    co_await pushClient->SubscribeAsync(newTopic);
}

void AppDelegate::ShowNotice(const QString& text)
{
    // The desktop shows the alert that follows; nothing more to do.
    Q_UNUSED(text)
}

// Answers the path of the database file, not of a folder: <data folder>/store/local/requests/ and
// the file name. The folders are ensured on each call, but the file itself is not created here.
QString AppDelegate::GetDataFolderPath()
{
    const QDir base(penmark::DataFolder::EnsureExists());
    const QString folder = base.filePath(QStringLiteral("%1/%2/%3").arg(deployment::DatabaseFolder1,
                                                                         deployment::DatabaseFolder2,
                                                                         deployment::DatabaseFolder3));
    if (!penmark::DataFolder::Ensure(folder))
        throw Error(QStringLiteral("The database folder cannot be created."));
    return QDir(folder).filePath(deployment::database::FileName);
}

} // namespace penmark::host
