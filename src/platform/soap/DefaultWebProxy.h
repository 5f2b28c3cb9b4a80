#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace penmark::soap {

// The process's default web proxy, which every binding with
// UseDefaultWebProxy uses: the proxy at Address when one is set, otherwise
// Qt's application proxy (in the application: the system's proxy
// configuration, which the host switches on at start). Its credentials
// answer a proxy's request for authentication (HTTP 407); without them such
// a call fails with HttpError 407. Safe to use from any thread.
class DefaultWebProxy
{
public:
    struct Credential
    {
        QString UserName;
        QString Password;
    };

    static void SetAddress(const QUrl& address);
    static QUrl Address();

    static void SetCredentials(const QString& userName, const QString& password);
    static void ClearCredentials();
    static std::optional<Credential> Credentials();
};

} // namespace penmark::soap
