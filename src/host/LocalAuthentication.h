#pragma once

#include "app/foundation/ILocalAuthentication.h"

#include <QString>
#include <QStringList>

#include <chrono>

namespace penmark::host {

// Owner authentication on the desktop through the policy service: the
// policy checker (pkcheck) asks the user to authenticate as themselves for
// the application's owner-authentication action. Where no checker is
// installed, or the policy service cannot evaluate the action (it is not
// installed, or no authentication agent runs), the answer is false without
// any prompt.
class LocalAuthentication : public ILocalAuthentication
{
public:
    // The checker found on the search path and the deployment's action.
    LocalAuthentication();
    // A given checker program (tests pass a stand-in) and action.
    LocalAuthentication(QString program, QString actionId);

    QCoro::Task<bool> AuthenticateOwnerAsync() override;

    // Whether the policy can be evaluated at all (a checker is installed).
    bool CanEvaluatePolicy() const;
    // The fixed argument list handed to the checker (no shell involved).
    QStringList CheckerArguments() const;

    // How long the user has to answer the prompt.
    std::chrono::milliseconds Timeout{std::chrono::minutes(5)};

private:
    QString m_program;
    QString m_actionId;
};

} // namespace penmark::host
