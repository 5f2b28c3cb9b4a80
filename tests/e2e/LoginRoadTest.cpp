// The log-in roads: the request endpoint asks for credentials (401) or the
// proxy does (407); the person types them on the log-in page, and the new
// root page resumes the request with them, to the signing page and on.
#include "EndToEndTest.h"

#include "app/foundation/AppSettings.h"
#include "app/pages/account/LoginPage.h"
#include "app/pages/account/ProxyLoginPage.h"
#include "app/pages/requests/DocumentPage.h"
#include "app/shell/App.h"
#include "peer/PeerCertificates.h"
#include "platform/soap/DefaultWebProxy.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace penmark::test {
namespace {

const QString user = QStringLiteral("e2e-user");
const QString password = QStringLiteral("e2e-pass-4711");
const QString proxyUser = QStringLiteral("proxy-user");
const QString proxyPassword = QStringLiteral("proxy-pass-0815");

QByteArray basic(const QString& name, const QString& secret)
{
    return "Basic " + (name + u':' + secret).toUtf8().toBase64();
}

// The proxy settings of the environment, as the test sets them: whatever the
// machine has set is taken away while it lives, and https_proxy names the
// given proxy.
class ProxyEnvironment
{
public:
    explicit ProxyEnvironment(const QUrl& httpsProxy)
    {
        for (const char* name : Names) {
            if (qEnvironmentVariableIsSet(name))
                saved.append({name, qgetenv(name)});
            qunsetenv(name);
        }
        qputenv("https_proxy", httpsProxy.toString().toUtf8());
    }
    ~ProxyEnvironment()
    {
        for (const char* name : Names)
            qunsetenv(name);
        for (const auto& [name, value] : saved)
            qputenv(name, value);
    }
    ProxyEnvironment(const ProxyEnvironment&) = delete;
    ProxyEnvironment& operator=(const ProxyEnvironment&) = delete;

private:
    static constexpr const char* Names[] = {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY",
                                            "all_proxy",   "ALL_PROXY",   "no_proxy",   "NO_PROXY"};
    QList<std::pair<const char*, QByteArray>> saved;
};

class LoginRoad : public EndToEndTest
{
protected:
    // The log-in page of type Page that the road shows (waits for it).
    template<class Page>
    Page* WaitForLoginPage()
    {
        Page* found = nullptr;
        WaitUntil([&] { return (found = qobject_cast<Page*>(Application().MainPage())) != nullptr; }, 20000);
        return found;
    }

    // Types the credentials and saves them, as the person does.
    void TypeAndSave(LoginPageBase* page, const QString& name, const QString& secret)
    {
        KeepSecret(secret);
        page->LoginUserEntry->setText(name);
        page->LoginPasswordEntry->setText(secret);
        page->SaveButton->click();
    }

