// The two log-in pages: what saving stores, what it gives the clients in
// place, and which main page follows.
#include "PageFixture.h"

#include "app/foundation/AppSettings.h"
#include "app/foundation/RequestHolder.h"
#include "app/pages/account/ItemsPage.h"
#include "app/pages/account/LoginPage.h"
#include "app/pages/account/ProxyLoginPage.h"
#include "app/services/HeaderHttpClient.h"
#include "deployment/RequestKindTexts.h"
#include "platform/soap/DefaultWebProxy.h"
#include "platform/ui/NavigationPage.h"
#include "support/TempDataDir.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace penmark::test {

namespace {

// This address goes into every request text built here and is also the base address expected of a
// new client after a save, so both sides must keep using the one constant.
const QString endpoint = QStringLiteral("https://127.0.0.1:9/endpoint");

// A request text for `endpoint` (its kind is not one the root page knows).
QString requestText(const QString& id = QStringLiteral("request-1"))
{
    // The two-argument arg() fills both places in one pass, so a percent sign in the id is never
    // taken for a placeholder. Different ids give different texts, which lets a test tell the
    // current request from the pending one.
    const QString xml = QStringLiteral("<?xml version=\"1.0\"?><SigningRequest><RequestId>%1</RequestId>"
                                       "<Kind>Nothing</Kind><RequestEndpoint>%2</RequestEndpoint></SigningRequest>")
                            .arg(id, endpoint);
    return QString::fromLatin1(xml.toUtf8().toBase64());
}

struct Credentials
{
    QString user;
    QString password;
};

// Reads back one pair of credentials from the settings. The save test also calls it with the flag
// negated, to see that the other pair stayed empty.
Credentials stored(bool proxy)
{
    if (proxy)
        return {AppSettings::ProxyUserName(), AppSettings::ProxyPassword()};
    return {AppSettings::UserName(), AppSettings::Password()};
}

struct SaveCase
{
    // Becomes the last part of the generated test name, so it must be unique in the table and hold
    // only letters, digits and underscores.
    const char* name;
    bool proxy;
    // Chooses the pending text: the items kind, which leads to the items page, or else a request
    // text, which leads to a new root page.
    bool items;
    QString user;
    QString password;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SaveCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const SaveCase& c, std::ostream* os)
{
    *os << c.name;
}

} // namespace

class LoginPageTest : public PageTest
{
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        // The proxy credentials are static and outlive a test. Left over from an earlier one, they
        // would break the cases that expect none after an empty save.
        soap::DefaultWebProxy::ClearCredentials();
    }

    void TearDown() override
    {
        soap::DefaultWebProxy::ClearCredentials();
        // The request client and the current request are static too, so they are dropped here
        // before the base class destroys the application.
        HeaderHttpClient::SetCurrent(nullptr);
        AppState::SetCurrentRequest(nullptr);
        PageTest::TearDown();
    }

    // A log-in page for a refusal, shown as the main page.
    LoginPageBase* ShowLogin(bool proxy, const QString& pending)
    {
        // The conditional operator needs one common type. Casting the first page to the base lets
        // the second pointer convert to it.
        LoginPageBase* page = proxy ? static_cast<LoginPageBase*>(new ProxyLoginPage(QStringLiteral("Refused."), pending))
                                    : new LoginPage(QStringLiteral("Refused."), pending);
        // The application owns the page from here on, so callers must not delete the returned
        // pointer.
        app->SetMainPage(page);
        return page;
    }
};

class LoginSaveTest : public LoginPageTest, public testing::WithParamInterface<SaveCase>
{
};

