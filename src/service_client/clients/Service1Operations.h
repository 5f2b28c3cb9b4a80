/*
 * Keeps the signatures of service 1 in a single macro that takes the name of another macro and
 * expands it once per operation. The channel, the client, the completed-event records and the
 * service description each pass in their own macro, so a changed type reaches them together. The
 * identifier is pasted into longer names: Service1Op06 gives BeginService1Op06, EndService1Op06,
 * Service1Op06Async and Service1Op06Completed. Renaming an operation therefore renames its members
 * for every caller. The types are written relative to namespace penmark, so the table has to be
 * expanded inside it.
 */
#pragma once

// The operations of service 1, in contract order: one line per operation,
// OP(identifier, result type, (argument types in order)). Everything a client,
// channel, completed-event record and task wrapper has for an operation is
// made from its line; adding an operation is adding a line.
//
// Which records an operation takes and returns follows the service's
// description: the submission request (Service1Record18) goes to Service1Op01
// and its result is the submission result record (Service1Record45); the job
// upload request (Service1Record01) to Service1Op03; the service-client
// factory's request (Service1Record33) to Service1Op11; the two job
// operations (Service1Record15) are Service1Op02, which answers the signing
// job (Service1Record17), and Service1Op14, the certificate operation, which
// answers whether the service agreed and the value to sign
// (Service1Record22). Records of
// derived classes (Service1Record07, 09, 13, 21, 29) and lists of records are
// the second-level values of Service1Op08, 09, 12, 15 and 18.
#include "service_client/contracts/Service1Record01.h"
#include "service_client/contracts/Service1Record07.h"
#include "service_client/contracts/Service1Record09.h"
#include "service_client/contracts/Service1Record10.h"
#include "service_client/contracts/Service1Record11.h"
#include "service_client/contracts/Service1Record12.h"
#include "service_client/contracts/Service1Record13.h"
#include "service_client/contracts/Service1Record14.h"
#include "service_client/contracts/Service1Record15.h"
#include "service_client/contracts/Service1Record17.h"
#include "service_client/contracts/Service1Record18.h"
#include "service_client/contracts/Service1Record21.h"
#include "service_client/contracts/Service1Record22.h"
#include "service_client/contracts/Service1Record23.h"
#include "service_client/contracts/Service1Record26.h"
#include "service_client/contracts/Service1Record27.h"
#include "service_client/contracts/Service1Record29.h"
#include "service_client/contracts/Service1Record30.h"
#include "service_client/contracts/Service1Record33.h"
#include "service_client/contracts/Service1Record34.h"
#include "service_client/contracts/Service1Record35.h"
#include "service_client/contracts/Service1Record36.h"
#include "service_client/contracts/Service1Record37.h"
#include "service_client/contracts/Service1Record38.h"
#include "service_client/contracts/Service1Record39.h"
#include "service_client/contracts/Service1Record40.h"
#include "service_client/contracts/Service1Record41.h"
#include "service_client/contracts/Service1Record42.h"
#include "service_client/contracts/Service1Record43.h"
#include "service_client/contracts/Service1Record44.h"
#include "service_client/contracts/Service1Record45.h"
#include "service_client/contracts/Service1Record47.h"
#include "service_client/contracts/Service1Record48.h"
#include "service_client/contracts/Service1Record50.h"
#include "service_client/contracts/Service1Record51.h"
#include "service_client/contracts/Service1Record52.h"
#include "service_client/contracts/Service1Record53.h"
#include "service_client/contracts/Service1Record54.h"
#include "service_client/contracts/Service1Record56.h"
#include "platform/soap/ContractList.h"
#include "service_client/clients/Operation.h"

#include <QString>

#include <memory>

