/*
 * Lets a network access manager use cookies that live in a replaceable, shareable container. The
 * jar from CreateJar stores none itself: it asks the manager for its container on every call, so
 * SetContainer takes effect without a new jar. The jar holds a reference to its manager, which
 * must therefore outlive it.
 */
#include "platform/soap/CookieContainer.h"

namespace penmark::soap {

namespace {

// Forwards a network access manager's cookies to the manager's container of
// the moment.
class ForwardingJar : public QNetworkCookieJar
{
public:
    explicit ForwardingJar(CookieContainerManager& manager)
        : m_manager(manager)
    {
    }

    QList<QNetworkCookie> cookiesForUrl(const QUrl& url) const override
    {
        const auto& container = m_manager.Container();
        return container ? container->GetCookies(url) : QList<QNetworkCookie>();
    }

    bool setCookiesFromUrl(const QList<QNetworkCookie>& cookies, const QUrl& url) override
    {
        const auto& container = m_manager.Container();
        // Without a container, received cookies are dropped and false reports that nothing was
        // stored.
        if (!container)
            return false;
        container->Add(url, cookies);
        return true;
    }

private:
    CookieContainerManager& m_manager;
};

} // namespace

CookieContainer::CookieContainer() = default;

CookieContainer::~CookieContainer() = default;

QList<QNetworkCookie> CookieContainer::GetCookies(const QUrl& url) const
{
    return m_jar.cookiesForUrl(url);
}

void CookieContainer::Add(const QUrl& url, const QList<QNetworkCookie>& cookies)
{
    m_jar.setCookiesFromUrl(cookies, url);
}

CookieContainerManager::CookieContainerManager()
    : m_container(std::make_shared<CookieContainer>())
{
}

void CookieContainerManager::SetContainer(std::shared_ptr<CookieContainer> container)
{
    m_container = std::move(container);
}

QNetworkCookieJar* CookieContainerManager::CreateJar()
{
    // Returned without a parent; QNetworkAccessManager::setCookieJar takes ownership of it.
    return new ForwardingJar(*this);
}

} // namespace penmark::soap
