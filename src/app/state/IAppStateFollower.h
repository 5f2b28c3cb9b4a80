#pragma once

namespace penmark {

class ServerConfiguration;

// What the layers above the state keep in step with it. AppState changes its
// value first, then calls the registered follower (none registered: the
// change is all). The shared service objects (app/services/SharedServices)
// register the one implementation: the command client follows the server
// configuration, and the objects go with the application objects. The state
// itself knows no service. Main thread only.
class IAppStateFollower
{
public:
    virtual ~IAppStateFollower() = default;

    // A missing configuration, or one without server entries, was replaced by
    // the default one on reading. Must not throw (the reader only wanted the
    // configuration).
    virtual void ServerConfigurationDefaulted(const ServerConfiguration& configuration) = 0;
    // A configuration with server entries was set; failures reach the
    // setter's caller (the configuration stays set).
    virtual void ServerConfigurationSet(const ServerConfiguration& configuration) = 0;
    // AppState::ReleaseApplicationObjects ran: whatever needs the Qt
    // application goes now.
    virtual void ApplicationObjectsReleased() = 0;
};

} // namespace penmark
