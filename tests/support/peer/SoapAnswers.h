#pragma once

#include "peer/PeerResponse.h"

#include <QString>

namespace penmark::peer {

// SOAP 1.1 answers of the services' operations, in the form the clients read:
//
//   <s:Envelope xmlns:s="..." xmlns:i="XML Schema instance">
//     <s:Body><o:NAMEResponse xmlns:o="service namespace">
//       <o:NAMEResult xmlns="content namespace">CONTENT</o:NAMEResult>
//     </o:NAMEResponse></s:Body></s:Envelope>
//
// CONTENT is XML text placed as it is: a text (escaped by the caller), a
// number, or a record's member elements, which then need no namespace of
// their own.
class SoapAnswers
{
public:
    static PeerResponse Result(const QString& operation, const QString& serviceNamespace, const QString& content,
                               const QString& contentNamespace = QString());
    // A result element marked nil.
    static PeerResponse NilResult(const QString& operation, const QString& serviceNamespace);
    // A response without a result element.
    static PeerResponse NoResult(const QString& operation, const QString& serviceNamespace);
    // An s:Fault with HTTP status 500 (detail: XML text placed as it is,
    // no detail element when empty).
    static PeerResponse Fault(const QString& code, const QString& faultString, const QString& detail = QString());

    // An envelope around body content.
    static QByteArray Envelope(const QString& body);
    // Text with &, < and > escaped for element content.
    static QString Escaped(const QString& text);
};

} // namespace penmark::peer
