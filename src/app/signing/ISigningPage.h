#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace penmark {

class RequestHolder;
class StoredRequest;

namespace ui {
class ContentPage;
}

// A signing page as the code around it sees it, whichever variant it is
// (SigningPage on phones, SigningPage2 elsewhere; SigningPageSetup makes
// either and fills it from a job).
//
// The creator makes the page, sets the values below (AppState::CurrentJob()
// must hold the job by then), calls ShowCurrentItem and then UpdateHeader,
// and makes the page the root of the navigation page that becomes the main
// page. From there the page works through the job's items on its own: it
// manages AppState::IsBusy() and, at the end of the job, returns to the
// calling application, to the root page's documents, or stays open.
class ISigningPage
{
public:
    virtual ~ISigningPage() = default;

    // The page itself.
    virtual ui::ContentPage* Page() = 0;

    // ---- Values the creator sets before the page is shown ----------------------------------
    // The value that came with the job (kept with the job's local record).
    virtual void SetJobResponse(const QString& value) = 0;
    // The PDF document shown, previewed and, on the local route, stamped.
    virtual void SetDocumentBytes(const QByteArray& document) = 0;
    // The job's text (its Value165), handed on by the submit flow.
    virtual void SetJobText(const QString& text) = 0;
    // The request that steers the page (its configuration, its first
    // number as the alert gate).
    virtual void SetRequest(std::shared_ptr<RequestHolder> request) = 0;
    // What the end of the job does: > 0 return to the caller after that
    // many seconds, 0 at once, < 0 stay on the page.
    virtual void SetReturnDelaySeconds(int seconds) = 0;
    virtual void SetHeaderText(const QString& text) = 0;
    virtual void SetDetailText1(const QString& text) = 0;
    // The current item's title.
    virtual void SetDetailText2(const QString& text) = 0;
    // The job's date, formatted.
    virtual void SetDetailText3(const QString& text) = 0;
    virtual void SetSummaryText1(const QString& text) = 0;
    virtual void SetSummaryText2(const QString& text) = 0;
    // Shown with their captions only when not empty.
    virtual void SetOptionalText1(const QString& text) = 0;
    virtual void SetOptionalText2(const QString& text) = 0;
    // A job whose local record is stored already: the page resumes at the
    // first item without a prepared entry and adds its entries to `record`.
    // Set both before the page is shown for the first time.
    virtual void SetLocalRoute(bool on) = 0;
    virtual void SetLocalRecord(const std::optional<StoredRequest>& record) = 0;

    // ---- Preparation, called once in this order after the values ---------------------------
    // Shows the job's texts, the document and the current item's acceptance
    // text. Throws when an element cannot be shown.
    virtual void ShowCurrentItem() = 0;
    // The message line for the job, the buttons and the current title.
    virtual void UpdateHeader() = 0;

    // ---- Event hooks of the page's elements (the layout wires them) ------------------------
    // The preview button: shows the document full-page.
    virtual void OnPreviewClicked() = 0;
    // A tap on the accept row: accepts or withdraws the acceptance.
    virtual void ToggleAccepted() = 0;
    // The no-signature button: opens the confirmation panel.
    virtual void OnNoSignatureClicked() = 0;
    // The sign button: opens the signature capture.
    virtual void OnSignClicked() = 0;
    // The confirming panel button: submits the item without a signature.
    virtual void SubmitWithoutSignature() = 0;
    // The other panel button: closes the confirmation panel.
    virtual void OnConfirmPanelClosed() = 0;
};

} // namespace penmark
