#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>

#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace penmark::soap {

// The network access managers that the calls of one thread share, so that
// calls to the same service go over one kept-alive connection (and its TLS
// session) instead of a new TCP and TLS handshake each.
//
// Calls share a manager only when they would set it up alike: the same
// purpose (which says how the manager answers challenges) and the same
// authorities trusted beside the system's roots. Qt hands a kept-alive
// connection to any later request for the same host, port and proxy, whatever
// that request trusts; keying by the authorities means a connection made
// under one trust never carries a call made under another (a changed
// deployment configuration gets a manager, and connections, of its own).
//
// A manager that met a challenge (HTTP 401 or 407, from the server or a
// proxy) is retired at once: Qt keeps what answered a challenge (credentials
// in its cache, an authenticated connection that would send them again
// unasked), and no later call may use that. Calls already holding it finish
// on it; the next call gets a new manager. The same goes for Retire().
//
// Managers of a thread are deleted when the last holder lets go after the
// thread ended, or, in the main thread, when the application object goes.
class ManagerPool
{
public:
    using SetUp = std::function<void(QNetworkAccessManager&)>;

    // The shared manager of this thread for `purpose` and `authorities`,
    // made (and handed to `setUp` once, to connect its handlers) when there
    // is none yet.
    static std::shared_ptr<QNetworkAccessManager> Get(const QString& purpose,
                                                      const QList<QSslCertificate>& authorities, const SetUp& setUp);

    // Takes `manager` out of the pool of this thread: later calls get a new
    // one. Holders keep it as long as they hold it.
    static void Retire(const QNetworkAccessManager* manager);
};

} // namespace penmark::soap
