#include "app/signing/SigningPageBase.h"

#include "app/foundation/AppLog.h"

namespace penmark {

SigningPageBase::SigningPageBase(SigningPageVariant variant, QWidget* parent)
    : ui::ContentPage(parent)
    , variant(variant)
{
    InitializeComponent();
}

SigningPageBase::~SigningPageBase() = default;

void SigningPageBase::InitializeComponent()
{
    static_cast<SigningPageElements&>(*this) = SigningPageLayout::Build(variant, this, *this);
}

void SigningPageBase::OnPreviewClicked()
{
    AppLog::Log(QStringLiteral("Signing page: preview requested"));
}

void SigningPageBase::ToggleAccepted()
{
    AppLog::Log(QStringLiteral("Signing page: acceptance tapped"));
}

void SigningPageBase::OnNoSignatureClicked()
{
    AppLog::Log(QStringLiteral("Signing page: no signature requested"));
}

void SigningPageBase::OnSignClicked()
{
    AppLog::Log(QStringLiteral("Signing page: signature requested"));
}

void SigningPageBase::SubmitWithoutSignature()
{
    AppLog::Log(QStringLiteral("Signing page: submission without signature confirmed"));
}

void SigningPageBase::OnConfirmPanelClosed()
{
    AppLog::Log(QStringLiteral("Signing page: confirmation panel closed"));
}

} // namespace penmark
