#pragma once

// The operations of service 2, in contract order: one line per operation,
// OP(identifier, result type, (argument types in order)). Everything a client,
// channel, completed-event record and task wrapper has for an operation is
// made from its line; adding an operation is adding a line.
//
// The certificate request (Service2Record06) goes to Service2Op02 and its
// answer is the certificate record (Service2Record05); the certificate
// confirmation (Service2Record09) goes to Service2Op03 and its answer is
// Service2Record10.
#include "service_client/contracts/Service2Record01.h"
#include "service_client/contracts/Service2Record03.h"
#include "service_client/contracts/Service2Record05.h"
#include "service_client/contracts/Service2Record06.h"
#include "service_client/contracts/Service2Record08.h"
#include "service_client/contracts/Service2Record09.h"
#include "service_client/contracts/Service2Record10.h"
#include "service_client/contracts/Service2Record11.h"
#include "service_client/contracts/Service2Record12.h"
#include "platform/soap/ContractList.h"
#include "service_client/clients/Operation.h"

#include <QString>

#include <memory>

#define PENMARK_SERVICE2_OPERATIONS(OP) \
    OP(Service2Op01, std::shared_ptr<Service2Record08>, (std::shared_ptr<Service2Record01>))  \
    OP(Service2Op02, std::shared_ptr<Service2Record05>, (std::shared_ptr<Service2Record06>))  \
    OP(Service2Op03, std::shared_ptr<Service2Record10>, (std::shared_ptr<Service2Record09>))  \
    OP(Service2Op04, QString, (QString))                                                      \
    OP(Service2Op05, bool, (QString, QString, QString, QString))                              \
    OP(Service2Op06, bool, (QString, QString, QString, QString, QString))                     \
    OP(Service2Op07, QString, (QString))                                                      \
    OP(Service2Op08, std::shared_ptr<Service2Record12>, (std::shared_ptr<Service2Record11>))  \
    OP(Service2Op09, qint32, (std::shared_ptr<Service2Record03>, QString, QString))

namespace penmark {

PENMARK_SERVICE2_OPERATIONS(PENMARK_DECLARE_OPERATION)

} // namespace penmark