TEST_P(LoginSaveTest, StoresTheCredentialsAndGoesOn)
{
    const SaveCase& c = GetParam();
    AppState::SetCurrentRequest(std::make_shared<RequestHolder>(requestText()));
    // The old client has another address than the request's endpoint, so a replaced client shows
    // both in the pointer and in the base address.
    const auto before = std::make_shared<HeaderHttpClient>(QStringLiteral("https://127.0.0.1:9/old"));
    HeaderHttpClient::SetCurrent(before);
    // The id differs from that of the current request, so the later check of the root page's text
    // proves that the pending text was handed on, not the current one.
    const QString pending = c.items ? QString(deployment::kind::ItemsKind) : requestText(QStringLiteral("pending"));

    LoginPageBase* page = ShowLogin(c.proxy, pending);
    EXPECT_TRUE(App::IsBusy()) << "the page keeps the application busy while it is shown";
    EXPECT_EQ(page->LoginMessageLabel->text(), QStringLiteral("Refused."));
    EXPECT_EQ(page->LoginPasswordEntry->echoMode(), QLineEdit::Password);
    page->LoginUserEntry->setText(c.user);
    page->LoginPasswordEntry->setText(c.password);
    // Showing the page has already switched the busy state. Clearing the log makes the first
    // switch found below the one that saving caused.
    logger.lines.clear();
    page->OnSaveClicked();

    const Credentials credentials = stored(c.proxy);
    EXPECT_EQ(credentials.user, c.user);
    EXPECT_EQ(credentials.password, c.password);
    const Credentials other = stored(!c.proxy);
    EXPECT_TRUE(other.user.isEmpty() && other.password.isEmpty()) << "the other kind of credentials is untouched";
    // Switched off before the next page is made (a new root page's run then
    // switches it on again for itself).
    QStringList switches = logger.lines.filter(QStringLiteral("Busy set: "));
    ASSERT_FALSE(switches.isEmpty());
    EXPECT_EQ(switches.first(), QStringLiteral("Busy set: off"));
    EXPECT_EQ(App::IsBusy(), !c.items);

    // Only the service's log-in page makes a new request client, for the current request.
    const auto client = HeaderHttpClient::Current();
    ASSERT_TRUE(client);
    if (c.proxy) {
        EXPECT_EQ(client, before);
    } else {
        EXPECT_NE(client, before);
        EXPECT_EQ(client->BaseAddress(), endpoint);
    }
    // Proxy credentials reach the clients already made (through the default proxy) when both are set.
    const auto proxyCredential = soap::DefaultWebProxy::Credentials();
    // For example, proxy_request_filled expects credentials, proxy_request_empty expects none
    // because both texts are empty, and service_request_filled expects none because its flag is
    // off.
    EXPECT_EQ(proxyCredential.has_value(), c.proxy && !c.user.isEmpty() && !c.password.isEmpty());

    ui::ContentPage* next = app->MainPage();
    ASSERT_NE(next, page);
    if (c.items) {
        // The items page is not the main page itself but sits inside a navigation page, so it is
        // looked up among that page's children. The cast gives null for another type, and the
        // assertion stops before it is used.
        auto* navigation = qobject_cast<ui::NavigationPage*>(next);
        ASSERT_TRUE(navigation);
        EXPECT_TRUE(navigation->findChild<ItemsPage*>());
    } else {
        auto* root = qobject_cast<DocumentPage*>(next);
        ASSERT_TRUE(root);
        EXPECT_EQ(root->RequestText(), pending);
        EXPECT_EQ(App::RootPage(), root);
    }
}

