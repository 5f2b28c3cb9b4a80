/*
 * Keeps one process-wide proxy address and one optional credential behind a single mutex. Setters
 * and getters lock it for each access, and getters return copies, so a caller's value stays as it
 * was when another thread changes the setting.
 */
#include "platform/soap/DefaultWebProxy.h"

#include <QMutex>
#include <QMutexLocker>

namespace penmark::soap {

namespace {

struct State
{
    QMutex mutex;
    QUrl address;
    std::optional<DefaultWebProxy::Credential> credential;
};

State& state()
{
    // Constructed on first use, which C++ guarantees happens once even when several threads arrive
    // together.
    static State instance;
    return instance;
}

} // namespace

void DefaultWebProxy::SetAddress(const QUrl& address)
{
    QMutexLocker lock(&state().mutex);
    state().address = address;
}

QUrl DefaultWebProxy::Address()
{
    QMutexLocker lock(&state().mutex);
    return state().address;
}

void DefaultWebProxy::SetCredentials(const QString& userName, const QString& password)
{
    QMutexLocker lock(&state().mutex);
    state().credential = Credential{userName, password};
}

void DefaultWebProxy::ClearCredentials()
{
    QMutexLocker lock(&state().mutex);
    state().credential.reset();
}

std::optional<DefaultWebProxy::Credential> DefaultWebProxy::Credentials()
{
    QMutexLocker lock(&state().mutex);
    return state().credential;
}

} // namespace penmark::soap
