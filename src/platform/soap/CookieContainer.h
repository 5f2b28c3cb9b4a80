#pragma once

#include <QList>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QUrl>

#include <memory>

namespace penmark::soap {

// The cookies a client keeps between its calls, by address. A container may
// be given to several clients, which then share their cookies.
class CookieContainer
{
public:
    CookieContainer();
    ~CookieContainer();

    QList<QNetworkCookie> GetCookies(const QUrl& url) const;
    void Add(const QUrl& url, const QList<QNetworkCookie>& cookies);

private:
    QNetworkCookieJar m_jar;
};

// The cookie feature of a channel whose binding allows cookies: the
// container its calls use, which can be replaced.
class CookieContainerManager
{
public:
    CookieContainerManager();

    const std::shared_ptr<CookieContainer>& Container() const { return m_container; }
    void SetContainer(std::shared_ptr<CookieContainer> container);

    // A cookie jar for a network access manager that keeps its cookies in
    // this manager's current container. The caller owns it.
    QNetworkCookieJar* CreateJar();

private:
    std::shared_ptr<CookieContainer> m_container;
};

} // namespace penmark::soap
