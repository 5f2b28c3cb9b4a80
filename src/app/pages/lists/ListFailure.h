#pragma once

#include <QString>

#include <exception>

namespace penmark {

// What a failed command of the document lists means for the person, read
// from the failure (its nested causes included):
//
// - Proxy: the proxy asks for credentials (HTTP 407). The stored proxy
//   credentials go and the proxy log-in page opens; saving there brings the
//   root page back with its documents loaded again.
// - Session: the session is over: the command service refused it (HTTP 401)
//   or ended it (nobody is signed in any more). The session goes, so the
//   root page offers the sign-in again.
// - Other: anything else (the service cannot be reached, answered an HTTP
//   error or an error text, ...).
//
// The cause is the failure's own message, so every page words one failure
// alike.
class ListFailure
{
public:
    enum class Kind
    {
        Proxy,
        Session,
        Other,
    };

    static ListFailure Of(const std::exception& error);

    Kind FailureKind() const { return m_kind; }
    const QString& Cause() const { return m_cause; }

    // `what` failed, then the cause, then what the person can do (for Other,
    // `retryAdvice` when given), one paragraph each.
    QString Text(const QString& what, const QString& retryAdvice = QString()) const;

    // Leads the person on as the class comment says (Proxy, Session); Other
    // does nothing. Its own failures are logged.
    void LeadOn() const;

    // What the person can do, per kind.
    static const QString ProxyAdvice;
    static const QString SessionAdvice;

private:
    ListFailure(Kind kind, QString cause);

    Kind m_kind;
    QString m_cause;
};

} // namespace penmark
