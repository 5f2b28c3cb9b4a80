#pragma once

// The whole application against the local peer, as a person meets it.
//
// The first penmark runs inside the test: the host's frame (the single-
// instance listener handing links to the application delegate, which
// launches the real application object with the host's platform services,
// file store and pad), scripted alerts, and a handler that records the links
// the application opens (the return to the caller). Links come from a real
// second penmark process started with `--source`, which hands them over
// through the data folder's socket. Every server is the local peer: the
// request endpoint at /endpoint, both services (read as the services read
// them, at /Service1.svc and /Service2.svc) and the command service under
// /commands/; the forward proxy when a road starts it.
//
//     class MyRoad : public test::EndToEndTest {};
//     TEST_F(MyRoad, Signs) {
//         ServeJob(JobXml(2));                       // service 1 hands out a two-item job
//         SendLink(SigningLink(SigningRequest()));   // the caller opens the link
//         SigningPageBase* page = WaitForSigningPage();
//         SignItem(page);                            // pen strokes on the pad, done
//         ... Submissions(), OpenedLinks(), Alerts() ...
//     }

#include "app/signing/SigningPageBase.h"
#include "deployment/ShellTexts.h"
#include "peer/CommandService.h"
#include "peer/EndpointService.h"
#include "peer/ServiceKeys.h"
#include "peer/ServiceRoutes.h"
#include "service_client/clients/ServicePeerTest.h"
#include "support/ScriptedAlertPresenter.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

namespace penmark {
class App;
class DocumentPage;
namespace host {
class AppDelegate;
class SingleInstance;
} // namespace host
} // namespace penmark

namespace penmark::test {

// Records the links the application hands to the desktop.
class OpenedLinkRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> links;

public Q_SLOTS:
    void open(const QUrl& url) { links.append(url); }
};

// What a signing link carries.
struct SigningRequest
{
    QString Identifier = QStringLiteral("E2E-SIGN-1");
    QString Kind = QStringLiteral("Sign");
    // The request's data for the service (sent in an envelope).
    QByteArray Data = QByteArrayLiteral("end-to-end request data");
    // Empty: the fixture's endpoint.
    QString Endpoint;
    // Empty: the fixture's server configuration.
    QString Configuration;
    // The session text the request carries (none when empty).
    QString Session;
};

class EndToEndTest : public ServicePeerTest
{
protected:
    static constexpr const char* EndpointPath = "/endpoint";
    static constexpr const char* CommandBasePath = "/commands/";
    // The document path of a submission's values.
    static const QString SubmittedDocument;

    EndToEndTest();
    ~EndToEndTest() override;
    void SetUp() override;
    void TearDown() override;

    // ---- The peer ----------------------------------------------------------------------------

    // The server configuration of one entry at the peer with the services'
    // certificate and the signature check switched on; `options` adds or
    // replaces options.
    QString Configuration(const QList<std::pair<QString, QString>>& options = {});
    // A signing link (the scheme, then the request text).
    QString SigningLink(const SigningRequest& request);
    // A link of another kind with the fixture's endpoint and configuration.
    QString KindLink(const QString& kind, const QString& data = QString());

    // The document every job carries (one page).
    static QByteArray Document();
    // Service 1's job of `items` items for the document; `digest` replaces
    // the document's digest.
    static QString JobXml(int items, const std::optional<QByteArray>& digest = std::nullopt);
    // Service 1 hands out `job`, greets, and answers submissions with
    // `submissions` in turn (default: accepted, with the document back).
    void ServeJob(const QString& job, QList<peer::PeerResponse> submissions = {});
    template<class Op>
    void Serve(QList<peer::PeerResponse> responses)
    {
        Peer().AddRoute({"POST", QString(), ActionOf<Op>(), services.Recording(std::move(responses))});
    }
    // A 401 or 407 answer with its challenge.
    static peer::PeerResponse Challenge(int status);

    // The calls of one operation the services read, in order.
    QList<peer::ServiceCall> CallsOf(const QString& operation) const;
    QList<peer::ServiceCall> Submissions() const { return CallsOf(QStringLiteral("Service1Op01")); }
    // The identifiers the request endpoint was told of under `header`, in order.
    QStringList EndpointCalls(const QByteArray& header) const;

    // Checks what the services read of a submission with the tools they
    // would use: the header signature with the openssl program, the
    // signature data opened with the document key and read as the binary
    // object format. Answers the signature data's pen points.
    static SignaturePoints ExpectReadableSubmission(const peer::ServiceCall& call);

    // ---- The application ---------------------------------------------------------------------

    // Starts a second penmark that hands `link` to the one in this test as
    // opened by `source`, and waits until it has ended; its exit code.
    int SendLink(const QString& link, const QString& source = QString(deployment::CallerApplicationId));

    App& Application() const;
    DocumentPage* Root() const;
    // The signing page the road shows (waits for it); null when none came.
    SigningPageBase* WaitForSigningPage(int timeoutMs = 20000) const;
    // Signs the open capture on the pad with a stroke the check passes and
    // waits until the page has handled it; a `short` stroke fails the check.
    std::optional<SignatureResult> SignItem(SigningPageBase* page, bool shortStroke = false) const;
    // Signs the open capture as SignItem does, but holds the next alert (the
    // message that ends the job, on its last item) until the test answers it
    // with alerts->Answer. Until then the page stays as the job left it, even
    // where the start page follows the end and takes the page away.
    std::optional<SignatureResult> SignAndHoldTheNextAlert() const;
    // An item with an acceptance text waits for the person: accepts it and
    // presses the sign button, which opens the capture (unless the page
    // opened it already).
    static void AcceptAndSign(SigningPageBase* page);
    // Waits until the root page and the application are idle.
    bool WaitUntilIdle(int timeoutMs = 20000) const;

    // The links the application opened, in order.
    const QList<QUrl>& OpenedLinks() const { return recorder.links; }
    QStringList AlertTexts() const { return alerts->Texts(); }

    // The files of the data folder (settings, database, logs, ...) that hold
    // `secret` as it stands, by name relative to the folder.
    static QStringList FilesHolding(const QString& secret);
    // A text the data folder must not hold as it stands once the road is
    // over and the application has ended. The fixture adds the client
    // certificate's password, every request text it sends, the request's
    // data and session, and every document key the services opened.
    void KeepSecret(const QString& secret);

    // The client certificate's password, as the host's file store keeps it,
    // and the certificate (DER).
    static QString ClientPassword();
    static QByteArray ClientCertificateDer();

    std::shared_ptr<ScriptedAlertPresenter> alerts;
    peer::ServiceRoutes services{peer::ServiceKeys::ForTests()};
    peer::EndpointService endpoint{QLatin1String(EndpointPath)};
    peer::CommandService commands{QLatin1String(CommandBasePath)};

private:
    // Draws the stroke on the open capture and presses done; a `short`
    // stroke fails the check.
    static std::optional<SignatureResult> signOpenCapture(bool shortStroke);
    void writeDeployment() const;

    void expectNoSecretKept();

    QStringList secrets;
    std::unique_ptr<host::SingleInstance> instance;
    std::unique_ptr<host::AppDelegate> delegate;
    OpenedLinkRecorder recorder;
};

} // namespace penmark::test
