#pragma once

#include "app/models/PlainRecord.h"

#include <QByteArray>

namespace penmark {

#define PENMARK_FIELDS_DocumentContentRecord(F) \
    F(Data, QByteArray)                        \
    F(Path, QString)                           \
    F(Member03, QString)                       \
    F(Member04, bool)

// The content of a document sent to the command service: the file's bytes
// (Base64 in JSON) and its name. The last two members are not used.
class DocumentContentRecord
{
    PENMARK_PLAIN_RECORD(DocumentContentRecord, PENMARK_FIELDS_DocumentContentRecord)
};

} // namespace penmark
