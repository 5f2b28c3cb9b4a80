#pragma once

#include <QString>
#include <QUrl>

namespace penmark::soap {

// The address of a service endpoint: an absolute http or https address,
// used as it is (no path is appended).
class EndpointAddress
{
public:
    // Throws penmark::Error when the text is not an absolute address.
    explicit EndpointAddress(const QString& uri);

    const QUrl& Uri() const { return m_uri; }

private:
    QUrl m_uri;
};

} // namespace penmark::soap