    // Signs the job's one item and waits for the return to the caller.
    void SignToTheEnd(SigningPageBase* page)
    {
        SignItem(page);
        EXPECT_EQ(Submissions().size(), 1);
        EXPECT_EQ(page->MessageLabel->text(), SigningPageBase::CompletedText);
        EXPECT_TRUE(WaitUntil([this] { return OpenedLinks().size() == 1; }));
    }
};

TEST_F(LoginRoad, ARefusedStartAsksForCredentialsAndTheNewRootPageResumesWithThem)
{
    const QByteArray expected = basic(user, password);
    Peer().AddRoute({"GET", QStringLiteral("/guarded"), QString(), [expected](const peer::PeerRequest& request) {
                         return request.Header("Authorization") == expected ? peer::EndpointService::Accepted()
                                                                             : Challenge(401);
                     }});
    ServeJob(JobXml(1));
    SigningRequest request;
    request.Endpoint = Peer().Address(QStringLiteral("/guarded")).toString();
    DocumentPage* first = Root();

    ASSERT_EQ(SendLink(SigningLink(request)), 0);
    LoginPage* login = WaitForLoginPage<LoginPage>();
    ASSERT_NE(login, nullptr) << qPrintable(AlertTexts().join(u'\n'));
    EXPECT_TRUE(CallsOf(QStringLiteral("Service1Op02")).isEmpty());
    TypeAndSave(login, user, password);

    SigningPageBase* page = WaitForSigningPage();
    ASSERT_NE(page, nullptr) << qPrintable(AlertTexts().join(u'\n'));
    EXPECT_NE(Root(), first) << "a new root page resumed the request";
    QList<QByteArray> sent;
    for (const peer::PeerRequest& call : Requests()) {
        if (call.Path.startsWith(QStringLiteral("/guarded")))
            sent.append(call.Header("Authorization"));
    }
    // The client answers the endpoint's challenge with the saved credentials.
    ASSERT_GE(sent.size(), 2);
    EXPECT_TRUE(sent.first().isEmpty());
    EXPECT_EQ(sent.last(), expected);
    SignToTheEnd(page);
}

TEST_F(LoginRoad, AProxyThatAsksForCredentialsGetsTheSavedOnesWhenTheRequestResumes)
{
    Peer().StartProxy(proxyUser, proxyPassword);
    soap::DefaultWebProxy::SetAddress(Peer().ProxyAddress());
    ServeJob(JobXml(1));

    ASSERT_EQ(SendLink(SigningLink(SigningRequest())), 0);
    ProxyLoginPage* login = WaitForLoginPage<ProxyLoginPage>();
    ASSERT_NE(login, nullptr) << qPrintable(AlertTexts().join(u'\n'));
    EXPECT_TRUE(Requests().isEmpty()) << "nothing passed the proxy";
    TypeAndSave(login, proxyUser, proxyPassword);

    SigningPageBase* page = WaitForSigningPage();
    ASSERT_NE(page, nullptr) << qPrintable(AlertTexts().join(u'\n'));
    EXPECT_EQ(AppSettings::ProxyUserName(), proxyUser);
    bool authorized = false;
    for (const peer::PeerRequest& call : Peer().ProxyRequests())
        authorized = authorized || call.Header("Proxy-Authorization") == basic(proxyUser, proxyPassword);
    EXPECT_TRUE(authorized);
    EXPECT_EQ(CallsOf(QStringLiteral("Service1Op02")).size(), 1);
    SignToTheEnd(page);
}

TEST_F(LoginRoad, AProxyTheSystemNamesAsksForCredentialsAndTheRequestResumesThroughIt)
{
    Peer().StartProxy(proxyUser, proxyPassword);
    const ProxyEnvironment environment(Peer().ProxyAddress());
    ServeJob(JobXml(1));
    // Loopback addresses go direct whatever the system names: the endpoint
    // goes by the peer's name that only its proxy knows.
    QUrl endpoint = Peer().Address(QLatin1String(EndpointPath));
    endpoint.setHost(QLatin1String(peer::PeerCertificates::ProxiedHostName));
    SigningRequest request;
    request.Endpoint = endpoint.toString();

    ASSERT_EQ(SendLink(SigningLink(request)), 0);
    ProxyLoginPage* login = WaitForLoginPage<ProxyLoginPage>();
    ASSERT_NE(login, nullptr) << qPrintable(AlertTexts().join(u'\n'));
    EXPECT_TRUE(Requests().isEmpty()) << "nothing passed the proxy";
    TypeAndSave(login, proxyUser, proxyPassword);

    SigningPageBase* page = WaitForSigningPage();
    ASSERT_NE(page, nullptr) << qPrintable(AlertTexts().join(u'\n'));
    bool tunnelled = false;
    for (const peer::PeerRequest& call : Peer().ProxyRequests()) {
        tunnelled = tunnelled
                    || (call.Method == "CONNECT" && call.Path.startsWith(endpoint.host())
                        && call.Header("Proxy-Authorization") == basic(proxyUser, proxyPassword));
    }
    EXPECT_TRUE(tunnelled);
    SignToTheEnd(page);
}

} // namespace
} // namespace penmark::test