// The eight rows combine service or proxy, request or items, and filled or empty. The first row
// has spaces around the user name and inside the password, so any trimming on the way to the
// settings would fail it.
INSTANTIATE_TEST_SUITE_P(
    Table, LoginSaveTest,
    testing::Values(SaveCase{"service_request_filled", false, false, QStringLiteral(" user "), QStringLiteral("pa ss")},
                    SaveCase{"service_items_filled", false, true, QStringLiteral("user"), QStringLiteral("secret")},
                    SaveCase{"service_request_empty", false, false, QString(), QString()},
                    SaveCase{"service_items_empty", false, true, QString(), QString()},
                    SaveCase{"proxy_request_filled", true, false, QStringLiteral("proxy-user"), QStringLiteral("pw")},
                    SaveCase{"proxy_items_filled", true, true, QStringLiteral("proxy-user"), QStringLiteral("pw")},
                    SaveCase{"proxy_request_empty", true, false, QString(), QString()},
                    SaveCase{"proxy_items_empty", true, true, QString(), QString()}),
    [](const testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

// The page that follows a refusal of credentials saved on a page of its
// kind says that they were not accepted, keeps the user name for the next
// try and asks for the password again; Enter in the password field saves.
// The other kind's page knows nothing of it.
TEST_F(LoginPageTest, ARefusalAfterASaveKeepsTheUserNameAndSaysTheCredentialsWereRefused)
{
    // Both kinds run in the same application, one after the other. When the proxy pass starts, a
    // service name has already been saved, and the focus check below shows that the proxy page
    // does not take it over.
    for (const bool proxy : {false, true}) {
        SCOPED_TRACE(proxy ? "proxy" : "service");
        LoginPageBase* first = ShowLogin(proxy, requestText());
        // The window is asked for its focus widget because that works even while the window is not
        // the active one.
        EXPECT_EQ(first->window()->focusWidget(), first->LoginUserEntry) << "typing starts in the user name";
        first->LoginUserEntry->setText(QStringLiteral("ann"));
        first->LoginPasswordEntry->setText(QStringLiteral("wrong"));
        QTest::keyClick(first->LoginPasswordEntry, Qt::Key_Return);
        ASSERT_EQ(stored(proxy).user, QStringLiteral("ann"));

        // The next request is refused again: the workflow clears the
        // credentials and makes the page anew with the refusal's message.
        if (proxy) {
            // With the stored pair emptied, the user name expected on the next page cannot come
            // from the settings; it must have been remembered apart from them.
            AppSettings::SetProxyPassword(QStringLiteral(""));
            AppSettings::SetProxyUserName(QStringLiteral(""));
        } else {
            AppSettings::SetPassword(QStringLiteral(""));
            AppSettings::SetUserName(QStringLiteral(""));
        }
        LoginPageBase* again = ShowLogin(proxy, requestText());
        EXPECT_EQ(again->LoginUserEntry->text(), QStringLiteral("ann"));
        EXPECT_TRUE(again->LoginPasswordEntry->text().isEmpty());
        EXPECT_EQ(again->window()->focusWidget(), again->LoginPasswordEntry) << "typing starts in the password";
        // The fixed text about refused credentials comes first, then an empty line, then the
        // message the page was made with.
        EXPECT_EQ(again->LoginMessageLabel->text(),
                  LoginPageBase::RefusedCredentialsText + QStringLiteral("\n\nRefused."));

        again->LoginPasswordEntry->setText(QStringLiteral("right"));
        QTest::keyClick(again->LoginPasswordEntry, Qt::Key_Return);
        EXPECT_EQ(stored(proxy).password, QStringLiteral("right"));
        EXPECT_NE(app->MainPage(), again);
    }
    // A first refusal of each kind in a new application says only what the
    // service said.
    app.reset();
    // The remembered name and the refusal text must not outlive the application, even though "ann"
    // was saved twice for each kind in the loop above.
    app = std::make_unique<App>(&host, &logger, nullptr);
    EXPECT_EQ(ShowLogin(false, requestText())->LoginMessageLabel->text(), QStringLiteral("Refused."));
    EXPECT_TRUE(ShowLogin(false, requestText())->LoginUserEntry->text().isEmpty());
}

// Without a current request there is no endpoint to make a client for. Saving must still store the
// credentials and move on to the next page.
TEST_F(LoginPageTest, WithoutACurrentRequestTheRequestClientStays)
{
    AppState::SetCurrentRequest(nullptr);
    // The old client already has the usual endpoint as its address, so only comparing the pointers
    // can show that it was not replaced.
    const auto before = std::make_shared<HeaderHttpClient>(endpoint);
    HeaderHttpClient::SetCurrent(before);

    LoginPageBase* page = ShowLogin(false, QString(deployment::kind::ItemsKind));
    page->LoginUserEntry->setText(QStringLiteral("user"));
    page->LoginPasswordEntry->setText(QStringLiteral("secret"));
    page->OnSaveClicked();

    EXPECT_EQ(HeaderHttpClient::Current(), before);
    EXPECT_EQ(AppSettings::UserName(), QStringLiteral("user"));
    EXPECT_NE(app->MainPage(), page);
}

TEST_F(LoginPageTest, ACredentialThatCannotBeStoredKeepsThePage)
{
    for (const bool proxy : {false, true}) {
        SCOPED_TRACE(proxy ? "proxy" : "service");
        LoginPageBase* page = ShowLogin(proxy, requestText());
        // A folder where the settings file should be: nothing can be written.
        QFile::remove(AppSettings::FilePath());
        // mkpath fails where a plain file of that name exists, which is why the file is removed
        // first. The page is already shown by then, so only the save meets the blocked path.
        ASSERT_TRUE(QDir().mkpath(AppSettings::FilePath()));
        page->LoginUserEntry->setText(QStringLiteral("user"));
        page->LoginPasswordEntry->setText(QStringLiteral("secret"));
        page->OnSaveClicked();

        EXPECT_EQ(app->MainPage(), page);
        // The page is still shown, so the application has to stay busy as it was before the failed
        // save.
        EXPECT_TRUE(App::IsBusy());
        ASSERT_TRUE(WaitUntil([&] { return !presenter->Alerts().isEmpty(); }));
        EXPECT_EQ(presenter->Alerts().last().Request.Title, LoginPageBase::NotStoredTitle);
        // QFile::remove does not delete folders, so the folder has to be taken away here or later
        // writes of the settings would still fail.
        QDir(AppSettings::FilePath()).removeRecursively();
    }
}

TEST_F(LoginPageTest, ThePlainPageShowsItsOwnMessageAndLeavesTheBusySwitch)
{
    App::SetIsBusy(false);
    // These two pages are made without a message or a pending text and are never given to the
    // application, so they live on the stack and end with the test.
    LoginPage service;
    ProxyLoginPage proxy;
    EXPECT_EQ(service.LoginMessageLabel->text(), LoginPage::MessageText);
    EXPECT_EQ(proxy.LoginMessageLabel->text(), ProxyLoginPage::MessageText);
    EXPECT_NE(LoginPage::MessageText, ProxyLoginPage::MessageText);
    // Null, not just empty: a page made without a pending text is told apart from one given an
    // empty text.
    EXPECT_TRUE(service.PendingRequestText().isNull());
    EXPECT_FALSE(App::IsBusy());
}

TEST_F(LoginPageTest, TheCardIsCentredAtTheTopAndThreeHundredWide)
{
    for (const QSize size : {QSize(390, 844), QSize(1280, 800)}) {
        LoginPageBase* page = ShowLogin(false, requestText());
        app->Window()->resize(size);
        app->Window()->show();
        // The new size reaches the page through the event loop, so measuring before it has arrived
        // would use the old layout.
        ASSERT_TRUE(WaitUntil([&] { return page->size() == app->Window()->size(); }));
        auto* card = page->findChild<QWidget*>(QStringLiteral("LoginCard"));
        ASSERT_TRUE(card);
        // Maps the card's own origin into page coordinates, since its geometry is relative to its
        // direct parent.
        const QRect onPage(card->mapTo(page, QPoint()), card->size());
        EXPECT_EQ(onPage.width(), LoginPageBase::CardWidth);
        // Integer rounding needs the tolerance. A card 300 wide on a page of 390 spans 45 to 344,
        // so its centre is 194 while half the page is 195.
        EXPECT_NEAR(onPage.center().x(), page->width() / 2, 2);
        EXPECT_EQ(onPage.top(), 40);
        auto* title = page->findChild<QLabel*>(QStringLiteral("LoginTitle"));
        ASSERT_TRUE(title);
        EXPECT_EQ(title->text(), DocumentPage::HeaderTitle);
        // The message from outside is plain text.
        EXPECT_EQ(page->LoginMessageLabel->textFormat(), Qt::PlainText);
    }
}

} // namespace penmark::test
