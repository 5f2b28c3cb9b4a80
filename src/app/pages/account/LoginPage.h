#pragma once

#include "app/pages/account/LoginPageBase.h"

namespace penmark {

// The log-in page for the service's user name and password, shown after an
// HTTP 401. Saving stores them and replaces the application's request
// endpoint client by a new one for the current request's endpoint (nothing
// is replaced when there is no current request).
class LoginPage : public LoginPageBase
{
    Q_OBJECT

public:
    explicit LoginPage(QWidget* parent = nullptr);
    LoginPage(const QString& message, const QString& pendingRequestText, QWidget* parent = nullptr);
    ~LoginPage() override;

    static const QString MessageText;
    static const QString SaveFailedText;
};

} // namespace penmark
