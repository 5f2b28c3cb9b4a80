/*
 * Fills a shared login page base with one strategy: two settings keys, a callback that replaces
 * the current HTTP client, and the texts to show. Both constructors pass the same strategy and
 * differ only in the message and pending request text they hand on.
 */
#include "app/pages/account/LoginPage.h"

#include "app/foundation/RequestHolder.h"
#include "app/services/HeaderHttpClient.h"
#include "app/state/AppState.h"

namespace penmark {

const QString LoginPage::MessageText = QStringLiteral("The server asks for your user name and password.");
const QString LoginPage::SaveFailedText = QStringLiteral("The service credentials could not be saved:");

namespace {

void rebuildRequestClient()
{
    // Without a current request there is no endpoint to build a client for, so the present client
    // stays.
    const std::shared_ptr<RequestHolder> request = AppState::CurrentRequest();
    if (!request)
        return;
    // A new client offers the new credentials from its first call on.
    HeaderHttpClient::SetCurrent(std::make_shared<HeaderHttpClient>(request->Definition().RequestEndpoint()));
}

LoginPageBase::Strategy loginStrategy()
{
    return {settingsKeys::UserName, settingsKeys::Password, &rebuildRequestClient, LoginPage::MessageText,
            LoginPage::SaveFailedText};
}

} // namespace

LoginPage::LoginPage(QWidget* parent)
    : LoginPageBase(loginStrategy(), parent)
{
}

LoginPage::LoginPage(const QString& message, const QString& pendingRequestText, QWidget* parent)
    : LoginPageBase(loginStrategy(), message, pendingRequestText, parent)
{
}

LoginPage::~LoginPage() = default;

} // namespace penmark
