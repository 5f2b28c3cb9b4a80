#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace penmark {

// How the service operations tell the request endpoint about an identifier
// once the services took it: an item whose submission the signing service
// accepted, or a request whose certificate the registration service
// confirmed.
class RequestEndpointNotice
{
public:
    enum class Kind { Submitted, Registered };

    // The endpoint's answer (empty when it accepted), or nothing when the
    // application has no request endpoint client. Failures are thrown.
    using Function = std::function<QCoro::Task<std::optional<QString>>(Kind kind, QString identifier)>;

    // The application's request endpoint client, when one exists.
    static Function Default();
};

} // namespace penmark
