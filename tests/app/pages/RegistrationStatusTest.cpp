// The registration and status requests of the root page against the local
// peer, and the road through the log-in pages: a refused request, the
// credentials saved, the request run again.
#include "WorkflowPeerFixture.h"

#include "app/foundation/CryptoService.h"
#include "app/pages/account/ItemsPage.h"
#include "app/pages/account/LoginPage.h"
#include "app/pages/account/ProxyLoginPage.h"
#include "app/pages/lists/DocumentListView.h"
#include "app/pages/requests/RegistrationTexts.h"
#include "app/pages/requests/WorkflowTexts.h"
#include "deployment/RequestEndpointTexts.h"
#include "deployment/RequestKindTexts.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationPage.h"

#include <QLineEdit>
#include <QPushButton>

using namespace penmark;
using penmark::test::WorkflowPeerTest;

namespace {

using R = RegistrationTexts;
namespace endpointKeys = deployment::endpoint;

// The certificate that service 2 hands out to a registering device.
const test::TestIdentity& Issued()
{
    static const test::TestIdentity identity;
    return identity;
}

peer::PeerResponse challenge(int status)
{
    peer::PeerResponse response = peer::EndpointService::Text("", status);
    response.Headers.append(QPair<QByteArray, QByteArray>("WWW-Authenticate", "Basic realm=\"test\""));
    return response;
}

class RequestReports : public WorkflowPeerTest
{
protected:
    void TearDown() override
    {
        ui::Device::SetRuntimePlatformOverride(std::nullopt);
        WorkflowPeerTest::TearDown();
    }

    // A request of `kind` with the service-2 values, the delay and the flag.
    QString ReportRequest(const QString& kind, std::optional<int> delay = std::nullopt,
                          const QString& id = QStringLiteral("request-1"))
    {
        test::TestRequest request = Request(kind);
        request.Id = id;
        QString xml = QString::fromUtf8(QByteArray::fromBase64(request.Text().toLatin1()));
        QString extra = QStringLiteral("<KeyPartA>key four</KeyPartA><KeyPartB>key five</KeyPartB>"
                                       "<Service2Address>%1</Service2Address><Flag>true</Flag>")
                            .arg(Service2Address());
        if (delay)
            extra += QStringLiteral("<Delay>%1</Delay>").arg(*delay);
        xml.replace(QStringLiteral("</SigningRequest>"), extra + QStringLiteral("</SigningRequest>"));
        return QString::fromLatin1(xml.toUtf8().toBase64());
    }

    // Service 2 issues a certificate and confirms it.
    void ServeRegistration()
    {
        const QByteArray issued = test::ReadFile(Issued().Pkcs12(false));
        const QByteArray sealed = CryptoService().EncryptBytes(Issued().Password.toUtf8(), QStringLiteral("request-1")).value();
        Serve<Service2Op02Operation>({Result<Service2Op02Operation>(
            QStringLiteral("<Value150>%1</Value150><Value248>%2</Value248>")
                .arg(QString::fromLatin1(issued.toBase64()), QString::fromLatin1(sealed.toBase64())))});
        Serve<Service2Op03Operation>(
            {Result<Service2Op03Operation>(QStringLiteral("<Value252>service data</Value252><Value163>0</Value163>"))});
    }

