/*
 * Fixes the shared signing page to its Phone variant.
 */
#include "app/signing/SigningPage.h"

namespace penmark {

SigningPage::SigningPage(QWidget* parent)
    : SigningPageBase(SigningPageVariant::Phone, parent)
{
}

SigningPage::~SigningPage() = default;

} // namespace penmark
