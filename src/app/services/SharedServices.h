#pragma once

namespace penmark {

class RestServiceClient;
class ServiceAccess;

// The application's one JSON command client and one service access object.
// Each is made on first use (they need the Qt application) and lives until
// AppState::ReleaseApplicationObjects; the next use makes a new one.
//
// The command client follows the server configuration in AppState: setting
// one with server entries gives the client the first entry's command address
// and second text (a configuration lacking them fails the setter); reading a
// missing or empty one puts the client back at its built-in defaults and
// then takes what the default configuration names. The state tells these
// through IAppStateFollower, which the first use here registers.
//
// The shell forwards to these (App::RestClient(), App::Access()). Main thread
// only.
class SharedServices
{
public:
    static RestServiceClient* RestClient();
    static ServiceAccess* Access();
};

} // namespace penmark
