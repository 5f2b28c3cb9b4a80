#pragma once

#include "platform/soap/DataContractXml.h"
#include "platform/soap/OperationDescription.h"

#include <QByteArray>
#include <QLatin1String>
#include <QList>

namespace penmark::soap {

// Namespace of SOAP 1.1 envelopes.
inline constexpr QLatin1String SoapEnvelopeNamespace{"http://schemas.xmlsoap.org/soap/envelope/"};

// The SOAP 1.1 messages of an operation:
//
//   <s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/">
//     <s:Body>
//       <o:Request xmlns:o="service namespace" xmlns:i="XML Schema instance">
//         <o:text>...</o:text>                    a text, an integer, a boolean
//         <o:nothing i:nil="true"/>              a null text, record or list
//         <o:record xmlns="contract namespace">  a record's members (and i:type
//           <Member>...</Member>                 for a record of a derived class)
//         </o:record>
//         <o:list xmlns="contract namespace">    a list's items, each named
//           <ItemClass>...</ItemClass>           after the item class
//         </o:list>
//       </o:Request>
//     </s:Body>
//   </s:Envelope>
//
// The answer holds the response element with the result element inside, or
// an s:Fault (faultcode, faultstring, detail).
class SoapEnvelope
{
public:
    // The request message of `operation` with `arguments` (one per parameter,
    // in order), as UTF-8. Throws InvalidOperationError when the arguments do
    // not match the parameters in number or kind.
    static QByteArray WriteRequest(const QString& ns, const OperationDescription& operation,
                                   const QList<SoapValue>& arguments);

    // The result carried by an answer of `operation`. A fault throws
    // FaultException; an answer that is not a SOAP envelope of this
    // operation, or a value that does not fit the result, throws
    // penmark::Error; a breach of the quotas throws QuotaExceededError. A
    // response without a result element gives no value (std::monostate).
    static SoapValue ReadResponse(const QString& ns, const OperationDescription& operation,
                                  const QByteArray& message, const XmlReadOptions& options);

    // True when the message is a SOAP envelope whose body holds a fault; the
    // fault is then thrown by ReadResponse.
    static bool IsFault(const QByteArray& message);
};

} // namespace penmark::soap
