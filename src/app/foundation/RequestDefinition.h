#pragma once

#include "app/models/PlainRecord.h"
#include "service_client/contracts/Service1Record17.h"

namespace penmark {

// The value record of one request, as RequestHolder reads it from a request
// text (element names in deployment/RequestTexts.h). Copied whole; the
// request object is shared between copies.
//   Text1            the request identifier (RequestId)
//   Kind             the request kind the workflow dispatches on
//   Text3            data of the request (Data)
//   Text4, Text5     the two key parts of the shared service-2 key
//   Text6            the service-2 address
//   RequestEndpoint  base address of the request endpoint
//   ServerConfigText the server configuration text
//   Text9            not filled by the parser
//   Number10         the Delay child, 0 when absent or not an integer
//   Request          the request object: document, signing items, ...
//   Text12..Text16, Text19  further texts ("" when absent; Text15 null when absent)
//   Number17, Number18      not filled by the parser
//   Flag20           the Flag child, false when absent or not a boolean
#define PENMARK_FIELDS_RequestDefinition(F)            \
    F(Text1, QString)                                  \
    F(Kind, QString)                                   \
    F(Text3, QString)                                  \
    F(Text4, QString)                                  \
    F(Text5, QString)                                  \
    F(Text6, QString)                                  \
    F(RequestEndpoint, QString)                        \
    F(ServerConfigText, QString)                       \
    F(Text9, QString)                                  \
    F(Number10, qint32)                                \
    F(Request, std::shared_ptr<Service1Record17>)      \
    F(Text12, QString)                                 \
    F(Text13, QString)                                 \
    F(Text14, QString)                                 \
    F(Text15, QString)                                 \
    F(Text16, QString)                                 \
    F(Number17, qint32)                                \
    F(Number18, qint32)                                \
    F(Text19, QString)                                 \
    F(Flag20, bool)

class RequestDefinition
{
    PENMARK_PLAIN_RECORD(RequestDefinition, PENMARK_FIELDS_RequestDefinition)
};

} // namespace penmark
