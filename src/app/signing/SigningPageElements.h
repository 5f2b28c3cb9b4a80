#pragma once

class QLabel;
class QPushButton;
class QWidget;

namespace penmark {

class PdfView;

namespace ui {
class ActivityIndicator;
class Overlay;
} // namespace ui

// The named elements that both signing page variants have, with the page
// property each one shows. SigningPageLayout builds them.
struct SigningPageElements
{
    // Root column of the page content (vertical, no spacing); takes the
    // safe-area padding when the page appears.
    QWidget* ContentStack = nullptr;
    // Value of the header line (HeaderText).
    QLabel* HeaderValueLabel = nullptr;
    // Values of the three detail pairs (DetailText1..3).
    QLabel* DetailValueLabel1 = nullptr;
    QLabel* DetailValueLabel2 = nullptr;
    QLabel* DetailValueLabel3 = nullptr;
    // The two optional pairs: shown only while their text (OptionalText1,
    // OptionalText2) is not empty.
    QLabel* OptionalCaptionLabel1 = nullptr;
    QLabel* OptionalValueLabel1 = nullptr;
    QLabel* OptionalCaptionLabel2 = nullptr;
    QLabel* OptionalValueLabel2 = nullptr;
    // Values of the two summary pairs (SummaryText1, SummaryText2).
    QLabel* SummaryValueLabel1 = nullptr;
    QLabel* SummaryValueLabel2 = nullptr;
    // The message line under the details (state of the signing run).
    QLabel* MessageLabel = nullptr;
    // The job's document (DocumentBytes); its native widget comes from the
    // renderer registry.
    PdfView* DocumentView = nullptr;
    // Tappable row with the check image and the text to accept.
    QWidget* AcceptRow = nullptr;
    // The check image (shows the checked or unchecked image by Accepted).
    QLabel* AcceptImage = nullptr;
    // The current item's acceptance text.
    QLabel* AcceptLabel = nullptr;
    // Asks for submitting without a signature (opens ConfirmPanel).
    QPushButton* NoSignatureButton = nullptr;
    // Opens the signature capture; enabled only while Accepted.
    QPushButton* SignButton = nullptr;
    // Full-page confirmation panel over the content, hidden at first; blocks
    // input to the content while shown.
    ui::Overlay* ConfirmPanel = nullptr;
    // Busy overlay over everything (content and panel), hidden at first.
    ui::Overlay* BusyOverlay = nullptr;
    // The spinner in the busy overlay, not running at first.
    ui::ActivityIndicator* BusyIndicator = nullptr;
};

} // namespace penmark
