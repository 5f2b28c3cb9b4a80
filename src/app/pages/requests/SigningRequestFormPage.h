#pragma once

#include "platform/ui/ContentPage.h"

namespace penmark {

// The form that prepares a signing request for up to two persons.
//
// First form: an empty page; the form comes with its own work.
class SigningRequestFormPage : public ui::ContentPage
{
    Q_OBJECT

public:
    explicit SigningRequestFormPage(QWidget* parent = nullptr);
    ~SigningRequestFormPage() override;
};

} // namespace penmark
