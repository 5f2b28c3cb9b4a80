/*
 * Holds the process's command client and service access object, and passes configuration changes
 * on to the command client. One static object owns both and is also the follower that AppState
 * notifies, so each accessor goes through shared() first, which makes sure the registration
 * stands. Releasing destroys both objects, and the next accessor call builds new ones.
 */
#include "app/services/SharedServices.h"

#include "app/foundation/AppLog.h"
#include "app/foundation/ServerConfiguration.h"
#include "app/services/RestServiceClient.h"
#include "app/services/ServiceAccess.h"
#include "app/state/AppState.h"
#include "app/state/IAppStateFollower.h"
#include "deployment/ServerConfigTexts.h"
#include "deployment/ShellTexts.h"
#include "platform/core/Error.h"

#include <memory>

namespace penmark {

namespace {

// The two option values of the first server entry that the command client
// takes. Throws when the configuration has no entry or lacks an option.
void configureRestClient(RestServiceClient& client, const ServerConfiguration& configuration)
{
    const ServiceEntry& first = configuration.At(0);
    client.SetBaseAddress(first.Option(deployment::serverconfig::CommandAddress));
    client.SetOptionText(first.Option(deployment::serverconfig::CommandOption));
}

class Shared final : public IAppStateFollower
{
public:
    std::unique_ptr<RestServiceClient> restClient;
    std::unique_ptr<ServiceAccess> access;

    void ServerConfigurationDefaulted(const ServerConfiguration& configuration) override
    {
        // Without a client there is nothing to update, and the change is not remembered here.
        if (!restClient)
            return;
        try {
            // The built-in values go in first, so an option the configuration lacks finds a
            // default already in place. A failure is only logged, since falling back must not fail
            // the reader.
            restClient->SetBaseAddress(deployment::DefaultCommandAddress);
            restClient->SetOptionText(deployment::DefaultCommandOptionText);
            configureRestClient(*restClient, configuration);
        } catch (const std::exception& error) {
            AppLog::Log(QStringLiteral("The command client keeps its defaults: ") + ErrorText(error));
        }
    }

    void ServerConfigurationSet(const ServerConfiguration& configuration) override
    {
        // Unlike the fallback above, nothing is caught here: a missing option reaches whoever set
        // the configuration.
        if (restClient)
            configureRestClient(*restClient, configuration);
    }

    void ApplicationObjectsReleased() override
    {
        // Pointers handed out earlier by RestClient() and Access() dangle from here on, so callers
        // should fetch them anew rather than keep them.
        access.reset();
        restClient.reset();
    }
};

// The shared objects, registered with the state on first use.
Shared& shared()
{
    static Shared objects;
    // Compared on each use, not just the first, so the registration is restored if another
    // follower, or none, has taken its place.
    if (AppState::Follower() != &objects)
        AppState::SetFollower(&objects);
    return objects;
}

} // namespace

RestServiceClient* SharedServices::RestClient()
{
    Shared& objects = shared();
    if (!objects.restClient)
        objects.restClient = std::make_unique<RestServiceClient>();
    return objects.restClient.get();
}

ServiceAccess* SharedServices::Access()
{
    Shared& objects = shared();
    if (!objects.access)
        objects.access = std::make_unique<ServiceAccess>();
    return objects.access.get();
}

} // namespace penmark
