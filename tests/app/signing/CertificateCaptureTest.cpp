// The capture page's certificate mode: reading the platform's signing
// certificate, asking the service, and handing back a signature without
// points, drawn for the value the service gave (none when it did not
// agree); no answer or a failure keeps the page open with an error.
#include "CaptureFixture.h"
#include "app/crypto/OpensslTool.h"
#include "app/foundation/RequestHolder.h"
#include "app/state/AppState.h"
#include "platform/core/Error.h"
#include "platform/ui/Frame.h"
#include "service_client/contracts/Service1Record22.h"

#include <QLabel>

#include <functional>

using namespace penmark;
using namespace penmark::test;

namespace {

using Answer = std::function<std::shared_ptr<Service1Record22>()>;

// The page uses the text only when the flag is true, so a test can send a text that must be
// ignored.
std::shared_ptr<Service1Record22> answer(bool agreed, const QString& value)
{
    auto record = std::make_shared<Service1Record22>();
    record->SetValue163(agreed);
    record->SetValue179(value);
    return record;
}

class CertificateCapture : public CaptureFixture
{
protected:
    // One identity serves the whole suite, so a test must not change it.
    static void SetUpTestSuite() { identity = new TestIdentity; }
    static void TearDownTestSuite()
    {
        delete identity;
        identity = nullptr;
    }

    void SetUp() override
    {
        // The base goes first; the service registered below is taken out again by its TearDown().
        CaptureFixture::SetUp();
        certificate = Certificate::FromPem(ReadFile(identity->CertPem()));
        service = std::make_shared<FakeCertificateService>();
        // The service gets a copy, so a test can empty the service's certificate and still compare
        // with its own.
        service->certificate = certificate;
        ui::DependencyService::Register<ISigningCertificateService>(service);
        RequestDefinition definition;
        // Differs on purpose from the item's identifier set below: the request sent must carry
        // "item-7" in this field, while the other text has to arrive unchanged.
        definition.SetText1(QStringLiteral("request-1"));
        definition.SetText3(QStringLiteral("cGF5bG9hZA=="));
        auto holder = std::make_shared<RequestHolder>();
        holder->SetDefinition(definition);
        AppState::SetCurrentRequest(holder);
        AppState::SetCurrentItemId(QStringLiteral("item-7"));
        // Reading a certificate stores it in the shared state, so each test starts without one.
        AppState::SetSigningCertificate(std::nullopt);
    }

    void TearDown() override
    {
        AppState::SetCurrentRequest(nullptr);
        AppState::SetSigningCertificate(std::nullopt);
        CaptureFixture::TearDown();
    }

    // Every call of the operation answers `reply`.
    void answerWith(Answer reply)
    {
        // The operation outlives this call, so the reply is captured by value. Its parameters are
        // values as well: a coroutine must not hold references to arguments that may be gone when
        // it resumes.
        SignatureCapturePage::SetCertificateOperation(
            [this, reply](RequestDefinition definition,
                          QByteArray certificateData) -> QCoro::Task<std::shared_ptr<Service1Record22>> {
                // Noted before the reply runs, so a call whose reply throws is recorded too. The
                // exception then comes out where the task is awaited.
                sent.append({definition, certificateData});
                co_return reply();
            });
    }

    static QString text(SignatureCapturePage* page, const char* name)
    {
        auto* label = page->findChild<QLabel*>(QLatin1String(name));
        // A missing label gives a text that names it, so the comparison fails readably instead of
        // following a null pointer.
        return label ? label->text() : QStringLiteral("(no label %1)").arg(QLatin1String(name));
    }

