#pragma once

#include <QCoroTask>

namespace penmark {

// Owner authentication of the platform, found through
// penmark::ui::DependencyService.
class ILocalAuthentication
{
public:
    virtual ~ILocalAuthentication() = default;

    // Asks the device's owner to prove who they are. True only when they did;
    // false when they declined or failed, or when the platform cannot ask.
    virtual QCoro::Task<bool> AuthenticateOwnerAsync() = 0;
};

} // namespace penmark
