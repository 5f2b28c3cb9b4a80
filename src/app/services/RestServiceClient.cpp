#include "app/services/RestServiceClient.h"

#include "deployment/ShellTexts.h"
#include "platform/core/Error.h"

#include <QUrl>

namespace penmark {

RestServiceClient::RestServiceClient()
    : baseAddress(deployment::DefaultCommandAddress), optionText(deployment::DefaultCommandOptionText)
{
}

QString RestServiceClient::BaseAddress() const
{
    return baseAddress;
}

void RestServiceClient::SetBaseAddress(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        throw Error(QStringLiteral("The command endpoint address is not an absolute web address."));
    baseAddress = address;
}

QString RestServiceClient::OptionText() const
{
    return optionText;
}

void RestServiceClient::SetOptionText(const QString& text)
{
    optionText = text;
}

} // namespace penmark
