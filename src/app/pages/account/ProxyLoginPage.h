#pragma once

#include "app/pages/account/LoginPageBase.h"

namespace penmark {

// The log-in page for the proxy's user name and password, shown after an
// HTTP 407. Saving stores them and gives them to the process's default web
// proxy, so that the clients already made use them too; the request
// endpoint client is not replaced.
class ProxyLoginPage : public LoginPageBase
{
    Q_OBJECT

public:
    explicit ProxyLoginPage(QWidget* parent = nullptr);
    ProxyLoginPage(const QString& message, const QString& pendingRequestText, QWidget* parent = nullptr);
    ~ProxyLoginPage() override;

    static const QString MessageText;
    static const QString SaveFailedText;
};

} // namespace penmark
