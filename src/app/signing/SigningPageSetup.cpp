/*
 * Picks the page class for a mode and copies a job's values into the page through the ISigningPage
 * setters. Filling also changes application-wide state, since the job and its first item become
 * the current ones in AppState. Parts a job may lack, such as its address, document record,
 * configuration or items, are read once at the top and replaced by a fallback or skipped where
 * they are missing.
 */
#include "app/signing/SigningPageSetup.h"

#include "app/foundation/RequestHolder.h"
#include "app/foundation/ServerConfiguration.h"
#include "app/signing/SigningPage.h"
#include "app/signing/SigningPage2.h"
#include "app/state/AppState.h"
#include "platform/core/Error.h"
#include "service_client/contracts/Service1Record17.h"

namespace penmark {

const QString SigningPageSetup::DateFormat = QStringLiteral("yyyy-MM-dd HH:mm");
const QString SigningPageSetup::NoSenderText = QStringLiteral("not named");

std::unique_ptr<ISigningPage> SigningPageSetup::Create(int signingPageMode)
{
    if (signingPageMode == 1)
        return std::make_unique<SigningPage>();
    return std::make_unique<SigningPage2>();
}

void SigningPageSetup::Fill(ISigningPage& page, std::shared_ptr<Service1Record17> job,
                            std::shared_ptr<RequestHolder> request, const QByteArray& document,
                            const QString& jobResponse)
{
    // Checked before anything is set, so a null job leaves both the page and AppState as they
    // were.
    if (!job)
        throw Error(QStringLiteral("There is no signing job to show."));
    const auto address = job->Value008();
    const auto documentRecord = job->Document();
    const auto configuration = job->Value003();
    const auto items = job->SigningItems();
    // Null for a missing list as well as an empty one; the steps that need an item test this
    // pointer.
    const auto first = items && !items->isEmpty() ? items->at(0) : nullptr;

    page.SetJobResponse(jobResponse);
    AppState::SetCurrentJob(job);
    // For a job without items the current item identifier keeps its earlier value.
    if (first)
        AppState::SetCurrentItemId(first->Id());
    page.SetDocumentBytes(document);
    page.SetJobText(job->Value165());
    page.SetDetailText3(job->Value009().ToQDateTime().toString(DateFormat));
    // A request that names no sender (one kept on the device) says so
    // rather than leaving the caption without a value.
    const QString sender = address ? address->Value024() : QString();
    page.SetDetailText1(sender.isEmpty() ? NoSenderText : sender);
    page.SetOptionalText1(job->Value001());
    page.SetHeaderText(documentRecord ? documentRecord->Value024() : QString());
    page.SetRequest(request);
    // Without a request the delay is -1, whereas a request passes its own number on, even 0.
    page.SetReturnDelaySeconds(request ? request->Definition().Number10() : -1);
    if (first) {
        page.SetOptionalText2(first->Value039());
        page.SetDetailText2(first->Value058());
    }
    // The && binds before the ?:, so a job without an address gets the local text.
    page.SetSummaryText2(address && address->Value031() ? SigningPageLayout::SummaryOnlineText
                                                        : SigningPageLayout::SummaryLocalText);
    // The job keeps the whole configuration text it was fetched with; the
    // page names its server.
    page.SetSummaryText1(configuration ? ServerConfiguration::NameOf(configuration->Value027()) : QString());
}

} // namespace penmark