    static TestIdentity* identity;
    Certificate certificate;
    std::shared_ptr<FakeCertificateService> service;
    QList<std::pair<RequestDefinition, QByteArray>> sent;
};

TestIdentity* CertificateCapture::identity = nullptr;

TEST_F(CertificateCapture, SigningHandsBackTheServicesImageWithoutPoints)
{
    answerWith([] { return answer(true, QStringLiteral("value to sign")); });
    SignatureCapturePage* page = show(true);
    EXPECT_TRUE(page->CertificateCard->isVisibleTo(page));
    EXPECT_FALSE(page->HandwritingCard->isVisibleTo(page));
    // Signing is offered only after a certificate has been read; the same button is checked again
    // after the click below.
    EXPECT_TRUE(page->CertificateSignButton->isHidden());
    EXPECT_TRUE(text(page, "CertificateTitleLabel").contains(QStringLiteral("Lease contract")));

    click(page, "ReadCertificateButton");
    EXPECT_FALSE(page->CertificateSignButton->isHidden());
    EXPECT_EQ(text(page, "CertificateNameLabel"), QStringLiteral("Penmark Test Recipient"));
    EXPECT_EQ(text(page, "CertificateIdLabel"), certificate.Thumbprint());
    // In a self-signed certificate the issuer is the subject, so this label shows the same name as
    // the one above.
    EXPECT_EQ(text(page, "CertificateDetailLabel"), QStringLiteral("Penmark Test Recipient")) << "self-signed";

    click(page, "CertificateSignButton");
    // The operation is a coroutine, so the message can come after the click has returned. This is
    // an ASSERT because first() below needs an entry in the list.
    ASSERT_TRUE(WaitUntil([&] { return !senders.isEmpty(); }));
    EXPECT_EQ(senders.size(), 1);
    EXPECT_EQ(senders.first(), page);
    ASSERT_TRUE(results.first().has_value());
    // Unset, not an empty list: a certificate signature has no strokes.
    EXPECT_FALSE(results.first()->Points.has_value());
    EXPECT_EQ(results.first()->Image, service->image);
    EXPECT_EQ(results.first()->InputType, QStringLiteral("certificate"));

    // The service got the request with the item's identifier and the
    // certificate's DER bytes; the image was drawn for the value it gave.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().first.Text1(), QStringLiteral("item-7"));
    EXPECT_EQ(sent.first().first.Text3(), QStringLiteral("cGF5bG9hZA=="));
    EXPECT_EQ(sent.first().second, certificate.Der());
    ASSERT_EQ(service->imageRequests.size(), 1);
    EXPECT_EQ(service->imageRequests.first().second, std::optional<QString>(QStringLiteral("value to sign")));
    EXPECT_TRUE(alerts->Alerts().isEmpty());
    // The popup can still be closing when the message arrives, so its end is waited for
    // separately.
    EXPECT_TRUE(WaitUntil([] { return ui::PopupNavigation::PopupStack().isEmpty(); }));
}

// An answer that does not agree gives no value to sign: the image is drawn
// without one and the signature is handed back.
TEST_F(CertificateCapture, AnAnswerThatDoesNotAgreeHandsBackAnImageForNoValue)
{
    // The answer carries a text although it does not agree, so a page that passed it on without
    // looking at the flag would be caught by the imageRequests check.
    answerWith([] { return answer(false, QStringLiteral("not to be signed")); });
    SignatureCapturePage* page = show(true);
    click(page, "ReadCertificateButton");

    click(page, "CertificateSignButton");

    ASSERT_TRUE(WaitUntil([&] { return !senders.isEmpty(); }));
    ASSERT_TRUE(results.first().has_value());
    EXPECT_FALSE(results.first()->Points.has_value());
    EXPECT_EQ(results.first()->Image, service->image);
    ASSERT_EQ(service->imageRequests.size(), 1);
    EXPECT_EQ(service->imageRequests.first().second, std::nullopt);
    EXPECT_TRUE(alerts->Alerts().isEmpty());
}

TEST_F(CertificateCapture, NoAnswerOrAFailureKeepsThePageOpenWithAnError)
{
    struct Case
    {
        const char* name;
        Answer reply;
        QString shownText;
    };
    // Two ways to get nothing: an empty pointer, for which the page has a text of its own, and an
    // exception, whose message has to reach the alert.
    const Case cases[] = {
        {"no answer", [] { return std::shared_ptr<Service1Record22>(); }, QStringLiteral("did not answer")},
        {"service failure",
         []() -> std::shared_ptr<Service1Record22> { throw Error(QStringLiteral("service unreachable")); },
         QStringLiteral("service unreachable")},
    };
    for (const Case& c : cases) {
        // The presenter keeps its alerts across the rounds, so each round waits for one more than
        // it started with; otherwise the second would be content with the first one's alert.
        const int alertsBefore = int(alerts->Alerts().size());
        answerWith(c.reply);
        SignatureCapturePage* page = show(true);
        click(page, "ReadCertificateButton");

        click(page, "CertificateSignButton");

        ASSERT_TRUE(WaitUntil([&] { return alerts->Alerts().size() > alertsBefore; })) << c.name;
        EXPECT_TRUE(alerts->Alerts().last().Request.Message.contains(c.shownText)) << c.name;
        EXPECT_TRUE(senders.isEmpty()) << c.name;
        EXPECT_FALSE(page->Result.has_value()) << c.name;
        EXPECT_FALSE(page->IsBusy()) << c.name;
        // Waiting for the alert alone would not show that the page stayed; the stack has to hold
        // this page and nothing else.
        EXPECT_TRUE(onlyPopupIs(page)) << c.name;
        EXPECT_TRUE(service->imageRequests.isEmpty()) << c.name;
        // The certificate read before is still good, so the button must stay for another try.
        EXPECT_FALSE(page->CertificateSignButton->isHidden()) << c.name << ": signing again is possible";
        // Closes this round's page; left open, it would make onlyPopupIs() false in the next
        // round.
        RunTask(ui::PopupNavigation::PopAllAsync());
    }
}

TEST_F(CertificateCapture, ReadingWithoutACertificateLeavesSigningClosed)
{
    struct Case
    {
        const char* name;
        bool serviceRegistered;
        int alertsShown;
    };
    // A missing service is reported with one alert. A service that has no certificate raises none,
    // and only the page's text tells.
    const Case cases[] = {
        {"no certificate service", false, 1},
        {"no certificate on the device", true, 0},
    };
    for (const Case& c : cases) {
        // A new presenter for each round, so its count starts at zero and can be compared
        // directly.
        alerts = ScriptedAlertPresenter::Install();
        alerts->SetHoldUnscripted(false);
        // SetUp() has registered a service, so the first case has to take it out, and the second
        // registers it again without its certificate.
        ui::DependencyService::Unregister<ISigningCertificateService>();
        if (c.serviceRegistered) {
            service->certificate.reset();
            ui::DependencyService::Register<ISigningCertificateService>(service);
        }
        SignatureCapturePage* page = show(true);

        click(page, "ReadCertificateButton");
        // The answer is not used: should the alert fail to come, the comparison below fails with
        // the case's name. For an expected count of 0 the condition holds at once.
        WaitUntil([&] { return int(alerts->Alerts().size()) >= c.alertsShown; });

        EXPECT_EQ(alerts->Alerts().size(), c.alertsShown) << c.name;
        EXPECT_TRUE(page->CertificateSignButton->isHidden()) << c.name;
        EXPECT_EQ(text(page, "CertificateNameLabel"), SignatureCapturePage::NoCertificateText) << c.name;
        // An unsuccessful read must not leave a certificate in the shared state, where later
        // signing could pick it up.
        EXPECT_FALSE(AppState::SigningCertificate().has_value()) << c.name;
        RunTask(ui::PopupNavigation::PopAllAsync());
    }
}

} // namespace
