#pragma once

#include "RoadSteps.h"
#include "StampedLogger.h"

#include "app/shell/IPlatformHost.h"
#include "app/services/FakeFileService.h"
#include "app/settings/FakeDeviceService.h"
#include "peer/LocalPeer.h"
#include "peer/ServiceKeys.h"
#include "support/ScriptedAlertPresenter.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTemporaryDir>

#include <memory>
#include <optional>

class QPointingDevice;

namespace penmark {
class App;
class SignatureCapturePage;
} // namespace penmark

namespace penmark::bench {

// The host of the road: the caller is the configured one (returning opens
// nothing here) and there is no push messaging.
class RoadHost : public IPlatformHost
{
public:
    void ReturnToCaller() override { ++returns; }
    QCoro::Task<void> ConfigureMessagingAsync(QString, QString, QString, QString) override { co_return; }
    void ShowNotice(const QString&) override {}
    int returns = 0;
};

// The whole signing road in one process, against the local peer: a real
// application object (on the offscreen platform) with the desktop logger's
// files, the native pad and PDF
// renderers, a data folder of its own whose deployment configuration trusts
// 127.0.0.1 and the peer's authority, a client certificate made with the
// openssl tool, and the peer playing the request endpoint and the signing
// service (a job of Items items over a three-page contract, the check
// switched on with pressure required).
//
// Run() hands a signing link's request text to the application as the
// host's link handler does, draws
// StrokesPerItem strokes of EventsPerStroke tablet events with pressure on
// each capture page's pad (each event followed by the repaint it asks for),
// presses done, and waits for the signing page's completed state.
class SigningRoad
{
public:
    // The position source the application finds: none (as on most
    // desktops), or one that never answers.
    enum class Location { NoSource, SilentSource };

    static constexpr int Items = 2;
    static constexpr int StrokesPerItem = 3;
    static constexpr int EventsPerStroke = 120;

    // A request the road sent to the peer, and the step it was sent in.
    struct SentRequest
    {
        QString Step;
        peer::PeerRequest Request;
    };

    SigningRoad();
    ~SigningRoad();
    SigningRoad(const SigningRoad&) = delete;
    SigningRoad& operator=(const SigningRoad&) = delete;

    // The position source of the roads that follow (at first: none).
    void SetLocation(Location location);

    // One road from the link to the completed page. Throws
    // std::runtime_error when it goes another way.
    RoadSteps Run();

    // The requests of the last road, in order.
    const QList<SentRequest>& Requests() const { return sent; }
    peer::LocalPeer& Peer() { return *peer; }

private:
    void trustPeer();
    void makeClientIdentity();
    void serve();
    QString configuration() const;
    QString requestText() const;
    void sign(SignatureCapturePage* capture);

    QTemporaryDir folder;
    std::unique_ptr<peer::LocalPeer> peer;
    std::optional<peer::ServiceKeys> keys;
    std::shared_ptr<test::FakeFileService> files = std::make_shared<test::FakeFileService>();
    std::shared_ptr<test::FakeDeviceService> device = std::make_shared<test::FakeDeviceService>();
    std::unique_ptr<StampedLogger> logger;
    RoadHost host;
    std::unique_ptr<App> app;
    // Made and gone with the application: a device that outlives it
    // crashes the process at exit.
    std::unique_ptr<QPointingDevice> pen;
    std::shared_ptr<test::ScriptedAlertPresenter> presenter;
    QObject subscriber;
    QList<qint64> shownNs;
    QList<QPointer<SignatureCapturePage>> captures;
    QList<std::pair<qint64, peer::PeerRequest>> arrivals;
    QList<SentRequest> sent;
};

} // namespace penmark::bench
