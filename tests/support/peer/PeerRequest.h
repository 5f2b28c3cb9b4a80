#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace penmark::peer {

// One request the peer received, as it came: method, path (with its query),
// headers in order, body.
struct PeerRequest
{
    QByteArray Method;
    QString Path;
    QList<QPair<QByteArray, QByteArray>> Headers;
    QByteArray Body;

    // The first header of that name (case-insensitive); null when absent.
    QByteArray Header(const QByteArray& name) const;
    // The SOAPAction header without its quotes; empty when absent.
    QString SoapAction() const;
};

} // namespace penmark::peer
