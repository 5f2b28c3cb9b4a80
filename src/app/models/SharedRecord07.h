#pragma once

#include "app/models/PlainRecord.h"

namespace penmark {

#define PENMARK_FIELDS_SharedRecord07(F) \
    F(Member01, qint32)                \
    F(Member02, QString)               \
    F(Member03, QString)               \
    F(Member04, QString)               \
    F(Member05, QString)               \
    F(Member06, std::optional<qint64>) \
    F(Member07, std::optional<qint64>) \
    F(Member08, QString)               \
    F(Member09, QString)               \
    F(Member10, QString)

// A record of the command service (not filled by the application itself).
class SharedRecord07
{
    PENMARK_PLAIN_RECORD(SharedRecord07, PENMARK_FIELDS_SharedRecord07)
};

} // namespace penmark
