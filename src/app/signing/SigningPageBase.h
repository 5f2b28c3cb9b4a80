#pragma once

#include "app/signing/ISigningPage.h"
#include "app/signing/SigningPageElements.h"
#include "app/signing/SigningPageLayout.h"
#include "platform/ui/ContentPage.h"

namespace penmark {

// What both signing page variants share: the named elements of their
// layout (SigningPageElements, built by SigningPageLayout) and the event
// hooks the layout wires. The hooks only log for now; the signing run fills
// them in.
class SigningPageBase : public ui::ContentPage, public ISigningPage, public SigningPageElements
{
    Q_OBJECT

public:
    ~SigningPageBase() override;

    SigningPageVariant Variant() const { return variant; }

    // ISigningPage
    ui::ContentPage* Page() override { return this; }
    void OnPreviewClicked() override;
    void ToggleAccepted() override;
    void OnNoSignatureClicked() override;
    void OnSignClicked() override;
    void SubmitWithoutSignature() override;
    void OnConfirmPanelClosed() override;

protected:
    // Builds the variant's layout (InitializeComponent).
    explicit SigningPageBase(SigningPageVariant variant, QWidget* parent = nullptr);

private:
    void InitializeComponent();

    SigningPageVariant variant;
};

} // namespace penmark
