/*
 * Turns a failed document command into a kind, a text for the person and a follow-up step. Of
 * looks at the exception and at the sign-in text as it stands at that moment, and the object keeps
 * its own copy of the cause, so it can outlive the exception. Text changes nothing, while LeadOn
 * changes stored settings or the session.
 */
#include "app/pages/lists/ListFailure.h"

#include "app/foundation/AppLog.h"
#include "app/foundation/AppSettings.h"
#include "app/state/AppState.h"
#include "app/state/IAppNavigator.h"
#include "deployment/RequestKindTexts.h"
#include "platform/core/Error.h"
#include "platform/soap/ErrorCause.h"

#include <QStringList>

namespace penmark {

const QString ListFailure::ProxyAdvice =
    QStringLiteral("Enter the proxy's user name and password; then the documents are loaded again.");
const QString ListFailure::SessionAdvice =
    QStringLiteral("Your session has ended. Sign in again to see your documents.");

ListFailure::ListFailure(Kind kind, QString cause)
    : m_kind(kind)
    , m_cause(std::move(cause))
{
}

ListFailure ListFailure::Of(const std::exception& error)
{
    const QString cause = ErrorText(error);
    const auto* http = soap::FindCause<HttpError>(error);
    // Tested before the session, so a proxy refusal counts as Proxy even when nobody is signed in.
    // The cause is then the HTTP error's own text, not that of a failure wrapped around it.
    if (http && http->StatusCode() == 407)
        return ListFailure(Kind::Proxy, ErrorText(*http));
    // The command client ends a session the service says is over.
    if ((http && http->StatusCode() == 401) || AppState::SignInText().isEmpty())
        return ListFailure(Kind::Session, cause);
    return ListFailure(Kind::Other, cause);
}

QString ListFailure::Text(const QString& what, const QString& retryAdvice) const
{
    const QString advice = m_kind == Kind::Proxy ? ProxyAdvice : m_kind == Kind::Session ? SessionAdvice : retryAdvice;
    QStringList parts;
    // An empty part leaves no gap: without retry advice, an Other failure reads as two paragraphs,
    // `what` and the cause.
    for (const QString& part : {what, m_cause, advice}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join(QStringLiteral("\n\n"));
}

void ListFailure::LeadOn() const
{
    try {
        switch (m_kind) {
        case Kind::Proxy:
            // As on every road: one proxy serves them all.
            AppLog::Log(QStringLiteral("The proxy asks for credentials."));
            AppSettings::SetProxyPassword(QStringLiteral(""));
            AppSettings::SetProxyUserName(QStringLiteral(""));
            AppState::Navigator().ShowLoginPage(true, m_cause, deployment::kind::DocumentListKind);
            return;
        case Kind::Session:
            AppLog::Log(QStringLiteral("The command service did not accept the session; sign-in is offered again."));
            // Of takes an empty text for a finished session too. Here only a null one counts as
            // already cleared, so an empty text is still replaced by null.
            if (!AppState::SignInText().isNull())
                AppState::SetSignInText(QString());
            return;
        case Kind::Other:
            return;
        }
    } catch (const std::exception& error) {
        AppLog::Failure(QStringLiteral("The person could not be led on after a failed document command:"), error);
    }
}

} // namespace penmark
