#pragma once

#include "app/models/PlainRecord.h"

namespace penmark {

// One saved signing request of the local database.
//   Key        identity: Base64 of the request identifier's UTF-8 bytes
//              encrypted under the settings write key (deterministic); never empty
//   Label      plain text the signing page was given
//   JobData    the job's JSON text, protected like Key
//   PageData   the signing page's request holder as JSON text, protected like Key
//   FirstFlag  saved on the submit without a signature image
//   Number     not used; 0
//   Entries    prepared document entries (JSON texts), oldest first; absent
//              until the first is added
//   Status     0 pending, 1 in progress, 2 done, -1 failed, -2 deleted by the user
//   SecondFlag queued for processing
//   Extra      the service's job result as JSON text, protected like Key
#define PENMARK_FIELDS_StoredRequest(F)        \
    F(Key, QString)                            \
    F(Label, QString)                          \
    F(JobData, QString)                        \
    F(PageData, QString)                       \
    F(FirstFlag, bool)                         \
    F(Number, qint32)                          \
    F(Entries, std::optional<QStringList>)     \
    F(Status, qint32)                          \
    F(SecondFlag, bool)                        \
    F(Extra, QString)

class StoredRequest
{
    PENMARK_PLAIN_RECORD(StoredRequest, PENMARK_FIELDS_StoredRequest)
};

} // namespace penmark
