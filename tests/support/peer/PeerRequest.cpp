/*
 * Finds headers of a received request by name and reads the SOAP action through the same lookup.
 */
#include "peer/PeerRequest.h"

namespace penmark::peer {

QByteArray PeerRequest::Header(const QByteArray& name) const
{
    for (const auto& header : Headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return QByteArray();
}

QString PeerRequest::SoapAction() const
{
    QByteArray action = Header("SOAPAction").trimmed();
    // Needs two characters, so that a lone quote is not taken for a pair.
    if (action.size() >= 2 && action.startsWith('"') && action.endsWith('"'))
        action = action.mid(1, action.size() - 2);
    return QString::fromUtf8(action);
}

} // namespace penmark::peer