    QStringList Codes() { return EndpointCalls(endpointKeys::CodeKey); }
};

// ---- Status --------------------------------------------------------------------------------

// Exactly one code per request, or none for a refusal that asks for
// credentials; a reported status is no failure: without a caller to go back
// to (the test host has none) nothing is shown, and a failed check's alert
// names its cause.
TEST_F(RequestReports, AStatusRequestReportsExactlyOneCode)
{
    enum class Check { True, False, Off, Fails, Status401, Status407 };
    const struct
    {
        const char* name;
        Check check;
        QStringList codes;
        QStringList alerts;
        bool login;
        // What the one alert's message names.
        QString says = QString();
    } cases[] = {
        {"check true", Check::True, {QStringLiteral("0")}, {}, false},
        {"check false", Check::False, {QStringLiteral("2")}, {}, false},
        {"switch off", Check::Off, {QStringLiteral("1")}, {}, false},
        {"check fails", Check::Fails, {QStringLiteral("3")}, {R::StatusErrorTitle}, false, QStringLiteral("Unknown device")},
        {"401 from the check", Check::Status401, {}, {}, true},
        {"407 from the proxy", Check::Status407, {}, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        endpoint = peer::EndpointService(QStringLiteral("/endpoint"));
        SetUp();
        SetUseRequestEndpoint(true);
        switch (c.check) {
        case Check::True:
            Serve<Service2Op05Operation>({Result<Service2Op05Operation>(QStringLiteral("true"))});
            break;
        case Check::False:
            Serve<Service2Op05Operation>({Result<Service2Op05Operation>(QStringLiteral("false"))});
            break;
        case Check::Off:
            SetUseRequestEndpoint(false);
            break;
        case Check::Fails:
            Serve<Service2Op05Operation>({peer::SoapAnswers::Fault("s:Server", "Unknown device", {})});
            break;
        case Check::Status401:
            Serve<Service2Op05Operation>({challenge(401)});
            break;
        case Check::Status407:
            Peer().StartProxy(QStringLiteral("proxy-user"), QStringLiteral("proxy-pass"));
            soap::DefaultWebProxy::SetAddress(Peer().ProxyAddress());
            break;
        }
        const int returnsBefore = host.returns;

        Process(ReportRequest(QStringLiteral("Status")));

        EXPECT_EQ(Codes(), c.codes);
        EXPECT_EQ(Titles(), c.alerts);
        EXPECT_EQ(app->MainPage() != page, c.login);
        if (!c.login) {
            EXPECT_FALSE(App::IsBusy());
            EXPECT_FALSE(page->IsBusy());
            EXPECT_EQ(host.returns, returnsBefore);
        }
        if (!c.says.isEmpty()) {
            EXPECT_TRUE(presenter->Alerts().at(0).Request.Message.contains(c.says))
                << presenter->Alerts().at(0).Request.Message.toStdString();
        }
    }
}

// A request that ends on the root page leads a signed-in person back to
// the documents and the header's buttons.
TEST_F(RequestReports, ASignedInPersonIsLedBackToTheDocumentsOnceTheRequestIsOver)
{
    SetUseRequestEndpoint(false);
    App::SetSignInText(QStringLiteral("token-1"));
    ASSERT_TRUE(test::WaitUntil([&] { return !page->NewRequestButton->isHidden(); }));

    Process(ReportRequest(QStringLiteral("Status")));

    EXPECT_EQ(Codes(), QStringList{QStringLiteral("1")});
    EXPECT_EQ(app->MainPage(), page);
    EXPECT_FALSE(page->DocumentListPanel->isHidden());
    EXPECT_TRUE(page->MessagePanel->isHidden());
    EXPECT_FALSE(page->NewRequestButton->isHidden());
    EXPECT_FALSE(page->DocumentsButton->isHidden());
    App::SetSignInText(QString());
}

// Reported, the status hands control back to the application that opened
// the link; a return that is refused (that application is not the known
// caller) or fails is a failure after the code: the error code follows and
// the alert says the status was reported. Opened by nobody, the page stays.
TEST_F(RequestReports, AReportedStatusGoesBackToTheWaitingCallerOrSaysWhyNot)
{
    const struct
    {
        const char* name;
        bool waits;
        bool refused;
        QStringList codes;
        QStringList alerts;
        int returns;
    } cases[] = {
        {"nobody waits", false, true, {QStringLiteral("1")}, {}, 0},
        {"the caller waits", true, false, {QStringLiteral("1")}, {}, 1},
        {"another application waits", true, true, {QStringLiteral("1"), QStringLiteral("3")}, {R::StatusFinishTitle}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        endpoint = peer::EndpointService(QStringLiteral("/endpoint"));
        SetUp();
        SetUseRequestEndpoint(false);
        host.callerWaits = c.waits;
        host.refuseReturn = c.refused;
        const int returnsBefore = host.returns;

        Process(ReportRequest(QStringLiteral("Status")));

        EXPECT_EQ(Codes(), c.codes);
        EXPECT_EQ(Titles(), c.alerts);
        EXPECT_EQ(host.returns - returnsBefore, c.returns);
        EXPECT_FALSE(App::IsBusy());
        EXPECT_FALSE(page->IsBusy());
        if (c.refused && c.waits) {
            EXPECT_TRUE(presenter->Alerts().at(0).Request.Message.contains(QStringLiteral("not opened by the known caller")))
                << presenter->Alerts().at(0).Request.Message.toStdString();
        }
    }
    host.callerWaits = false;
    host.refuseReturn = true;
}

TEST_F(RequestReports, AFailingStatusReportSendsTheErrorCodeOnce)
{
    endpoint.Script(QByteArray(endpointKeys::ReportKey.data()), {peer::EndpointService::Text("down", 500)});
    SetUseRequestEndpoint(false);
    Process(ReportRequest(QStringLiteral("Status")));
    EXPECT_EQ(Codes(), (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
    EXPECT_EQ(Titles(), QStringList{R::StatusErrorTitle});
}

TEST_F(RequestReports, OnTheStayingPlatformAStatusRequestDoesNotReturn)
{
    ui::Device::SetRuntimePlatformOverride(R::StayingPlatformName);
    SetUseRequestEndpoint(false);
    endpoint.Script(QByteArray(endpointKeys::ReportKey.data()), {peer::EndpointService::Text("Not now")});
    Process(ReportRequest(QStringLiteral("Status")));
    EXPECT_EQ(Codes(), QStringList{QStringLiteral("1")});
    EXPECT_EQ(Titles(), QStringList{R::StatusTitle});
    EXPECT_EQ(host.returns, 0);
}

// ---- Registration --------------------------------------------------------------------------

TEST_F(RequestReports, ARegistrationFailsWithItsAlertOrLogInPageAndTellsTheEndpoint)
{
    enum class Fault { NoDevice, Refused, Service401, Service407, ServiceFault, Service500 };
    const struct
    {
        const char* name;
        Fault fault;
        QStringList alerts;
        bool noticeSent;
        bool login;
    } cases[] = {
        {"no device identifier", Fault::NoDevice, {R::MissingDeviceTitle}, true, false},
        {"refused by the endpoint", Fault::Refused, {R::RegistrationTitle}, false, false},
        {"401 from the service", Fault::Service401, {}, false, true},
        {"407 from the proxy", Fault::Service407, {}, false, true},
        {"fault of the service", Fault::ServiceFault, {R::RegistrationTitle}, true, false},
        {"500 from the service", Fault::Service500, {R::RegistrationTitle}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        endpoint = peer::EndpointService(QStringLiteral("/endpoint"));
        SetUp();
        switch (c.fault) {
        case Fault::NoDevice:
            page->DeviceInfo->SetDeviceId(QString());
            break;
        case Fault::Refused:
            endpoint.Script(QByteArray(endpointKeys::RegisterKey.data()), {peer::EndpointService::Text("Unknown")});
            break;
        case Fault::Service401:
            Serve<Service2Op02Operation>({challenge(401)});
            break;
        case Fault::Service407:
            // The endpoint answers through the proxy too: let the first call
            // reach the proxy only once the credentials are stored.
            Peer().StartProxy(QStringLiteral("proxy-user"), QStringLiteral("proxy-pass"));
            soap::DefaultWebProxy::SetAddress(Peer().ProxyAddress());
            break;
        case Fault::ServiceFault:
            Serve<Service2Op02Operation>({peer::SoapAnswers::Fault("s:Client", "Device blocked", {})});
            break;
        case Fault::Service500:
            Serve<Service2Op02Operation>({peer::EndpointService::Text("down", 500)});
            break;
        }

        Process(ReportRequest(QStringLiteral("Register")));

        EXPECT_EQ(Titles(), c.alerts);
        const QStringList values = [&] {
            QStringList all;
            for (const peer::PeerRequest& request : Requests())
                if (request.Method == "GET")
                    all.append(QString::fromUtf8(request.Header(QByteArray(endpointKeys::ValueKey.data()))));
            return all;
        }();
        EXPECT_EQ(values.contains(QString(endpointKeys::FailedValue)), c.noticeSent);
        EXPECT_EQ(app->MainPage() != page, c.login);
        if (!c.login) {
            EXPECT_FALSE(App::IsBusy());
            EXPECT_FALSE(page->IsBusy());
        }
        if (c.fault == Fault::ServiceFault) {
            // The fault's code name and reason, not its qualified code.
            const auto& alert = presenter->Alerts().at(0).Request;
            const QString message = alert.Message + u'|' + alert.Details;
            EXPECT_TRUE(message.contains(QStringLiteral("Client") + R::FaultSeparator + QStringLiteral("Device blocked")))
                << qPrintable(message);
            EXPECT_FALSE(message.contains(QStringLiteral("s:Client")));
        }
    }
}

// After the registration: a return (at once or later) without a session,
// the done alert and the resumed request with one; the request put aside
// resumes once.
TEST_F(RequestReports, ASuccessfulRegistrationReturnsOrResumesThePreviousRequestOnce)
{
    const struct
    {
        const char* name;
        int delay;
        bool session;
        bool previous;
        QStringList alerts;
        bool returns;
        bool resumes;
    } cases[] = {
        {"at once", 0, false, false, {}, true, false},
        {"after a second", 1, false, false, {R::DoneTitle}, true, false},
        {"no return", -1, false, false, {R::DoneTitle}, false, false},
        {"signed in", 0, true, false, {R::DoneTitle}, false, false},
        {"signed in with a request put aside", 1, true, true, {R::DoneTitle}, false, true},
        {"request put aside, no return", -1, false, true, {R::DoneTitle}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        endpoint = peer::EndpointService(QStringLiteral("/endpoint"));
        SetUp();
        ServeRegistration();
        App::SetSignInText(c.session ? QStringLiteral("session-1") : QString());
        const QString previous = Request(QStringLiteral("Nothing")).Text();
        App::SetPreviousRequestText(c.previous ? previous : QString());
        const int returnsBefore = host.returns;

        Process(ReportRequest(QStringLiteral("Register"), c.delay));
        if (c.returns)
            EXPECT_TRUE(test::WaitUntil([&] { return host.returns > returnsBefore; }));
        else
            EXPECT_EQ(host.returns, returnsBefore);
        if (c.resumes) {
            ASSERT_TRUE(test::WaitUntil([&] { return Titles().size() == 2; }));
            EXPECT_EQ(Titles().at(1), WorkflowTexts::UnknownKindTitle);
            EXPECT_TRUE(App::PreviousRequestText().isEmpty()) << "a later registration does not resume it again";
        } else {
            EXPECT_EQ(Titles(), c.alerts);
        }
        EXPECT_EQ(EndpointCalls(endpointKeys::RegisterKey).first(), QStringLiteral("request-1"));
        EXPECT_TRUE(test::WaitUntil([&] { return !App::IsBusy() && !page->IsBusy(); }));
    }
}

TEST_F(RequestReports, ComputeHashTextIsTheLowerCaseSha256OfTheUtf8Bytes)
{
    EXPECT_EQ(DocumentPage::ComputeHashText(QStringLiteral("abc")),
              QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    // A character beyond ASCII is hashed as its UTF-8 bytes.
    EXPECT_EQ(DocumentPage::ComputeHashText(QStringLiteral("\u00e9")),
              QStringLiteral("4a99557e4033c3539de2eb65472017cad5f9557f7a0625a09f1c3f6e2ba69c4c"));
}

TEST_F(RequestReports, WithoutAPositionSourceTheLocationIsNothing)
{
    const QGeoPositionInfo location = test::RunTask(page->GetCurrentLocationAsync());
    EXPECT_FALSE(location.isValid());
    EXPECT_FALSE(page->LastLocation.isValid());
}

// ---- The road through the log-in pages ---------------------------------------------------

// 401 from the endpoint: the log-in page; saving stores the credentials, the
// request runs again on a new root page and the endpoint gets them.
TEST_F(RequestReports, AfterA401TheSavedCredentialsLetTheRequestRunAgain)
{
    // Refused at first; the run after the log-in meets the challenge again
    // and answers it with the saved credentials.
    endpoint.Script(QByteArray(endpointKeys::ReportKey.data()),
                    {challenge(401), challenge(401), peer::EndpointService::Accepted()});
    SetUseRequestEndpoint(false);
    const QString text = ReportRequest(QStringLiteral("Status"));
    Process(text);

    auto* login = qobject_cast<LoginPage*>(app->MainPage());
    ASSERT_TRUE(login);
    EXPECT_EQ(login->PendingRequestText(), text);
    EXPECT_TRUE(App::IsBusy());
    login->LoginUserEntry->setText(QStringLiteral("alice"));
    login->LoginPasswordEntry->setText(QStringLiteral("secret"));
    login->OnSaveClicked();

    auto* again = qobject_cast<DocumentPage*>(app->MainPage());
    ASSERT_TRUE(again);
    EXPECT_EQ(App::RootPage(), again);
    // The refused first try, the challenge, and the code with the
    // credentials; with no caller waiting, nothing fails after it.
    ASSERT_TRUE(test::WaitUntil([&] { return Codes().size() == 3; }, 10000));
    EXPECT_EQ(Codes(), (QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")}));
    EXPECT_EQ(Requests().last().Header("Authorization"), "Basic " + QByteArray("alice:secret").toBase64());
    // The run ends before the page goes, or it would resume during a later
    // test. The application holds its root page with one workflow of its own.
    EXPECT_TRUE(test::WaitUntil([&] { return !App::IsBusy() && !again->IsBusy() && again->RunningWorkflows() == 1; }));
}

// 407 from the proxy while the stored requests were in view: the proxy
// log-in page resumes with the stored requests, and the request endpoint
// client already in place now passes the proxy.
TEST_F(RequestReports, AfterA407TheProxyCredentialsReachTheClientInPlace)
{
    Peer().StartProxy(QStringLiteral("proxy-user"), QStringLiteral("proxy-pass"));
    soap::DefaultWebProxy::SetAddress(Peer().ProxyAddress());
    SetUseRequestEndpoint(false);
    Process(ReportRequest(QStringLiteral("Status")));
    ASSERT_TRUE(qobject_cast<ProxyLoginPage*>(app->MainPage()));
    EXPECT_TRUE(Codes().isEmpty()) << "no code passes the proxy without credentials";
    const auto client = HeaderHttpClient::Current();

    app->SetMainPage(new ProxyLoginPage(QStringLiteral("407"), QString(deployment::kind::ItemsKind)));
    auto* login = qobject_cast<ProxyLoginPage*>(app->MainPage());
    login->LoginUserEntry->setText(QStringLiteral("proxy-user"));
    login->LoginPasswordEntry->setText(QStringLiteral("proxy-pass"));
    login->OnSaveClicked();

    auto* navigation = qobject_cast<ui::NavigationPage*>(app->MainPage());
    ASSERT_TRUE(navigation);
    EXPECT_TRUE(qobject_cast<ItemsPage*>(navigation->CurrentPage()));
    EXPECT_EQ(HeaderHttpClient::Current(), client);
    EXPECT_EQ(test::RunTask(client->Request03Async(QStringLiteral("request-2"), 1)), QString());
}

} // namespace
