#pragma once

namespace penmark {

namespace ui {
class ContentPage;
}

// A signing page as the code around it sees it, whichever variant it is
// (SigningPage on phones, SigningPage2 elsewhere). The layout wires the
// elements' events to the hooks below.
class ISigningPage
{
public:
    virtual ~ISigningPage() = default;

    // The page itself.
    virtual ui::ContentPage* Page() = 0;

    // Event hooks of the page's elements.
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
