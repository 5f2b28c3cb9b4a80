#pragma once

#include "app/models/PlainRecord.h"

namespace penmark {

#define PENMARK_FIELDS_SharedRecord09(F) \
    F(Member01, qint32)  \
    F(Member02, QString) \
    F(Member03, QString) \
    F(Member04, QString) \
    F(Member05, QString) \
    F(Member06, qint32)  \
    F(Member07, qint32)  \
    F(Member08, qint32)  \
    F(Member09, qint32)  \
    F(Member10, qint32)  \
    F(Member11, qint32)  \
    F(Member12, QString) \
    F(Member13, QString) \
    F(Member14, QString)

// A record of the command service (not filled by the application itself).
class SharedRecord09
{
    PENMARK_PLAIN_RECORD(SharedRecord09, PENMARK_FIELDS_SharedRecord09)
};

} // namespace penmark
