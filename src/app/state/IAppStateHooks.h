#pragma once

#include <QString>

namespace penmark {

// What happens beyond storing when one of the shared texts that the root page
// shows is set. AppState stores the value first, then calls the registered
// hooks (none registered: storing is all). The shell registers the one
// implementation, which brings the root page in line; the state itself knows
// no page. Main thread only.
class IAppStateHooks
{
public:
    virtual ~IAppStateHooks() = default;

    // After AppState::SetSignInText; a failure is logged by the state and
    // goes no further.
    virtual void SignInTextSet(const QString& text) = 0;
    // After AppState::SetAccountText; failures reach the setter's caller.
    virtual void AccountTextSet(const QString& text) = 0;
    // After AppState::SetHeaderText; failures reach the setter's caller.
    virtual void HeaderTextSet(const QString& text) = 0;
};

} // namespace penmark
