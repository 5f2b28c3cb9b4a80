// The roads that stop: each shows why, sends nothing it should not, leaves
// nothing signed that was not, switches busy off and does not hand control
// back to the caller.
#include "EndToEndTest.h"

#include "app/foundation/AppSettings.h"
#include "app/pages/requests/DocumentPage.h"
#include "app/pages/requests/WorkflowTexts.h"
#include "app/shell/App.h"
#include "deployment/RequestEndpointTexts.h"

#include <QLabel>

namespace penmark::test {
namespace {

// RefusedStart, DigestMismatch and UntrustedHost stop the road before a signing page opens;
// CheckRejection and FailingSubmission stop it on the page, with the first item still open.
enum class Fault { RefusedStart, DigestMismatch, CheckRejection, FailingSubmission, UntrustedHost };

struct FailureCase
{
    // Also the test's name suffix, so it must be unique among the cases and hold only letters,
    // digits and underscores.
    const char* name;
    Fault fault;
    // An alert whose title or message holds this text.
    QString shown;
    // Job fetches and submissions the services read (a failed submission
    // is tried once more).
    int fetches;
    int submissions;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FailureCase; failures then print the case's name.
void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

class FailureRoad : public EndToEndTest, public testing::WithParamInterface<FailureCase>
{
};

TEST_P(FailureRoad, ShowsWhySendsNothingMoreAndLeavesNothingBusy)
{
    const FailureCase& c = GetParam();
    // Stored credentials: they must reach no host the installation does not trust.
    AppSettings::SetUserName(QStringLiteral("stored-user"));
    AppSettings::SetPassword(QStringLiteral("stored-pass-1234"));
    KeepSecret(QStringLiteral("stored-pass-1234"));
    SigningRequest request;
    switch (c.fault) {
    case Fault::RefusedStart:
        // The job is served all the same, so the expected zero fetches show that the refusal
        // stopped the road and not a lack of work.
        endpoint.Script(QByteArray(deployment::endpoint::SignKey.data()), {peer::EndpointService::Text("No seat left")});
        ServeJob(JobXml(1));
        break;
    case Fault::DigestMismatch:
        // Replaces the document's digest with 32 'x' bytes: the job is fetched once, then refused
        // before anything can be signed.
        ServeJob(JobXml(1, QByteArray(32, 'x')));
        break;
    case Fault::CheckRejection:
        ServeJob(JobXml(1));
        break;
    case Fault::FailingSubmission:
        ServeJob(JobXml(1), {peer::SoapAnswers::Fault(QStringLiteral("s:Server"), QStringLiteral("Archive down"))});
        break;
    case Fault::UntrustedHost: {
        ServeJob(JobXml(1));
        QUrl untrusted = Peer().Address(QLatin1String(EndpointPath));
        // Only the host changes. Port and path stay the peer's, so a request that did go out could
        // still arrive there and show up in Requests().
        untrusted.setHost(QStringLiteral("localhost"));
        request.Endpoint = untrusted.toString();
        break;
    }
    }

    ASSERT_EQ(SendLink(SigningLink(request)), 0);
    if (c.fault == Fault::CheckRejection || c.fault == Fault::FailingSubmission) {
        SigningPageBase* page = WaitForSigningPage();
        ASSERT_NE(page, nullptr) << qPrintable(AlertTexts().join(u'\n'));
        // The stroke is short only for CheckRejection; for FailingSubmission it passes the check,
        // so the road gets as far as the service's fault.
        SignItem(page, c.fault == Fault::CheckRejection);
        EXPECT_EQ(page->CurrentIndex(), 0);
        EXPECT_NE(page->MessageLabel->text(), SigningPageBase::CompletedText);
        EXPECT_FALSE(page->IsBusy());
    } else {
        // No page will come for these faults, so the first alert is the sign that the road has
        // stopped.
        ASSERT_TRUE(WaitUntil([this] { return !AlertTexts().isEmpty(); }, 20000));
        EXPECT_EQ(Application().MainPage(), Root()) << "no signing page";
    }

    // The counts below are read only once all is idle; a retry still under way would make them too
    // low.
    ASSERT_TRUE(WaitUntilIdle());
    const QStringList texts = AlertTexts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const QString& t) { return t.contains(c.shown); }))
        << qPrintable(texts.join(u'\n'));
    EXPECT_EQ(CallsOf(QStringLiteral("Service1Op02")).size(), c.fetches);
    EXPECT_EQ(Submissions().size(), c.submissions);
    if (c.fault == Fault::UntrustedHost) {
        EXPECT_TRUE(Requests().isEmpty()) << "nothing, credentials least of all, went to the host";
    }
    // Runs events already queued, so that a link about to be opened reaches the recorder before
    // the check that none was.
    QCoreApplication::processEvents();
    EXPECT_TRUE(OpenedLinks().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FailureRoad,
    testing::Values(FailureCase{"refused_start", Fault::RefusedStart, QStringLiteral("No seat left"), 0, 0},
                    FailureCase{"digest_mismatch", Fault::DigestMismatch, WorkflowTexts::SigningStartFailedTitle, 1, 0},
                    FailureCase{"check_rejection", Fault::CheckRejection, SigningPageBase::CheckFailedTitle, 1, 0},
                    FailureCase{"failing_submission", Fault::FailingSubmission, QStringLiteral("Archive down"), 1, 2},
                    FailureCase{"untrusted_host", Fault::UntrustedHost, QStringLiteral("localhost"), 0, 0}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace penmark::test