// The helpers count the types by their commas. For Service1Op18 the five types push the list 7, 6,
// 5... along until 5 lands on N, so PENMARK_OP_PARAMS_5 yields QString a0, QString a1, QString a2,
// qint32 a3, qint32 a4. Service1Op29 is at the limit of seven; an eighth type would itself land on
// N and name no macro. An empty list counts as one and leaves a0 without a type. A type with a
// comma of its own, such as a two-parameter template, would be split, so give it an alias first.
// Put no // comment between the lines: the backslashes would extend it over the rest.
#define PENMARK_SERVICE1_OPERATIONS(OP) \
    OP(Service1Op01, std::shared_ptr<Service1Record45>, (std::shared_ptr<Service1Record18>))                                               \
    OP(Service1Op02, std::shared_ptr<Service1Record17>, (std::shared_ptr<Service1Record15>))                                               \
    OP(Service1Op03, std::shared_ptr<Service1Record47>, (std::shared_ptr<Service1Record01>))                                               \
    OP(Service1Op04, std::shared_ptr<Service1Record47>, (std::shared_ptr<Service1Record38>))                                               \
    OP(Service1Op05, std::shared_ptr<Service1Record30>, (std::shared_ptr<Service1Record54>))                                               \
    OP(Service1Op06, bool, (std::shared_ptr<Service1Record23>))                                                                            \
    OP(Service1Op07, std::shared_ptr<Service1Record26>, (std::shared_ptr<Service1Record27>))                                               \
    OP(Service1Op08, std::shared_ptr<Service1Record09>, (std::shared_ptr<Service1Record07>))                                               \
    OP(Service1Op09, std::shared_ptr<Service1Record21>, (std::shared_ptr<Service1Record13>))                                               \
    OP(Service1Op10, QString, (QString))                                                                                                   \
    OP(Service1Op11, std::shared_ptr<Service1Record14>, (std::shared_ptr<Service1Record33>))                                               \
    OP(Service1Op12, std::shared_ptr<Service1Record29>, (std::shared_ptr<Service1Record35>))                                               \
    OP(Service1Op13, std::shared_ptr<Service1Record39>, (QString, QString, std::shared_ptr<Service1Record41>))                             \
    OP(Service1Op14, std::shared_ptr<Service1Record22>, (std::shared_ptr<Service1Record15>))                                               \
    OP(Service1Op15, soap::RecordListPtr<Service1Record11>, (std::shared_ptr<Service1Record44>))                                           \
    OP(Service1Op16, qint32, (QString, QString, QString, std::shared_ptr<Service1Record12>))                                               \
    OP(Service1Op17, std::shared_ptr<Service1Record12>, (QString, QString, QString, QString))                                              \
    OP(Service1Op18, soap::RecordListPtr<Service1Record10>, (QString, QString, QString, qint32, qint32))                                   \
    OP(Service1Op19, qint32, (QString, QString, QString, std::shared_ptr<Service1Record12>))                                               \
    OP(Service1Op20, qint32, (QString, QString, QString, QString))                                                                         \
    OP(Service1Op21, qint32, (QString, QString, QString, QString, QString))                                                                \
    OP(Service1Op22, qint32, (QString, QString, qint32, QString, QString, QString))                                                        \
    OP(Service1Op23, qint32, (QString, QString, qint32, QString, QString, QString))                                                        \
    OP(Service1Op24, std::shared_ptr<Service1Record34>, (std::shared_ptr<Service1Record53>))                                               \
    OP(Service1Op25, std::shared_ptr<Service1Record36>, (std::shared_ptr<Service1Record56>))                                               \
    OP(Service1Op26, std::shared_ptr<Service1Record37>, (std::shared_ptr<Service1Record48>))                                               \
    OP(Service1Op27, std::shared_ptr<Service1Record40>, (std::shared_ptr<Service1Record50>))                                               \
    OP(Service1Op28, std::shared_ptr<Service1Record42>, (std::shared_ptr<Service1Record51>))                                               \
    OP(Service1Op29, qint32, (QString, QString, QString, QString, QString, QString, QString))                                              \
    OP(Service1Op30, qint32, (QString, QString, QString, QString, QString))                                                                \
    OP(Service1Op31, std::shared_ptr<Service1Record43>, (QString, QString, QString, QString, QString, std::shared_ptr<Service1Record52>))

namespace penmark {

// Declares the operation types that the other expansions build on, so this has to come before
// them; including this header is enough. For Service1Op06 the type is Service1Op06Operation: its
// Arguments is filled from a0 onwards when a call is packed, and its Result is what the
// completed-event record returns. Arguments are matched by position alone. Swapping two QString
// entries in a table line changes nothing, while swapping a QString with a qint32, as in
// Service1Op22, changes the parameter order of the Begin and Async members and the order in which
// the values are packed.
PENMARK_SERVICE1_OPERATIONS(PENMARK_DECLARE_OPERATION)

} // namespace penmark
