#pragma once

#include <QString>

namespace penmark::push {

// What the messaging client is configured with. The values come with the
// deployment and the server configuration; the API key is a secret and is
// kept in memory only.
struct PushOptions
{
    // Identifier of this application at the messaging service.
    QString ApplicationId;
    // Identifier of the sender whose messages the application receives.
    QString SenderId;
    QString ApiKey;
};

} // namespace penmark::push
