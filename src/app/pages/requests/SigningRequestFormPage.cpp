#include "app/pages/requests/SigningRequestFormPage.h"

namespace penmark {

SigningRequestFormPage::SigningRequestFormPage(QWidget* parent)
    : ContentPage(parent)
{
}

SigningRequestFormPage::~SigningRequestFormPage() = default;

} // namespace penmark
