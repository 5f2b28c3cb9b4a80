// The signing road on either signing page: a link from the caller, the start
// accepted, a two-item job fetched and its digest checked, both items signed
// with a pen on the pad (the signature check on) and submitted, and control
// handed back to the caller that opened the link, and only to it.
#include "EndToEndTest.h"

#include "app/pages/requests/DocumentPage.h"
#include "app/shell/App.h"
#include "app/signing/SigningPage.h"
#include "app/signing/SigningPage2.h"
#include "deployment/RequestEndpointTexts.h"

#include <QLabel>

namespace penmark::test {
namespace {

namespace ep = deployment::endpoint;

class SigningRoad : public EndToEndTest, public testing::WithParamInterface<int>
{
};

TEST_P(SigningRoad, BothItemsAreSignedOnThePadSubmittedAndControlGoesBackToTheCaller)
{
    App::SetSigningPageMode(GetParam());
    ServeJob(JobXml(2));

    ASSERT_EQ(SendLink(SigningLink(SigningRequest())), 0);

    SigningPageBase* page = WaitForSigningPage();
    ASSERT_NE(page, nullptr) << qPrintable(AlertTexts().join(u'\n'));
    EXPECT_EQ(qobject_cast<SigningPage*>(page) != nullptr, GetParam() == 1);
    EXPECT_EQ(qobject_cast<SigningPage2*>(page) != nullptr, GetParam() != 1);
    // The endpoint heard of the start; then the job was fetched with a
    // signed header and the request's data in an envelope.
    EXPECT_EQ(EndpointCalls(QByteArray(ep::SignKey.data())), QStringList{QStringLiteral("E2E-SIGN-1")});
    const QList<peer::ServiceCall> fetches = CallsOf(QStringLiteral("Service1Op02"));
    ASSERT_EQ(fetches.size(), 1);
    EXPECT_TRUE(fetches.first().SignatureVerified);
    EXPECT_EQ(fetches.first().Opened(QStringLiteral("arg0/Value155")), SigningRequest().Data);
    EXPECT_EQ(page->DocumentBytes(), Document());
    EXPECT_TRUE(Submissions().isEmpty());

    const std::optional<SignatureResult> first = SignItem(page);
    ASSERT_EQ(Submissions().size(), 1) << qPrintable(AlertTexts().join(u'\n'));
    EXPECT_TRUE(OpenedLinks().isEmpty()) << "one item is still to sign";
    const std::optional<SignatureResult> second = SignItem(page);
    ASSERT_EQ(Submissions().size(), 2) << qPrintable(AlertTexts().join(u'\n'));

    const QList<std::optional<SignatureResult>> signatures{first, second};
    const QList<peer::ServiceCall> submissions = Submissions();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const peer::ServiceCall& call = submissions.at(i);
        EXPECT_EQ(call.Value(SubmittedDocument + QStringLiteral("Value175")), QStringLiteral("ITEM-%1").arg(i + 1));
        ASSERT_TRUE(signatures.at(i) && signatures.at(i)->Points);
        const SignaturePoints points = ExpectReadableSubmission(call);
        EXPECT_EQ(points, *signatures.at(i)->Points);
        EXPECT_GE(points.size(), 10);
        EXPECT_TRUE(std::any_of(points.begin(), points.end(), [](const SignaturePoint& p) { return p.Pressure > 0; }));
    }
    EXPECT_EQ(page->MessageLabel->text(), SigningPageBase::CompletedText);
    ASSERT_TRUE(WaitUntil([this] { return !OpenedLinks().isEmpty(); }));
    EXPECT_EQ(OpenedLinks(), QList<QUrl>{QUrl(QString(deployment::CallerReturnLink))});
    EXPECT_TRUE(WaitUntilIdle());
}

INSTANTIATE_TEST_SUITE_P(Pages, SigningRoad, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(info.param == 1 ? "SigningPage" : "SigningPage2");
                         });

// A link that another application passed is signed the same way, but
// control does not go back to an application that did not call: the start
// page follows the end of the job.
TEST_F(EndToEndTest, ALinkFromAnotherApplicationIsSignedWithoutAReturn)
{
    ServeJob(JobXml(1));

    ASSERT_EQ(SendLink(SigningLink(SigningRequest()), QStringLiteral("org.example.other")), 0);
    SigningPageBase* page = WaitForSigningPage();
    ASSERT_NE(page, nullptr);
    SignAndHoldTheNextAlert();

    ASSERT_EQ(Submissions().size(), 1) << qPrintable(AlertTexts().join(u'\n'));
    ASSERT_EQ(alerts->PendingCount(), 1);
    EXPECT_EQ(alerts->Alerts().last().Request.Title, SigningPageBase::SignedTitle);
    EXPECT_EQ(page->MessageLabel->text(), SigningPageBase::CompletedText);

    ASSERT_TRUE(alerts->Answer(true));
    ASSERT_TRUE(WaitUntil([this] { return Application().MainPage() == Root(); }, 20000));
    EXPECT_TRUE(WaitUntilIdle());
    EXPECT_TRUE(OpenedLinks().isEmpty());
}

} // namespace
} // namespace penmark::test
