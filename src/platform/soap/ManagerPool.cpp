/*
 * Get looks up the calling thread's table by a key built from the purpose and the certificate
 * digests; on a miss it makes a manager, connects the retiring handlers, runs setUp and stores the
 * result. The table and the callers share ownership, so Retire drops just the table's reference.
 * The thread's closing flag tells the deleter how to free a manager when the last reference goes.
 */
#include "platform/soap/ManagerPool.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QNetworkProxy>
#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <mutex>

namespace penmark::soap {

namespace {

// The managers of one thread by key. Once the thread (or, in the main
// thread, the application object) ends, managers are deleted at once
// instead of later: no event loop is left to do it.
thread_local bool closing = false;

struct ThreadManagers
{
    QHash<QString, std::shared_ptr<QNetworkAccessManager>> byKey;

    ~ThreadManagers() { Close(); }

    void Close()
    {
        // Set before clear(), which may drop last references: the deleter reads the flag.
        closing = true;
        byKey.clear();
    }
};

ThreadManagers& managers()
{
    thread_local ThreadManagers local;
    return local;
}

void closeMainThreadManagers()
{
    managers().Close();
}

QString keyOf(const QString& purpose, const QList<QSslCertificate>& authorities)
{
    QStringList digests;
    digests.reserve(authorities.size());
    for (const QSslCertificate& authority : authorities)
        digests.append(QString::fromLatin1(authority.digest(QCryptographicHash::Sha256).toHex()));
    // Order and repetition must not split the pool: for one purpose, the authorities B, A, B give
    // the same key as A, B.
    std::sort(digests.begin(), digests.end());
    digests.erase(std::unique(digests.begin(), digests.end()), digests.end());
    return purpose + u'|' + digests.join(u',');
}

bool challenged(const QNetworkReply& reply)
{
    // Without an HTTP status the attribute is invalid and toInt() gives 0, so the error code
    // decides.
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status == 401 || status == 407 || reply.error() == QNetworkReply::AuthenticationRequiredError
           || reply.error() == QNetworkReply::ProxyAuthenticationRequiredError;
}

} // namespace

std::shared_ptr<QNetworkAccessManager> ManagerPool::Get(const QString& purpose,
                                                        const QList<QSslCertificate>& authorities, const SetUp& setUp)
{
    ThreadManagers& local = managers();
    const QString key = keyOf(purpose, authorities);
    if (const auto found = local.byKey.constFind(key); found != local.byKey.cend())
        return *found;

    // Registered from the application's thread, because the post routine closes the table of the
    // thread it runs in.
    static std::once_flag mainThreadCleanup;
    if (QCoreApplication* application = QCoreApplication::instance();
        application && application->thread() == QThread::currentThread())
        std::call_once(mainThreadCleanup, [] { qAddPostRoutine(closeMainThreadManagers); });

    // Deleted from the event loop: the last holder may let go inside one of
    // the manager's own signals.
    std::shared_ptr<QNetworkAccessManager> manager(new QNetworkAccessManager, [](QNetworkAccessManager* done) {
        if (closing || !QCoreApplication::instance())
            delete done;
        else
            done->deleteLater();
    });
    // The handlers capture the plain pointer; a shared one would make the manager keep itself
    // alive.
    QNetworkAccessManager* raw = manager.get();
    QObject::connect(raw, &QNetworkAccessManager::authenticationRequired, raw, [raw] { Retire(raw); });
    QObject::connect(raw, &QNetworkAccessManager::proxyAuthenticationRequired, raw, [raw] { Retire(raw); });
    QObject::connect(raw, &QNetworkAccessManager::finished, raw, [raw](QNetworkReply* reply) {
        if (challenged(*reply))
            Retire(raw);
    });
    if (setUp)
        setUp(*manager);
    // Stored after setUp, so a manager whose setUp throws does not enter the pool.
    local.byKey.insert(key, manager);
    return manager;
}

void ManagerPool::Retire(const QNetworkAccessManager* manager)
{
    // A manager no longer in the table is simply not found, so several handlers may retire it for
    // one challenge.
    ThreadManagers& local = managers();
    for (auto it = local.byKey.begin(); it != local.byKey.end(); ++it) {
        if (it->get() == manager) {
            local.byKey.erase(it);
            return;
        }
    }
}

} // namespace penmark::soap
