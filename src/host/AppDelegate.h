#pragma once

#include "app/foundation/IDataPathProvider.h"
#include "app/shell/IPlatformHost.h"
#include "host/HostEntry.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <memory>

class QWidget;

namespace penmark {
class App;
class AppLogger;
namespace push {
class DesktopPushClient;
}
} // namespace penmark

namespace penmark::host {

// The desktop application delegate: it launches the application (logger,
// application object, window, platform services, push registration), turns
// opened links and push payloads into request texts for App::OpenRequest,
// answers the orientation question, and is the shared code's way back into
// the host (IPlatformHost, IDataPathProvider). Main thread only.
class AppDelegate : public QObject, public IHostEntry, public IPlatformHost, public IDataPathProvider
{
    Q_OBJECT

public:
    // What a push payload's handling reports when it completes.
    enum class FetchResult { NewData, NoData, Failed };

    // Orientation masks.
    static constexpr int LandscapeMask = 24; // landscape left and right
    static constexpr int PortraitMask = 2;

    // The push client keeps its topics in `topicsFile` (default: the data folder's).
    explicit AppDelegate(QObject* parent = nullptr);
    AppDelegate(const QString& topicsFile, QObject* parent);
    ~AppDelegate() override;

    // Launch: creates the logger and the application object, shows its
    // window, registers the platform services, asks for notification
    // permission and registers for push messages, and listens to the capture
    // page's two messages. False when a step failed (logged when a logger exists).
    bool FinishedLaunching();

    // The application object made at launch (null before).
    static App* Application();
    // The logger made at launch (null before).
    AppLogger* Logger() const;

    // An opened link: keeps `sourceApplication` for ReturnToCaller, takes the
    // request text from a link of our scheme and hands it to App::OpenRequest.
    // False when the link carries no request text or holds a control
    // character (LinkCheck; nothing is opened then).
    bool OpenUrl(const QString& link, const QString& sourceApplication);

    // A push payload: badge reset, the link three objects deep from the
    // marker on, opened when it is a link of our scheme. `completion` is
    // called once on every path.
    void DidReceiveRemoteNotification(const QJsonObject& payload, const std::function<void(FetchResult)>& completion);

    void DidRegisterForRemoteNotifications(const QByteArray& token);

    // Which signing page the signing runs open (App::SigningPageMode),
    // chosen at start from the window as placed (WindowPlacement): the
    // phone layout (1) in a window narrower than
    // PhoneWidthLimit, the wide one (0) otherwise. A whole number in
    // `override` (the PENMARK_SIGNING_PAGE_MODE variable) is taken instead.
    static int SigningPageModeFor(int windowWidth, const QByteArray& override);
    static constexpr int PhoneWidthLimit = 600;

    // Landscape for the capture window type; otherwise portrait only while
    // the orientation value is 1.
    int SupportedInterfaceOrientations(const QWidget* window) const;
    // The process-wide orientation value (0 unless set).
    static int OrientationValue();
    static void SetOrientationValue(int value);

    // IHostEntry
    void OpenLink(const QString& link, const QString& sourceApplication) override;
    void ReceivePush(const QJsonObject& payload) override;

    // IPlatformHost
    void ReturnToCaller() override;
    bool CanReturnToCaller() const override;
    bool CallerWaits() const override;
    QCoro::Task<void> ConfigureMessagingAsync(QString apiKey, QString senderId, QString newTopic,
                                              QString previousTopic) override;
    void ShowNotice(const QString& text) override;

    // IDataPathProvider: the local database file below the data folder
    // (its folders are made when missing).
    QString GetDataFolderPath() override;

    QString SourceApplication() const { return sourceApplication; }
    QByteArray DeviceToken() const { return deviceToken; }
    bool MessageFlag() const { return messageFlag; }
    void SetMessageFlag(bool flag) { messageFlag = flag; }

    push::DesktopPushClient& PushClient() const { return *pushClient; }

private:
    void log(const QString& text) const;
    std::optional<QString> linkFromPayload(const QJsonObject& payload) const;

    QString sourceApplication = QStringLiteral("");
    QByteArray deviceToken;
    bool messageFlag = false;

    std::unique_ptr<push::DesktopPushClient> pushClient;
    std::unique_ptr<AppLogger> logger;
    std::unique_ptr<App> app;
};

} // namespace penmark::host
