#pragma once

#include "app/models/PlainRecord.h"

namespace penmark {

#define PENMARK_FIELDS_SignatureBoxRecord(F) \
    F(Member01, qint32)   \
    F(Member02, QString)  \
    F(PageNumber, qint32) \
    F(X, qint32)          \
    F(Y, qint32)          \
    F(Member06, qint32)   \
    F(Member07, qint32)   \
    F(Width, qint32)      \
    F(Height, qint32)

// The position of one signature box on a document, in the command service's units.
class SignatureBoxRecord
{
    PENMARK_PLAIN_RECORD(SignatureBoxRecord, PENMARK_FIELDS_SignatureBoxRecord)
};

} // namespace penmark
