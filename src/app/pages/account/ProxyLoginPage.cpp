/*
 * Supplies the proxy variant of the credentials card: both constructors pass the same Strategy to
 * LoginPageBase, which does all the work.
 */
#include "app/pages/account/ProxyLoginPage.h"

#include "app/services/ServiceAccess.h"

namespace penmark {

const QString ProxyLoginPage::MessageText = QStringLiteral("The proxy asks for your user name and password.");
const QString ProxyLoginPage::SaveFailedText = QStringLiteral("The proxy credentials could not be saved:");

namespace {

LoginPageBase::Strategy proxyStrategy()
{
    // The values follow the order of Strategy's fields. Both settings have the same type, so
    // swapping them would compile and store each text under the other's key.
    return {settingsKeys::ProxyUserName, settingsKeys::ProxyPassword, &ServiceAccess::ApplyProxyCredentials,
            ProxyLoginPage::MessageText, ProxyLoginPage::SaveFailedText};
}

} // namespace

ProxyLoginPage::ProxyLoginPage(QWidget* parent)
    : LoginPageBase(proxyStrategy(), parent)
{
}

ProxyLoginPage::ProxyLoginPage(const QString& message, const QString& pendingRequestText, QWidget* parent)
    : LoginPageBase(proxyStrategy(), message, pendingRequestText, parent)
{
}

ProxyLoginPage::~ProxyLoginPage() = default;

} // namespace penmark
