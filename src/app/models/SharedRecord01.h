#pragma once

#include "app/models/PlainRecord.h"

namespace penmark {

#define PENMARK_FIELDS_SharedRecord01(F) \
    F(Member01, qint32)                \
    F(Member02, QString)               \
    F(Member03, QString)               \
    F(Member04, QString)               \
    F(Member05, QString)               \
    F(Member06, QString)               \
    F(Member07, QString)               \
    F(Member08, qint32)                \
    F(Member09, qint32)                \
    F(Member10, std::optional<qint64>)

// A record of the command service (not filled by the application itself).
class SharedRecord01
{
    PENMARK_PLAIN_RECORD(SharedRecord01, PENMARK_FIELDS_SharedRecord01)
};

} // namespace penmark
