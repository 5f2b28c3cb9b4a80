/*
 * Fixes the shared signing page to its Tablet variant.
 */
#include "app/signing/SigningPage2.h"

namespace penmark {

SigningPage2::SigningPage2(QWidget* parent)
    : SigningPageBase(SigningPageVariant::Tablet, parent)
{
}

SigningPage2::~SigningPage2() = default;

} // namespace penmark
