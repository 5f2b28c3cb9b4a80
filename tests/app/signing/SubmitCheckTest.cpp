// What the submit flow does with a signature before it leaves the page: the
// check the request asks for, an empty drawing, a certificate signature.
// The jobs here are kept on the device, so whatever passes is stored.
#include "SigningPageFixture.h"

#include "app/foundation/DeviceInformation.h"
#include "app/foundation/ServerConfiguration.h"
#include "app/signing/CheckerOptions.h"
#include "deployment/SigningPageTexts.h"

using namespace penmark;
using namespace penmark::test;

namespace {

using penmark::test::PrintTo;

namespace keys = deployment::settings;

// Sends signatures through the submit flow of jobs kept on the device and counts the stored
// entries to learn whether they were let through. One group varies the check options in the
// configuration and expects a stored entry, a rejection or an error report. Another reads the
// options for different devices without opening a page. The last covers empty drawings and
// certificate signatures on both page variants. The fixture's database, the alerts and AppState
// carry the results from the page to the assertions.
int storedEntries(const LocalDatabase& database)
{
    // Just the first record is looked at, which suffices for a single job. An empty database and a
    // record without an entry list both count as 0, so callers can compare numbers directly.
    const QList<StoredRequest> records = database.GetAll();
    return records.isEmpty() ? 0 : int(records.first().Entries().value_or(QStringList()).size());
}

// ---- The check the request asks for ------------------------------------------------------------

enum class Outcome
{
    // Also the outcome when the check is switched off, so a stored signature alone does not prove
    // that the check ran.
    Stored,
    // The check rejected it: an alert with the rule that failed.
    Rejected,
    // The check could not run: an error report.
    Failed,
};

struct CheckCase
{
    const char* name;
    QList<std::pair<QString, QString>> options;
    Outcome outcome;
};

class SubmitCheck : public SigningPageFixture, public testing::WithParamInterface<CheckCase>
{
};

TEST_P(SubmitCheck, TheRequestsCheckDecidesWhetherTheSignatureGoesOn)
{
    const CheckCase& c = GetParam();
    // Job and request are given the same configuration text, so the case's options apply whichever
    // of the two the page reads them from.
    const QString configuration = Configuration(c.options);
    // Busy is set beforehand so that the last assertion proves something: every outcome, failures
    // included, has to clear it.
    AppState::SetIsBusy(true);
    // The empty acceptance text lets the capture open by itself, so the handwriting can be
    // answered without a tick or a click.
    SigningPageBase* page = Open(TabletPage, MakeJob({QString()}, false, 0, configuration), MakeRequest(-1, configuration));

    Answer(page, Handwriting());

    EXPECT_EQ(storedEntries(*database), c.outcome == Outcome::Stored ? 1 : 0);
    // value(0) yields an empty string when no alert was shown, so the checks below fail or pass
    // normally instead of reading past the end of the list.
    const QString firstAlert = alerts->Texts().value(0);
    switch (c.outcome) {
    case Outcome::Stored:
        EXPECT_FALSE(firstAlert.startsWith(SigningPageBase::CheckFailedTitle)) << firstAlert.toStdString();
        break;
    case Outcome::Rejected:
        // An alert's text is its title, a bar and its message. Including the bar pins the whole
        // title; the error report below is looked for behind the bar instead.
        EXPECT_TRUE(firstAlert.startsWith(SigningPageBase::CheckFailedTitle + QLatin1Char('|'))) << firstAlert.toStdString();
        break;
    case Outcome::Failed:
        EXPECT_TRUE(firstAlert.contains(u'|' + SigningPageBase::ErrorTitle)) << firstAlert.toStdString();
        break;
    }
    // The index stays 0 for a stored signature as well, because the job has a single item and
    // there is no next one to move to.
    EXPECT_EQ(page->CurrentIndex(), 0);
    EXPECT_FALSE(page->IsBusy());
    EXPECT_FALSE(AppState::IsBusy());
}

// Changes one option in a copy of the list and returns it: a value replaces the text, nullopt
// takes the entry out. A key that is not in the list leaves it as it was; nothing is added.
QList<std::pair<QString, QString>> with(QList<std::pair<QString, QString>> options, const QString& key,
                                        const std::optional<QString>& value)
{
    for (qsizetype i = 0; i < options.size(); ++i) {
        if (options[i].first == key) {
            if (value)
                options[i].second = *value;
            else
                options.removeAt(i);
            // Leaving after the first match also means that the loop never goes on over a list
            // whose positions removeAt has shifted.
            return options;
        }
    }
    return options;
}

// The drawing stays the same and the thresholds move: asking for 100 points or a width of 400
// makes it fail. Both switch cases keep the 100 that is rejected in too_few_points, so being
// stored there shows that the check was skipped. A missing or unreadable threshold is an error,
// not a rejection.
INSTANTIATE_TEST_SUITE_P(
    Cases, SubmitCheck,
    testing::Values(
        CheckCase{"passes", SigningPageFixture::CheckOptions(), Outcome::Stored},
        CheckCase{"too_few_points", SigningPageFixture::CheckOptions(QStringLiteral("100")), Outcome::Rejected},
        CheckCase{"too_narrow", with(SigningPageFixture::CheckOptions(), keys::SignatureThresholdB, QStringLiteral("400")),
                  Outcome::Rejected},
        CheckCase{"switch_absent", with(SigningPageFixture::CheckOptions(QStringLiteral("100")), keys::SignatureCheckEnabled,
                                        std::nullopt),
                  Outcome::Stored},
        CheckCase{"switch_not_the_on_word",
                  with(SigningPageFixture::CheckOptions(QStringLiteral("100")), keys::SignatureCheckEnabled,
                       QStringLiteral("yes")),
                  Outcome::Stored},
        CheckCase{"threshold_missing", with(SigningPageFixture::CheckOptions(), keys::SignatureThresholdB, std::nullopt),
                  Outcome::Failed},
        CheckCase{"threshold_not_a_number",
                  with(SigningPageFixture::CheckOptions(), keys::SignatureThresholdA, QStringLiteral("ten")),
                  Outcome::Failed}),
    CaseName<CheckCase>);

// ---- The device rule ---------------------------------------------------------------------------

// A configuration whose one server entry carries only `options`.
QString optionsOnly(const QList<std::pair<QString, QString>>& options)
{
    // Keys and values go into the markup as they are, so they must not contain characters that XML
    // reserves.
    QString text = QStringLiteral("<ServerConfiguration><Server Name=\"only\">");
    for (const auto& [key, value] : options)
        text += QStringLiteral("<Option Key=\"%1\">%2</Option>").arg(key, value);
    return text + QStringLiteral("</Server></ServerConfiguration>");
}

struct DeviceCase
{
    const char* name;
    QString description;
    QString model;
    bool requirePressure;
    qint32 divisor;
};

class DeviceRule : public testing::TestWithParam<DeviceCase>
{
};

// A description starting with "Pen tablet", leading space or not, turns pressure on. The divisor
// becomes 10 when a pen description and a "FineGrid" model come together; the same model on a
// bench device keeps 1.
TEST_P(DeviceRule, APenDeviceAlwaysRequiresPressureAndAFineGridDividesTheBox)
{
    const DeviceCase& c = GetParam();
    DeviceInformation device;
    device.SetDevice11(c.description);
    device.SetDevice13(c.model);
    // The configuration says "False" for pressure, so a true result can come from nothing but the
    // device.
    const ServerConfiguration configuration(
        optionsOnly(with(SigningPageFixture::CheckOptions(), keys::SignatureRequirePressure, QStringLiteral("False"))));

    const CheckerOptions options = CheckerOptions::Read(configuration.At(0), device);

    EXPECT_TRUE(options.Enabled);
    EXPECT_EQ(options.RequirePressure, c.requirePressure);
    EXPECT_EQ(options.Divisor, c.divisor);
    // The limits are read unchanged even where the divisor is 10: the width stays 50 in
    // pen_fine_grid, so the divisor is handed on separately and not worked into them.
    EXPECT_EQ(options.MinPoints, 10);
    EXPECT_EQ(options.MinWidth, 50);
    EXPECT_EQ(options.MinHeight, 20);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, DeviceRule,
    testing::Values(DeviceCase{"plain", QStringLiteral("bench / test"), QStringLiteral("test"), false, 1},
                    DeviceCase{"pen", QStringLiteral(" Pen tablet / x "), QStringLiteral("test"), true, 1},
                    DeviceCase{"pen_fine_grid", QStringLiteral("Pen tablet / x"), QStringLiteral("FineGrid 2"), true, 10},
                    DeviceCase{"fine_grid_alone", QStringLiteral("bench / x"), QStringLiteral("FineGrid 2"), false, 1}),
    CaseName<DeviceCase>);

// ---- Empty drawings and certificate signatures -------------------------------------------------

class SubmitVariants : public SigningPageFixture, public testing::WithParamInterface<PageVariant>
{
};

TEST_P(SubmitVariants, AnEmptyDrawingIsNotSubmitted)
{
    SigningPageBase* page = Open(GetParam(), MakeJob({QString()}, false), MakeRequest(-1));
    SignatureResult empty = Handwriting();
    // The points are present but hold no strokes, while image and input type stay as in a normal
    // signature. The refusal therefore rests on the drawing.
    empty.Points = SignaturePoints();

    // The capture page keeps its pad open on an empty drawing; one that
    // reaches the page all the same is not submitted.
    RunTask(page->SubmitSignature(empty));

    EXPECT_EQ(storedEntries(*database), 0);
    EXPECT_FALSE(page->IsBusy());
    // The tablet page says why; the phone page ends silently.
    const QStringList expected = GetParam().variant == SigningPageVariant::Tablet
        ? QStringList{SigningPageBase::CheckInputTitle + QLatin1Char('|') + SigningPageBase::EmptyDrawingMessage}
        : QStringList{};
    EXPECT_EQ(alerts->Texts(), expected);
}

TEST_P(SubmitVariants, ACertificateRequestSignsWithTheCertificateAndSendsIt)
{
    auto request = MakeRequest(-1);
    RequestDefinition definition = request->Definition();
    // The definition is a copy, so it has to be set back on the request, and before Open, for the
    // capture to come up in certificate mode.
    definition.SetKind(deployment::signing::CertificateSignKind);
    request->SetDefinition(definition);
    SigningPageBase* page = Open(GetParam(), MakeJob({QString(), QString()}, false), request);
    SignatureCapturePage* capture = Capture();
    ASSERT_NE(capture, nullptr);
    EXPECT_TRUE(capture->CertificateMode);

    // Without a certificate nothing is kept.
    SignatureResult result;
    // A certificate result has an image and an input type but no points.
    result.Image = TestImagePng(60, 20);
    result.InputType = QStringLiteral("certificate");
    Answer(page, result);
    EXPECT_EQ(storedEntries(*database), 0);
    EXPECT_EQ(page->CurrentIndex(), 0);

    // The first answer ended that capture and left the item current. With the certificate now set,
    // the capture is opened again and given the same result, so the certificate is the one
    // difference between the two attempts.
    AppState::SetSigningCertificate(Certificate::FromDer(peer::ServiceKeys::ForTests().CertificateDer()));
    page->OpenSignatureCapture();
    Answer(page, result);
    ASSERT_EQ(storedEntries(*database), 1);
    const auto entry = entryAt(database->GetAll().first(), 0);
    EXPECT_EQ(entry->Value176(), result.Image);
    // For this kind of request the signature data is the certificate in DER form, where a drawn
    // signature would carry its pen data.
    EXPECT_EQ(signatureDataOf(*entry), peer::ServiceKeys::ForTests().CertificateDer());
    // The job has a second item, so storing the first moves the page on.
    EXPECT_EQ(page->CurrentIndex(), 1);
}

INSTANTIATE_TEST_SUITE_P(Variants, SubmitVariants, testing::Values(PhonePage, TabletPage), VariantName);

} // namespace
